#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/CheckActions.h"

#include <QAction>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

struct CheckWindow {
    explicit CheckWindow(const QString& description)
    {
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.GridEditors->TimelineEditorActive = true;
        W.MenuUseBalloonTips->setChecked(false);
        for (int n = 1; n <= W.Session->ShowTables.TableTimelineHidden.RecordCount(); ++n)
            W.Session->ShowTables.SetProgStepField(n, "Pause", true, false);
    }
    TCarvelin W;
};

} // namespace

TEST(CarvelinTimelineCheck, ErrorsGoToTheLongMessageWindow)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 1 1; empty: 2/1-50; steps: 1/1 1/2");
    QAction* action = c.W.Action(TActionId::TimelineCheck);
    ASSERT_TRUE(action);
    action->setEnabled(true);
    action->trigger();
    ASSERT_TRUE(FormLongMessage);
    EXPECT_TRUE(FormLongMessage->isVisible());
    EXPECT_EQ(FormLongMessage->MessageKind, 1);
    EXPECT_EQ(FormLongMessage->windowTitle(), "Die Timeline ist nicht in Ordnung! (2 Fehler)");
    EXPECT_TRUE(FormLongMessage->RichEdit->toPlainText().contains(
        "# 1: Magazin-Nr. 2: Das Magazin ist leer und muss aus der Dia-Show entfernt werden!"));
    EXPECT_EQ(c.W.Session->TimelineCheck.TimelineCheckErrorCount, 2);
    EXPECT_FALSE(c.W.Session->State.TimelineCheckDone());
    FormLongMessage->close();
}

TEST(CarvelinTimelineCheck, PassedCheckRenamesTheActionAndAsksAsMessageWithoutBalloons)
{
    ScriptedDialogs dialogs;
    CheckWindow c("mags: 2; steps: 1/1 1/2 1/3");
    dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!\n(0 Fehler, 0 Warnungen)");
    c.W.CheckActions->TimelineCheckExecute();
    EXPECT_TRUE(c.W.Session->State.TimelineCheckDone());
    EXPECT_FALSE(c.W.Session->TimelineCheck.TimelineCheckRunning);
    EXPECT_TRUE(c.W.Session->State.DocumentModified());
    EXPECT_EQ(c.W.Action(TActionId::TimelineCheck)->text(), "&Null-Zeilen entfernen");
    EXPECT_EQ(c.W.Session->ShowTables.TableTimelineHidden.RecordCount(), 4);

    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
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
    grid.FieldByName("AudioSyncPoint").SetValue(10.0 / 86400.0);
    if (grid.State() != dsBrowse)
        grid.Post();
    EXPECT_FALSE(c.W.Session->ShowTables.TableTimelineHidden.Lookup("ProgNo", 3, "AudioSyncPoint").isValid());
    EXPECT_EQ(c.W.Session->TimelineCheck.TimelineCheckWarningCount, 0);
    EXPECT_TRUE(c.W.Session->TimelineCheck.TimelineCheckWarnings.isEmpty());
}
