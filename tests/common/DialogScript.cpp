/*
 * Serves message dialogs from a queue of scripted answers and turns unplanned dialogs and fatal
 * errors into test failures. Script objects hold nothing themselves: they fill one shared state,
 * which the installed presenter reads at each dialog. Starting a script clears that state, so a
 * script begun inside another drops the outer one's answers and hooks.
 */
#include "common/DialogScript.h"

#include "app/FatalError.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
struct TExpected {
    int result;
    QString textContains;
};

struct TScriptState {
    int active = 0;
    std::deque<TExpected> answers;
    std::vector<TMessageDlgRequest> shown;
    std::function<void(const TMessageDlgRequest&)> look;
    std::function<int(const TMessageDlgRequest&, int)> present;
};

TScriptState& State()
{
    static TScriptState state;
    return state;
}

int ScriptedPresenter(const TMessageDlgRequest& request)
{
    TScriptState& s = State();
    s.shown.push_back(request);
    // Runs before the queue is checked, so an answer queued by this hook can still serve the
    // current dialog.
    if (s.look)
        s.look(request);
    if (s.answers.empty()) {
        ADD_FAILURE() << "Unexpected dialog [" << request.Caption.toStdString() << "]: "
                      << request.Text.toStdString();
        const int escape = MessageDlgEscapeResult(request.Buttons);
        return s.present ? s.present(request, escape) : escape;
    }
    // Copied and removed before the dialog is presented, so a dialog opened meanwhile takes the
    // next answer, not this one again.
    const TExpected expected = s.answers.front();
    s.answers.pop_front();
    if (!expected.textContains.isEmpty()) {
        // A mismatch only records a failure; the scripted answer is still returned and the code
        // under test runs on.
        EXPECT_TRUE(request.Text.contains(expected.textContains))
            << "Dialog text \"" << request.Text.toStdString() << "\" lacks \""
            << expected.textContains.toStdString() << "\"";
    }
    if (s.present) {
        // The copy keeps the callable alive if the shared one is replaced or cleared during the
        // call.
        const auto present = s.present;
        EXPECT_EQ(present(request, expected.result), expected.result) << request.Text.toStdString();
    }
    return expected.result;
}
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    TScriptState& s = State();
    ++s.active;
    s.answers.clear();
    s.shown.clear();
    s.look = nullptr;
    s.present = nullptr;
}

ScriptedDialogs::~ScriptedDialogs()
{
    TScriptState& s = State();
    EXPECT_TRUE(s.answers.empty()) << s.answers.size() << " scripted dialog answer(s) unused";
    s.answers.clear();
    s.look = nullptr;
    s.present = nullptr;
    --s.active;
}

void ScriptedDialogs::Answer(int result, const QString& textContains)
{
    State().answers.push_back({result, textContains});
}

void ScriptedDialogs::OnShown(std::function<void(const TMessageDlgRequest&)> look) { State().look = std::move(look); }

void ScriptedDialogs::PresentWith(std::function<int(const TMessageDlgRequest&, int answer)> present)
{
    State().present = std::move(present);
}

const std::vector<TMessageDlgRequest>& ScriptedDialogs::Shown() const { return State().shown; }

int ScriptedDialogs::Pending() const { return int(State().answers.size()); }

void InstallScriptedDialogPresenter() { SetMessageDlgPresenter(ScriptedPresenter); }

namespace {
void UnexpectedFatalError(const QString& report)
{
    ADD_FAILURE() << "Unexpected fatal error:\n" << report.toStdString();
}
} // namespace

FatalErrorRecorder::FatalErrorRecorder()
{
    ResetFatalErrorForTests();
    SetFatalErrorHandler([this](const QString& report) { reports_ << report; });
}

FatalErrorRecorder::~FatalErrorRecorder()
{
    // The recorder's handler captures this object, so it must be replaced before the object is
    // gone.
    SetFatalErrorHandler(UnexpectedFatalError);
    ResetFatalErrorForTests();
}

void InstallTestFatalErrorHandler() { SetFatalErrorHandler(UnexpectedFatalError); }
