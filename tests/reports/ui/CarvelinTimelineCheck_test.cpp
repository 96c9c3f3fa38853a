/*
 * Runs the timeline check through the main window and compares what the user sees with the state
 * of the session behind it. Each test builds a show in the window's own tables, starts the check
 * by its action or by CheckActions, and then reads windows, settings, tables and undo history.
 * Anything that waits for the user has to be prepared before the check starts: message answers go
 * into ScriptedDialogs, and the options window is operated by a queued timer. The same action runs
 * the check and, once it has passed, removes the null rows, so the tests that use both depend on
 * that order.
 */
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/CheckActions.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// A main window with an open show built from the description. The tables are prepared before the
// builder fills them, and the document is marked open only afterwards.
struct CheckWindow {
    explicit CheckWindow(const QString& description)
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.GridEditors->TimelineEditorActive = true;
        // Without balloon tips the results arrive as message dialogs, which the tests can answer
        // by script.
        W.MenuUseBalloonTips->setChecked(false);
        // Steps count from 1. Each one gets a pause; the passing test expects 0 errors and 0
        // warnings from a show prepared like this.
        for (int n = 1; n <= W.Session->ShowTables.TableTimelineHidden.RecordCount(); ++n)
            W.Session->ShowTables.SetProgStepField(n, "Pause", true, false);
    }
    TCarvelin W;
};

// Answers the options window once it is shown: the boxes as given (all six, in the window's
// order), then OK; or Cancel.
void AnswerOptions(std::vector<bool> boxes, bool ok, bool* shown)
{
    // The zero timer fires as soon as an event loop runs, which is the one of the options window.
    // It must therefore be queued before the call that opens the window, and shown must live until
    // that call returns.
    QTimer::singleShot(0, [boxes, ok, shown] {
        TFormTimelineCheckDissolve* f = FormTimelineCheckDissolve;
        // A failed assertion leaves only this lambda. The flag then stays false, so the calling
        // test notices it through its own check of shown.
        ASSERT_TRUE(f && f->isVisible());
        *shown = true;
        QCheckBox* order[] = {f->CheckBoxAdoptSlideCommentsToMagazine, f->CheckBoxUseBrightness,
                              f->CheckBoxUseDissolveNormal, f->CheckBoxUseHandlingForFormatChange,
                              f->CheckBoxUseDissolveNullRows, f->CheckBoxUseTimerNormal};
        // An empty list leaves the boxes as the window filled them. More than six entries would
        // run past the array.
        for (size_t i = 0; i < boxes.size(); ++i)
            order[i]->setChecked(boxes[i]);
        QTest::mouseClick(ok ? f->ButtonOK : f->ButtonCancel, Qt::LeftButton);
    });
}

} // namespace

TEST(CarvelinTimelineCheck, ErrorsGoToTheLongMessageWindow)
{
    ScriptedDialogs dialogs;
    // Slots 1 to 50 of magazine 2 are empty, which leads to the first of the two expected errors.
    CheckWindow c("mags: 1 1; empty: 2/1-50; steps: 1/1 1/2");
    QAction* action = c.W.Action(TActionId::TimelineCheck);
    ASSERT_TRUE(action);
    // Triggering a disabled QAction does nothing, so it is enabled by hand.
    action->setEnabled(true);
    action->trigger();
    ASSERT_TRUE(FormLongMessage);
    EXPECT_TRUE(FormLongMessage->isVisible());
    EXPECT_EQ(FormLongMessage->MessageKind, 1);
    EXPECT_EQ(FormLongMessage->windowTitle(), "Die Timeline ist nicht in Ordnung! (2 Fehler)");
    EXPECT_TRUE(FormLongMessage->RichEdit->toPlainText().contains(
        "# 1: Magazin-Nr. 2: Das Magazin ist leer und muss aus der Dia-Show entfernt werden!"));
    EXPECT_EQ(c.W.Session->TimelineCheck.TimelineCheckErrorCount, 2);
    // Errors keep the check from counting as done, so the action would run the check again instead
    // of removing null rows.
    EXPECT_FALSE(c.W.Session->State.TimelineCheckDone());
    // The window is reached through a global pointer and is still open after the check; closing it
    // keeps it out of the following tests.
    FormLongMessage->close();
}

TEST(CarvelinTimelineCheck, PassedCheckRenamesTheActionAndAsksAsMessageWithoutBalloons)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 2; steps: 1/1 1/2 1/3");
    dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!\n(0 Fehler, 0 Warnungen)");
    bool shown = false;
    // Only OK is pressed; the boxes keep what the settings gave them.
    AnswerOptions({}, true, &shown);
    c.W.CheckActions->TimelineCheckExecute();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(c.W.Session->State.TimelineCheckDone());
    EXPECT_FALSE(c.W.Session->TimelineCheck.TimelineCheckRunning);
    EXPECT_TRUE(c.W.Session->State.DocumentModified());
    EXPECT_EQ(c.W.Action(TActionId::TimelineCheck)->text(), "&Null-Zeilen entfernen");
    // Three steps plus the null row the check inserted.
    EXPECT_EQ(c.W.Session->ShowTables.TableTimelineHidden.RecordCount(), 4);

    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
    // The action now does the opposite of its first run: it removes the null row, brings the count
    // back to 3 and takes its old text again.
    c.W.Action(TActionId::TimelineCheck)->trigger();
    EXPECT_FALSE(c.W.Session->State.TimelineCheckDone());
    EXPECT_EQ(c.W.Action(TActionId::TimelineCheck)->text(), "&Timeline-Check");
    EXPECT_EQ(c.W.Session->ShowTables.TableTimelineHidden.RecordCount(), 3);
}

TEST(CarvelinTimelineCheck, SyncPointRuleUsesTheCheckValidator)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 1; steps: 1/1 1/2 1/3");
    // No audio at all: the validator finds no function to synchronise to.
    dialogs.Answer(mrOk, "Es wurde keine Audio-Funktion gefunden");
    c.W.Session->ShowTables.GotoProgStep(3, true, false);
    TSQLMemTable& grid = c.W.Session->ShowTables.TableTimeline;
    grid.Edit();
    // Times are stored as fractions of a day, so this is 10 seconds.
    grid.FieldByName("AudioSyncPoint").SetValue(10.0 / 86400.0);
    // Setting the value may already have ended the editing; posting is only needed while the row
    // is still being edited.
    if (grid.State() != dsBrowse)
        grid.Post();
    // The rejected value must not have reached the table, read here through the hidden view of the
    // timeline.
    EXPECT_FALSE(c.W.Session->ShowTables.TableTimelineHidden.Lookup("ProgNo", 3, "AudioSyncPoint").isValid());
    // The rule borrows the validator of the check but must leave no trace in the check's own
    // warnings.
    EXPECT_EQ(c.W.Session->TimelineCheck.TimelineCheckWarningCount, 0);
    EXPECT_TRUE(c.W.Session->TimelineCheck.TimelineCheckWarnings.isEmpty());
}

TEST(CarvelinTimelineCheck, OptionsOkWritesTheBoxesIntoTheSettings)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 2; steps: 1/1 1/2 1/3");
    TDefaultValues& s = c.W.DefaultValues;
    s.AdoptSlideCommentsToMagazine = true;
    s.UseBrightness = false;
    s.UseDissolve = false;
    s.UseHandlingForFormatChange = true;
    s.UseDissolveNullRows = false;
    s.UseTimer = true;
    s.Brightness = 90;
    ASSERT_TRUE(FormTimelineCheckDissolve);
    EXPECT_EQ(FormTimelineCheckDissolve->windowTitle(), "Timeline-Check: Überblend- und Standzeiten");
    bool shown = false;
    // Each box is the opposite of the setting made above, so a box that is not written back, or is
    // written to the wrong setting, shows up.
    AnswerOptions({false, true, true, false, true, false}, true, &shown);
    dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!");
    c.W.CheckActions->TimelineCheckExecute();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(c.W.Session->State.TimelineCheckDone());
    EXPECT_FALSE(s.AdoptSlideCommentsToMagazine);
    EXPECT_TRUE(s.UseBrightness);
    EXPECT_TRUE(s.UseDissolve);
    EXPECT_FALSE(s.UseHandlingForFormatChange);
    EXPECT_TRUE(s.UseDissolveNullRows);
    EXPECT_FALSE(s.UseTimer);
    // Brightness was off before the window opened, so 90 in step 2 proves that the finishing used
    // the boxes just confirmed and not the earlier settings.
    EXPECT_EQ(c.W.Session->ShowTables.GetBrightness(2), 90);  // the options just confirmed
}

TEST(CarvelinTimelineCheck, OptionsCancelChangesNeitherTablesNorSettings)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 2; steps: 1/1 1/2 1/3");
    TDefaultValues& s = c.W.DefaultValues;
    s.UseBrightness = false;
    s.UseTimer = true;
    const QByteArray before = ShowContentBytes(c.W.Session->ShowTables);
    bool shown = false;
    // The boxes for brightness and timer are changed before Cancel, so the test would notice if
    // they were written back regardless.
    AnswerOptions({true, true, true, true, true, false}, false, &shown);
    c.W.CheckActions->TimelineCheckExecute();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(c.W.Session->State.TimelineCheckDone());
    EXPECT_FALSE(s.UseBrightness);
    EXPECT_TRUE(s.UseTimer);
    EXPECT_EQ(ShowContentBytes(c.W.Session->ShowTables), before);
    // A cancelled check leaves no undo step behind, in addition to the unchanged table content.
    EXPECT_EQ(c.W.Session->UndoHistory.UndoCount, 0);
}

TEST(CarvelinTimelineCheck, RemovalKeepsTheTimelineCell)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 1 1; steps: 1/1 1/2 1/3 2/1 2/2 2/3");
    bool shown = false;
    AnswerOptions({}, true, &shown);
    dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!");
    c.W.CheckActions->TimelineCheckExecute();
    ASSERT_TRUE(c.W.Session->State.TimelineCheckDone());
    QTableView* grid = c.W.DBGridTimeline;
    c.W.Session->ShowTables.GotoProgStep(6, true, false);  // step 2/2 behind the first null row
    const int column = 5;
    ASSERT_FALSE(grid->isColumnHidden(column));
    // Changes the column only; the row comes from the step selected before.
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    const int row = grid->currentIndex().row();
    // Rows count from 0 and steps from 1, so step 6 is row 5: three steps, the null row, 2/1 and
    // then 2/2.
    ASSERT_EQ(row, 5);

    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
    c.W.Action(TActionId::TimelineCheck)->trigger();
    EXPECT_FALSE(c.W.Session->State.TimelineCheckDone());
    EXPECT_EQ(c.W.Session->ShowTables.TableTimelineHidden.RecordCount(), 6);
    // The position is kept, not the slide. With the null row gone, 2/2 moves up to step 5 and
    // record 6 is now 2/3; row and column of the cell stay the same.
    EXPECT_EQ(c.W.Session->ShowTables.TableTimeline.RecNo(), row + 1);
    EXPECT_EQ(grid->currentIndex().row(), row);
    EXPECT_EQ(grid->currentIndex().column(), column);
}
