// The action states decided from fixture shows: golden states of four typical situations, the
// cases that are easy to get wrong, and which costly reads a run makes.

#include "common/GoldenFile.h"
#include "model/ActionStates.h"

#include "common/ShowFixture.h"
#include "model/DocumentState.h"
#include "model/UndoList.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

using A = TActionId;

// A fixture show with its undo list and document state, as the session holds them; the
// snapshot's window parts are those of the program's main window without other windows.
struct StateShow {
    // Undo is bound to the tables of this very show, so edits made through Show.Tables and undo
    // steps recorded in Undo meet on the same data. Only the document-open flag is set up here; a
    // test that needs the check done or unsaved changes sets them itself.
    explicit StateShow(const QString& description, bool open = true) : Show(description), Undo(Show.Tables)
    {
        State.SetDocumentOpen(open);
    }

    // Reads everything anew on each call and returns a plain copy. A snapshot taken earlier does
    // not follow later edits, so code that changes the show has to call this again.
    TActionStateSnapshot Snapshot()
    {
        TActionStateSnapshot s;
        ReadSessionSnapshot(Show.Tables, Undo, State, Show.Settings, s);
        s.RemoteControlExists = true;  // the main window holds the run state
        s.TimelineCheckImageIndex = 40;
        return s;
    }

    // One brightness edit of step n as an undo step.
    void EditBrightness(int n, int value)
    {
        // The undo step below takes the current row as its timeline scope, so the cursor has to
        // stand on step n before that step is opened.
        Show.Tables.GotoProgStep(n, true, false);
        TUndoStep step(Undo, State, TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None,
                                                  TUndoScope::CurrentRow));
        {
            // The inner block ends the bracket right after the field is written, so it is already
            // gone when Commit runs.
            TTableHandlerBracket bracket(Show.Tables, &Show.Tables.TableTimeline, false);
            Show.Tables.SetProgStepField(n, "Brightness", false, value);
        }
        step.Commit();
    }

    // Members are constructed in the order of declaration. Show has to stay ahead of Undo, because
    // the constructor hands Show.Tables to the undo list.
    TShowFixture Show;
    TUndoList Undo;
    TDocumentState State;
};

// The directory macro is joined to the next literal by the preprocessor, so it must itself expand
// to a string literal. The name "no-document" leads to actionstates/no-document.txt below that
// directory.
QString Golden(const QString& name)
{
    return QStringLiteral(CARVELIN_TEST_DATA_DIR "/actionstates/") + name + QStringLiteral(".txt");
}

// Compares a decision with its golden file; CARVELIN_UPDATE_GOLDEN=1 writes the file instead.
void ExpectGolden(const QString& name, const TActionStateDecision& decision)
{
    // The decision is compared as text, so a changed action state shows up as a changed line that
    // can be read in the golden file.
    ExpectGoldenText(Golden(name), ActionStateDecisionText(decision));
}

} // namespace

// Both halves of the situation are needed: a null description for the show and false for the
// document, which StateShow would otherwise mark as open.
TEST(ActionStates, GoldenNoDocument)
{
    StateShow show(QString(), false);
    ExpectGolden("no-document", DecideActionStates(show.Snapshot(), true));
}

TEST(ActionStates, GoldenDocumentOpenAndChecked)
{
    StateShow show("mags: 0 0; steps: 1/1 1/2 - 2/1 2/2 -");
    // The check flag belongs to the document state and is set before the snapshot, so it arrives
    // through ReadSessionSnapshot. The active editor is a window part and is set on the snapshot
    // itself.
    show.State.SetTimelineCheckDone(true);
    TActionStateSnapshot s = show.Snapshot();
    s.TimelineEditorActive = true;
    ExpectGolden("open-checked", DecideActionStates(s, true));
}

// Combines an undo list that stands in its middle with the remote control open, a connected
// projector and live mode, so the golden file shows how these conditions act together.
TEST(ActionStates, GoldenRemoteControlInLiveModeWithUndoItems)
{
    StateShow show("mags: 0; steps: 1/1 1/2 1/3");
    show.EditBrightness(1, 50);
    show.EditBrightness(2, 60);
    show.EditBrightness(3, 70);
    // Three edits put the list at position 3 of 3. Taking one back leaves position 2 of 3, so
    // there is something to undo as well as something to redo.
    show.Undo.Undo();
    TActionStateSnapshot s = show.Snapshot();
    // These assertions end the test before the golden comparison. With updating switched on, they
    // also keep a wrongly prepared situation from being written as the new golden file.
    ASSERT_EQ(s.UndoCount, 3);
    ASSERT_EQ(s.UndoPosition, 2);
    s.TimelineEditorActive = true;
    s.RemoteControlOpen = true;
    s.Connected = true;
    s.LiveMode = true;
    ExpectGolden("remote-live-undo", DecideActionStates(s, true));
}

TEST(ActionStates, GoldenMagazineEditorWithTwoMagazines)
{
    StateShow show("mags: 1 1; steps: 1/1 2/3");
    TActionStateSnapshot s = show.Snapshot();
    // Two magazines of type 1 give mix 9, one of the two mixes for which the type change is
    // offered. The assertion makes sure the golden file is compared for that situation.
    ASSERT_EQ(s.MagTypeMix, 9);
    s.MagazineEditorActive = true;
    ExpectGolden("magazine-editor", DecideActionStates(s, true));
}

// The edge cases as one table: a situation and what it gives.
TEST(ActionStates, Cases)
{
    // One row of the table. A new case needs a name, a show description and a check; set may be
    // nullptr when the plain snapshot of the show is already the situation.
    struct Case {
        const char* name;
        const char* show;  // empty: an empty show
        // Receives the show and a snapshot already read from it. A setter that edits the show must
        // assign a new snapshot first and set its flags afterwards, since the assignment
        // overwrites every flag set before.
        std::function<void(StateShow&, TActionStateSnapshot&)> set;
        std::function<void(const TActionStateDecision&)> check;
    };
    // The three helpers are captured by reference in the checks. That holds because the table and
    // the loop running it live in the same function.
    auto on = [](const TActionStateDecision& d, A id) { return d.IsEnabled(id); };
    // Texts is indexed by the numeric value of the action id. toStdString gives UTF-8, so the
    // expected literals with umlauts must be UTF-8 as well.
    auto text = [](const TActionStateDecision& d, A id) { return d.Texts[size_t(id)].Caption.toStdString(); };
    auto hint = [](const TActionStateDecision& d, A id) { return d.Texts[size_t(id)].Hint.toStdString(); };
    const Case cases[] = {
        {"exit without a document", "mags: 0", [](StateShow&, TActionStateSnapshot& s) { s.DocumentOpen = false; },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::FileExit)); }},
        {"exit with a document", "mags: 0", nullptr,
         [&](const TActionStateDecision& d) { EXPECT_FALSE(on(d, A::FileExit)); }},
        {"a new modified show is saved, not reopened", "mags: 0",
         [](StateShow& show, TActionStateSnapshot& s) {
             // The next case sets only DocumentModified and gets FileReOpen too, so it is the new
             // flag that switches reopening off here.
             s.DocumentNew = true;
             s.DocumentModified = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(on(d, A::FileSave));
             EXPECT_FALSE(on(d, A::FileReOpen));
         }},
        {"once saved, a modified show offers both", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) { s.DocumentModified = true; },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(on(d, A::FileSave));
             EXPECT_TRUE(on(d, A::FileReOpen));
         }},
        {"undo with the remote control open", "mags: 0; steps: 1/1 1/2",
         [](StateShow& show, TActionStateSnapshot& s) {
             // Two edits and one undo leave one step on each side of the position. Undo and redo
             // would both have something to do, so their being off comes from the remote control.
             show.EditBrightness(1, 20);
             show.EditBrightness(2, 20);
             show.Undo.Undo();
             // The snapshot passed in was read before the edits and still has an empty undo list,
             // so it is replaced before the remote control flag is set.
             s = show.Snapshot();
             s.RemoteControlOpen = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_FALSE(on(d, A::EditUndo));
             EXPECT_FALSE(on(d, A::EditRedo));
             EXPECT_FALSE(on(d, A::DiscardUndoList));
         }},
        {"undo with the remote control open in live mode", "mags: 0; steps: 1/1 1/2",
         [](StateShow& show, TActionStateSnapshot& s) {
             show.EditBrightness(1, 20);
             show.EditBrightness(2, 20);
             show.Undo.Undo();
             s = show.Snapshot();
             s.RemoteControlOpen = true;
             // The only difference from the case before; live mode alone brings the three undo
             // actions back while the remote control is open.
             s.LiveMode = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(on(d, A::EditUndo));
             EXPECT_TRUE(on(d, A::EditRedo));
             EXPECT_TRUE(on(d, A::DiscardUndoList));
             // The caption gives the position and, in brackets, the count: of two edits one was
             // undone, hence 1(2). The size follows with one decimal and a comma.
             EXPECT_EQ(text(d, A::EditUndo), "&Rückgängig (Undo): 1(2), 0,0 MB");
         }},
        {"an empty undo list: the bare texts", "mags: 0", nullptr,
         [&](const TActionStateDecision& d) {
             EXPECT_EQ(text(d, A::EditUndo), "&Rückgängig (Undo)");
             EXPECT_EQ(hint(d, A::EditRedo), "Widerrufen (Redo)");
         }},
        {"one magazine, selected: nothing more to select", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) {
             // The flag only says that some magazine is selected. With a single magazine in the
             // show that already means all of them, so selecting all has nothing left to add.
             s.MagazineEditorActive = true;
             s.MagazinesSelected = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_FALSE(on(d, A::MagazineSelectAll));
             EXPECT_TRUE(on(d, A::MagazineSelectNone));
             EXPECT_FALSE(on(d, A::MagazineDeleteActual));
         }},
        {"two magazines, one selected: more to select", "mags: 0 0",
         [](StateShow&, TActionStateSnapshot& s) {
             // Same flags as with one magazine; the second magazine in the description is what
             // keeps selecting all available.
             s.MagazineEditorActive = true;
             s.MagazinesSelected = true;
         },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::MagazineSelectAll)); }},
        {"one magazine, none selected", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) { s.MagazineEditorActive = true; },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::MagazineSelectAll)); }},
        {"no magazines: adding one whichever editor is active", "",
         [](StateShow&, TActionStateSnapshot& s) { s.SlideEditorActive = true; },
         [&](const TActionStateDecision& d) {
             // The slide editor is the active one, yet all four add actions are on, because an
             // empty show needs a way to get its first magazine. ActionName tells which action
             // failed.
             for (A id : {A::MagazineInsert, A::MagazineAppend, A::MagazineInsertEmpty, A::MagazineAppendEmpty})
                 EXPECT_TRUE(on(d, id)) << ActionName(id);
             EXPECT_FALSE(on(d, A::MagazineDeleteAll));
             // No grid can be entered: the add actions take their keys.
             EXPECT_FALSE(d.EditorActive[1]);
             // Editors are numbered magazine 0, slide 1 and timeline 2. The keys go to the
             // magazine editor here, while -1 in the following cases means that they stay where
             // they are.
             EXPECT_EQ(d.KeysEditor, 0);
         }},
        {"no magazines in a checked show: no keys move", "",
         [](StateShow&, TActionStateSnapshot& s) { s.TimelineCheckDone = true; },
         [&](const TActionStateDecision& d) {
             // A checked show allows no adding even when it has no magazines. With the add actions
             // off, there is no reason to move the keys to them.
             EXPECT_FALSE(on(d, A::MagazineAppend));
             EXPECT_EQ(d.KeysEditor, -1);
         }},
        {"no document: no keys move", "",
         [](StateShow&, TActionStateSnapshot& s) {
             // The show is just as empty as in the case that moves the keys, and the slide editor
             // is active again; the closed document alone changes the result.
             s.DocumentOpen = false;
             s.SlideEditorActive = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_FALSE(on(d, A::MagazineAppend));
             EXPECT_EQ(d.KeysEditor, -1);
         }},
        {"magazines: the keys stay with the editor entered last", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) { s.SlideEditorActive = true; },
         [&](const TActionStateDecision& d) {
             // With a magazine present the exception for empty shows is over: appending is off
             // while the slide editor is active, and the keys are not moved.
             EXPECT_FALSE(on(d, A::MagazineAppend));
             EXPECT_EQ(d.KeysEditor, -1);
         }},
        {"only 50-er Einheitsmagazine (mix 9)", "mags: 1 1",
         [](StateShow&, TActionStateSnapshot& s) { s.MagazineEditorActive = true; },
         [&](const TActionStateDecision& d) {
             // Mix 9 stands for type 1 throughout. Caption and hint name the target of the
             // conversion, not the type the magazines have now.
             EXPECT_TRUE(on(d, A::MagazineChangeType));
             EXPECT_EQ(text(d, A::MagazineChangeType), ">> Rollei-Koppelmagazine");
             EXPECT_EQ(hint(d, A::MagazineChangeType), "In Rollei-Koppelmagazine umwandeln");
         }},
        {"only Rollei-Koppelmagazine (mix 10)", "mags: 2 2",
         [](StateShow&, TActionStateSnapshot& s) { s.MagazineEditorActive = true; },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(on(d, A::MagazineChangeType));
             EXPECT_EQ(text(d, A::MagazineChangeType), ">> 50-er Einheitsmagazine");
             EXPECT_EQ(hint(d, A::MagazineChangeType), "In 50-er Einheitsmagazine umwandeln");
         }},
        {"other magazines cannot change type", "mags: 0 1",
         [](StateShow&, TActionStateSnapshot& s) { s.MagazineEditorActive = true; },
         [&](const TActionStateDecision& d) {
             // A mix other than 9 and 10 has no conversion. The caption is the same as for mix 10,
             // so only the enabled state tells the two situations apart.
             EXPECT_FALSE(on(d, A::MagazineChangeType));
             EXPECT_EQ(text(d, A::MagazineChangeType), ">> 50-er Einheitsmagazine");
         }},
        {"a square slide with a picture: no rotation, but removal", "mags: 0; formats: 1/1=2",
         [](StateShow& show, TActionStateSnapshot& s) {
             // The picture is stored in the show and not in the snapshot, so the snapshot has to
             // be read again before the editor flag is set.
             show.Show.SetSlot(1, 1, "PictureFileName", "Brandung.jpg");
             s = show.Snapshot();
             s.SlideEditorActive = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(on(d, A::SlideRemovePicture));
             EXPECT_FALSE(on(d, A::SlideRotatePictureClockwise));
             EXPECT_FALSE(on(d, A::SlideRotatePictureCounterClockwise));
         }},
        {"a landscape slide with a picture rotates", "mags: 0",
         [](StateShow& show, TActionStateSnapshot& s) {
             // Differs from the square case only in the description, which leaves out the format
             // of slot 1/1. The same picture can now be rotated, so the format decides and not the
             // picture alone.
             show.Show.SetSlot(1, 1, "PictureFileName", "Brandung.jpg");
             s = show.Snapshot();
             s.SlideEditorActive = true;
         },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::SlideRotatePictureClockwise)); }},
        {"removing audio: a selection without audio", "mags: 0; steps: 1/1 1/2",
         [](StateShow&, TActionStateSnapshot& s) {
             // Neither step has an audio file. The selection alone enables the action; whether the
             // selected steps contain audio is not looked at.
             s.TimelineEditorActive = true;
             s.StepsSelected = true;
         },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::TimelineRemoveAudio)); }},
        {"removing audio: no selection and no audio", "mags: 0; steps: 1/1 1/2",
         [](StateShow&, TActionStateSnapshot& s) { s.TimelineEditorActive = true; },
         [&](const TActionStateDecision& d) { EXPECT_FALSE(on(d, A::TimelineRemoveAudio)); }},
        {"removing audio: the current step has a file", "mags: 0; steps: 1/1 1/2",
         [](StateShow& show, TActionStateSnapshot& s) {
             // Nothing is selected here, so the file name on the current step is what enables the
             // removal. The case before, without a file, has it off.
             show.Show.Set(1, "AudioFileName_1", "Musik.mp3");
             s = show.Snapshot();
             s.TimelineEditorActive = true;
         },
         [&](const TActionStateDecision& d) { EXPECT_TRUE(on(d, A::TimelineRemoveAudio)); }},
        {"the projector link is active", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) { s.Connected = true; },
         [&](const TActionStateDecision& d) {
             // The check mark shows the present state, while caption and hint name what a click
             // would do next, so an active link reads "deaktivieren".
             EXPECT_TRUE(d.IsChecked(A::ProjectorActivate));
             EXPECT_EQ(text(d, A::ProjectorActivate), "&Projektor deaktivieren");
             EXPECT_EQ(hint(d, A::ProjectorActivate), "Projektor deaktivieren");
             EXPECT_TRUE(on(d, A::ProjectorFirmwareVersion));
             EXPECT_TRUE(on(d, A::ProjectorRemoteControl));
         }},
        {"the projector link is off", "mags: 0", nullptr,
         [&](const TActionStateDecision& d) {
             EXPECT_FALSE(d.IsChecked(A::ProjectorActivate));
             EXPECT_EQ(text(d, A::ProjectorActivate), "&Projektor aktivieren");
             EXPECT_EQ(hint(d, A::ProjectorActivate), "Projektor aktivieren");
             // Activating must stay possible while the link is off, or it could never be switched
             // on. The firmware query needs the link and is off.
             EXPECT_TRUE(on(d, A::ProjectorActivate));
             EXPECT_FALSE(on(d, A::ProjectorFirmwareVersion));
         }},
        {"a disabled grid drops its editor and takes no focus", "mags: 0; steps: 1/1 -",
         [](StateShow& show, TActionStateSnapshot& s) {
             // The finished check disables the magazine grid but leaves the timeline grid enabled.
             // The snapshot still reports the magazine editor as active, and the decision has to
             // take that back.
             s.TimelineCheckDone = true;
             s.MagazineEditorActive = true;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_FALSE(d.IsControlEnabled(TEditorControl::DBGridMagazine));
             EXPECT_TRUE(d.IsControlEnabled(TEditorControl::DBGridTimeline));
             EXPECT_FALSE(d.EditorActive[0]);
             EXPECT_EQ(d.FocusGrid, -1);
         }},
        {"an enlarged timeline editor without steps goes back", "mags: 0",
         [](StateShow&, TActionStateSnapshot& s) {
             // Both editors are reported as enlarged, so the differing results come from their
             // tables: the show has one magazine but no steps, and only the timeline, index 2, is
             // restored.
             s.TimelineEditorNormalSize = false;
             s.MagazineEditorNormalSize = false;
         },
         [&](const TActionStateDecision& d) {
             EXPECT_TRUE(d.RestoreNormalSize[2]);
             EXPECT_FALSE(d.RestoreNormalSize[0]);  // its table has a magazine
         }},
    };
    // Each case gets its own show, undo list and snapshot, so nothing carries over and the order
    // of the rows does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document always starts out open here, even for the cases about a closed one; those
        // clear DocumentOpen on the snapshot.
        StateShow show(QString::fromUtf8(c.show));
        TActionStateSnapshot s = show.Snapshot();
        // Calling an empty std::function throws, so rows with nullptr must be skipped. There is no
        // such test for check, which every row has to supply.
        if (c.set)
            c.set(show, s);
        c.check(DecideActionStates(s, true));
    }
}

TEST(ActionStates, NothingWhileTheRulesAreDetached)
{
    StateShow show("mags: 0; steps: 1/1");
    // The bracket has to be alive while the snapshot is read, since that is when the detached
    // rules are noticed. It lasts until the end of the test.
    TTableHandlerBracket bracket(show.Show.Tables, nullptr, true);
    const TActionStateDecision d = DecideActionStates(show.Snapshot(), true);
    EXPECT_FALSE(d.Run);
    EXPECT_EQ(ActionStateDecisionText(d), "no run\n");
}

// The reads that cost a lookup or a file test are made only where a state depends on them.
TEST(ActionStates, CostlyReadsOnlyWhereTheyDecide)
{
    // Answers every query with a fixed value and counts it, without touching tables or files. All
    // answers are favourable, so an action that stays off would be held back by the snapshot.
    struct Counting : TActionStateQueries {
        // One counter serves all five queries, so the expected numbers below are sums over the
        // different reads.
        int Calls = 0;
        int CurrentMagazineOccupiedCount() override { return ++Calls, 3; }
        int CurrentMagazineUsedCount() override { return ++Calls, 1; }
        bool CurrentSlotHasPicture() override { return ++Calls, true; }
        bool CurrentStepAudioCopyExists(int) override { return ++Calls, true; }
        bool PicturesDirExists() override { return ++Calls, true; }
    };
    StateShow show("mags: 0; steps: 1/1 1/2");
    Counting queries;
    DecideActionStates(show.Snapshot(), queries, true);
    EXPECT_EQ(queries.Calls, 0);  // no editor active

    TActionStateSnapshot s = show.Snapshot();
    s.SlideEditorActive = true;
    s.ShowSlidesInAllMagazines = false;
    const TActionStateDecision d = DecideActionStates(s, queries, true);
    // The magazine's counts, the picture test and the folder test, once each.
    EXPECT_EQ(queries.Calls, 4);
    // The counting object reports 3 occupied and 1 used slots, which leaves occupied slots that
    // are not used, so selecting them makes sense.
    EXPECT_TRUE(d.IsEnabled(A::SlideSelectOccupiedAndNotUsed));
    EXPECT_TRUE(d.IsEnabled(A::SlideShowPicture));

    // The same object is used again. Without the reset the count would go on from 4 and end at 6
    // instead of 2.
    queries.Calls = 0;
    // A fresh snapshot also drops the slide editor flag, so the reads belonging to that editor are
    // not made again.
    s = show.Snapshot();
    s.TimelineEditorActive = true;
    s.AudioPlayerExists = s.SoundAvailable = true;
    const TActionStateDecision t = DecideActionStates(s, queries, true);
    // The audio copy of track 1 decides both audio actions; the folder for the pictures.
    EXPECT_EQ(queries.Calls, 2);
    // No step of this show names an audio file and none is selected. Both actions therefore rest
    // on the query answering that the audio copy exists.
    EXPECT_TRUE(t.IsEnabled(A::TimelinePlayAudio));
    EXPECT_TRUE(t.IsEnabled(A::TimelineRemoveAudio));
}
