/*
 * Runs the timeline check on a copy of a show and returns messages, report and exit code in one
 * result. Settings come first, then the copy is opened, its three tables are loaded and set up,
 * and the check runs with a message presenter that records each text and answers it. Each refusal
 * on the way returns early with the exit code still at its initial 2.
 */
#include "files/ShowCheck.h"

#include "app/DefaultsFile.h"
#include "app/MessageDlg.h"
#include "files/ShowDump.h"
#include "files/ShowSession.h"

namespace {

// The answer a person in a hurry gives: No where offered, else the only button.
int AnswerOf(TMsgDlgButtons buttons)
{
    if (buttons & mbNo)
        return mrNo;
    return MessageDlgEscapeResult(buttons);
}

QString AnswerText(int answer)
{
    switch (answer) {
    case mrYes: return QStringLiteral("Ja");
    case mrNo: return QStringLiteral("Nein");
    case mrCancel: return QStringLiteral("Abbrechen");
    default: return QStringLiteral("OK");
    }
}

} // namespace

TShowCheck CheckShowFile(const QString& path, const QString& defaultsFile)
{
    TShowCheck result;
    TDefaultValues settings;
    if (!defaultsFile.isEmpty()) {
        TMainWindowSettings window;
        TDefaultsImport import;
        QString error;
        if (!ImportDefaultsFile(defaultsFile, settings, window, &import, &error)) {
            result.Errors = error;
            return result;
        }
        const QString refused = DefaultsImportReport(import);
        if (!refused.isEmpty())
            result.Output += refused + QStringLiteral("\n\n");
    }
    // Done after the import, so the limits follow the projector type the defaults file may have
    // set.
    settings.SetProjectorLimits(settings.ProjectorType);

    // Locals are destroyed in reverse order: the session goes before the database it points to,
    // and the copy goes last.
    TShowCopy copy(path);
    TSQLMemDatabase db(QStringLiteral("SHOWCHECK"));
    TShowSession session(settings, &db);
    TShowTables& tables = session.ShowTables;
    TShowFiles& files = session.ShowFiles;
    tables.StartTables();
    if (!copy.Open(files, session.State)) {
        result.Errors = copy.Errors();
        return result;
    }
    if (!copy.Notes.isEmpty())
        result.Output += copy.NoteText() + QStringLiteral("\n\n");
    // The tables as the program's open reads them: a table that cannot be read refuses the file.
    {
        // The bracket ends with this block, so it spans loading and set-up but not the check.
        TTableHandlerBracket rulesOff(tables, nullptr, true);
        QString failure;
        if (!files.LoadTableFile(0, &tables.TableMagazine, files.MagazineTableFileName, &failure) ||
            !files.LoadTableFile(1, &tables.TableSlide, files.SlideTableFileName, &failure) ||
            !files.LoadTableFile(2, &tables.TableTimeline, files.TimelineTableFileName, &failure)) {
            copy.Messages << failure;
            result.Errors = copy.Errors();
            return result;
        }
        files.SetMediaDirs(copy.Document);
        tables.OpenTables();
        session.State.SetDocumentOpen(true);
        session.State.SetDocumentNew(false);
        tables.CalcMagTypeMix();
        files.FinishTables();
    }
    // A null last row marks a checked show: with 12 rows, row 12 is tested. An empty table counts
    // as unchecked.
    const int steps = tables.TableTimelineHidden.RecordCount();
    session.State.SetTimelineCheckDone(steps > 0 && tables.IsNullRow(steps));

    // The lambda refers to the local result, so the previous presenter must be back before this
    // function returns.
    const TMessageDlgPresenter previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& r) {
        const int answer = AnswerOf(r.Buttons);
        result.Output += r.Text + QStringLiteral("\n=> ") + AnswerText(answer) + QStringLiteral("\n\n");
        return answer;
    });
    TTimelineCheck& check = session.TimelineCheck;
    if (session.State.TimelineCheckDone())
        check.TimelineCheckExecute();
    check.TimelineCheckExecute();
    SetMessageDlgPresenter(previous);

    // Errors hide warnings: with 2 errors and 3 warnings only the error text is added. Warnings
    // alone still give exit code 0.
    if (check.TimelineCheckErrorCount > 0)
        result.Output += check.TimelineCheckErrors;
    else if (check.TimelineCheckWarningCount > 0)
        result.Output += check.TimelineCheckWarnings;
    result.ExitCode = check.TimelineCheckErrorCount > 0 ? 1 : 0;
    return result;
}
