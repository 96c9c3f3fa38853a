#pragma once
// Test support: scripted answers for MessageDlgEx and a recorder for the fatal-error path.
//
//   ScriptedDialogs dialogs;
//   dialogs.Answer(mrYes, "Speichern?");   // the next dialog must contain this text
//   ... code under test ...
//   EXPECT_EQ(dialogs.Shown().size(), 1u);
//
// A dialog that no script expects fails the running test and is answered as if closed
// (Cancel, else No, else OK). Answers left unused fail the test when the script ends.

#include "app/MessageDlg.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the answer to the next dialog; textContains (if given) must occur in its text.
    void Answer(int result, const QString& textContains = QString());
    // Runs with every dialog as it is shown (to look at the windows behind it).
    void OnShown(std::function<void(const TMessageDlgRequest&)> look);
    // Shows every dialog for real through `present`, which is handed the scripted answer to give
    // and returns the answer given (tests/common/ui/MessageBoxesShown.h shows message boxes).
    void PresentWith(std::function<int(const TMessageDlgRequest&, int answer)> present);
    // Every dialog shown while this script was active, in order.
    const std::vector<TMessageDlgRequest>& Shown() const;
    int Pending() const;
};

// Installs the presenter that serves ScriptedDialogs; test mains call it once.
void InstallScriptedDialogPresenter();

// Catches fatal errors (Vector range errors) while it lives, so that a test can check them.
// Outside a recorder a fatal error fails the running test.
class FatalErrorRecorder {
public:
    FatalErrorRecorder();
    ~FatalErrorRecorder();
    const QStringList& Reports() const { return reports_; }

private:
    QStringList reports_;
};

// Installs the handler that fails a test on an unexpected fatal error; test mains call it once.
void InstallTestFatalErrorHandler();
