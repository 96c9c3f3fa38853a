/*
 * Brings the MessageDlgEx overloads down to one request, fills in missing buttons and captions,
 * and passes it to a replaceable presenter. Each overload ends in Present, which answers by itself
 * in unattended mode and otherwise returns what the presenter returns. The presenter and the
 * unattended flag are shared by the whole process, so setting either affects all later messages.
 */
#include "app/MessageDlg.h"

#include <cstdio>

namespace {
// Serves until another presenter is set. It writes to stderr and answers as if the message had
// been closed, so it does not wait for input.
int DefaultPresenter(const TMessageDlgRequest& request)
{
    std::fprintf(stderr, "[%s] %s\n", request.Caption.toLocal8Bit().constData(),
                 request.Text.toLocal8Bit().constData());
    for (const QString& line : request.Details)
        std::fprintf(stderr, "  %s\n", line.toLocal8Bit().constData());
    return MessageDlgClosedResult(request);
}

// The static inside the function is set up on first use, so a message raised while other globals
// are being initialised already finds a presenter. The reference lets SetMessageDlgPresenter
// replace it in place.
TMessageDlgPresenter& Presenter()
{
    static TMessageDlgPresenter presenter = DefaultPresenter;
    return presenter;
}

bool& Unattended()
{
    static bool unattended = false;
    return unattended;
}

int Present(const TMessageDlgRequest& request)
{
    if (Unattended())
        return MessageDlgClosedResult(request);
    return Presenter()(request);
}
} // namespace

QString MessageDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warnung");
    case mtError: return QStringLiteral("Fehler");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QString::fromUtf8("Bestätigen");
    }
    return QString();
}

// Cancel outranks No; with neither offered the result is mrOk, even if OK is not among the
// buttons.
int MessageDlgEscapeResult(TMsgDlgButtons buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    return mrOk;
}

int MessageDlgClosedResult(const TMessageDlgRequest& request)
{
    return request.ClosingCancels ? int(mrCancel) : MessageDlgEscapeResult(request.Buttons);
}

void SetMessagesUnattended(bool unattended) { Unattended() = unattended; }

bool MessagesUnattended() { return Unattended(); }

TMessageDlgPresenter SetMessageDlgPresenter(TMessageDlgPresenter presenter)
{
    TMessageDlgPresenter previous = Presenter();
    // An empty presenter brings back the default one. The former presenter is returned so that a
    // caller can restore it later.
    Presenter() = presenter ? std::move(presenter) : TMessageDlgPresenter(DefaultPresenter);
    return previous;
}

int MessageDlgEx(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                 const QString& caption)
{
    TMessageDlgRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons ? buttons : mbOK;
    request.Caption = caption.isEmpty() ? MessageDlgCaption(type) : caption;
    return Present(request);
}

int MessageDlgEx(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TMessageDlgRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons ? buttons : mbOK;
    request.Caption = MessageDlgCaption(type);
    request.HelpContext = helpContext;
    return Present(request);
}

int MessageDlgEx(TMessageDlgRequest request)
{
    if (!request.Buttons)
        request.Buttons = mbOK;
    // Has to follow the mbOK fallback: with no buttons given, a default of mbOK would otherwise be
    // masked away. A default button that is not offered is dropped.
    request.DefaultButton &= request.Buttons;
    if (request.Caption.isEmpty())
        request.Caption = MessageDlgCaption(request.Type);
    return Present(request);
}

int MessageDlgEx(const QString& text, const QStringList& details, TMsgDlgType type,
                 TMsgDlgButtons buttons, TMsgDlgButtons defaultButton)
{
    TMessageDlgRequest request;
    request.Text = text;
    request.Details = details;
    request.Type = type;
    request.Buttons = buttons ? buttons : mbOK;
    request.DefaultButton = defaultButton & request.Buttons;
    request.Caption = MessageDlgCaption(type);
    return Present(request);
}

// Lets long words such as paths wrap by adding invisible break points. The result is for display
// only, as it no longer equals the text.
QString WrappableText(const QString& text, int longestRun)
{
    constexpr QChar ZeroWidthSpace(0x200B);
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (word.size() <= longestRun) {
            shown += word;
        } else {
            int run = 0;
            for (const QChar c : word) {
                shown += c;
                ++run;
                // With longestRun 4, "/ab/cdefg" gets breaks after "/", "ab/" and "cdef", and "g"
                // remains.
                if (c == u'/' || c == u'\\' || run >= longestRun) {
                    shown += ZeroWidthSpace;
                    run = 0;
                }
            }
        }
        // White space is copied unchanged, which keeps line feeds and runs of blanks. It also
        // moves start on when no word was found.
        while (end < text.size() && text[end].isSpace())
            shown += text[end++];
        start = end;
    }
    return shown;
}
