#pragma once
// MessageDlgEx: the one door every modal message of the program goes through.
// The windows install a presenter that shows a real dialog; tests install one that answers
// from a script, so no test ever blocks on a dialog.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

enum TMsgDlgBtn : unsigned { mbYes = 1u, mbNo = 2u, mbOK = 4u, mbCancel = 8u, mbYesToAll = 16u, mbNoToAll = 32u };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbOKOnly = mbOK;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// The answers, with the values the program's callers compare against.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrNoToAll = 9, mrYesToAll = 10 };

struct TMessageDlgRequest {
    QString Text;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    QString Caption;     // German title of the dialog
    int HelpContext = 0;
    QStringList Details; // lines shown below the text in a list of their own, which scrolls
    // The button Enter presses; none: Yes where offered, else OK.
    TMsgDlgButtons DefaultButton = 0;
    // A prompt whose button goes on with something the user may rather stop: closing it without
    // a button (Escape, its close box, a key of CloseKeys) answers mrCancel, whatever its
    // buttons. (A key typed after the answer goes to the window that takes over, as every key
    // typed ahead of a closing message does.)
    bool ClosingCancels = false;
    // Keys (Qt::Key values) that close the box as Escape does.
    QList<int> CloseKeys;
    // Asked while the box stands: once it is true, what the message says no longer holds, and
    // the box closes itself as if closed without a button.
    std::function<bool()> Withdrawn;
};

using TMessageDlgPresenter = std::function<int(const TMessageDlgRequest&)>;

// Shows a modal message and returns the button pressed (mrOk, mrYes, mrNo, mrCancel, mrYesToAll
// or mrNoToAll).
int MessageDlgEx(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                 int helpContext = 0);
// The same with a caption of the caller's (the fatal-error report uses "Carvelin").
int MessageDlgEx(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                 const QString& caption);

// A request shown as it is (the caption from its type where it has none).
int MessageDlgEx(TMessageDlgRequest request);

// A short message with its details: one line each, shown below the text in a list that scrolls
// (a report of many lines stays on the screen). `defaultButton` (one of `buttons`) is the one
// Enter presses; none: Yes where offered, else OK.
int MessageDlgEx(const QString& text, const QStringList& details, TMsgDlgType type,
                 TMsgDlgButtons buttons, TMsgDlgButtons defaultButton = 0);

// The text as a dialog shows it: a word longer than `longestRun` characters (a long path or
// file name) gets a zero-width space after each "/" and "\" and within every longer stretch,
// so the dialog can wrap it rather than cut it off at its edge. Other words stay as they are.
QString WrappableText(const QString& text, int longestRun = 40);

// The dialog title for a type: "Warnung", "Fehler", "Information", "Bestätigen".
QString MessageDlgCaption(TMsgDlgType type);

// The answer of a dialog that is closed without a button (Escape, close box): Cancel when
// offered, else No, else OK.
int MessageDlgEscapeResult(TMsgDlgButtons buttons);
// The same for a request: Cancel where closing it cancels.
int MessageDlgClosedResult(const TMessageDlgRequest& request);

// Installs a presenter and returns the one it replaces; empty restores the default, which
// writes the text to stderr and returns MessageDlgEscapeResult (for programs without windows).
TMessageDlgPresenter SetMessageDlgPresenter(TMessageDlgPresenter presenter);

// While the program ends with nobody there to answer (a signal, the session's end), no message is
// shown: each is answered at once as a message closed without a button (MessageDlgClosedResult),
// and a message standing closes itself the same way, so that what waits under it runs on.
void SetMessagesUnattended(bool unattended);
bool MessagesUnattended();
