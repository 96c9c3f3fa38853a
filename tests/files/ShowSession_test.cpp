// A show session without any window: a new show edited through the rules, saved, closed and
// opened again; the core parts reach each other through the session alone.

#include "files/ShowSession.h"

#include "ShowFilesFixture.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <QDir>
#include <deque>

namespace {

// The session on a database of its own in a temporary folder, with a window that answers the
// save dialog and keeps the show on a fixed drive.
struct TSessionFixture {
    TSessionFixture() : Database(QStringLiteral("SESSION")), Session(Settings, &Database)
    {
        UseTableFileFormat();
        QDir().mkpath(Root() + "Journal");
        QDir().mkpath(Root() + "DiaShows");
        Session.ShowFiles.JournalDir = Root() + "Journal/";
        Session.Documents.SlideShowsDir = Root() + "DiaShows/";
        Session.Documents.View.Set(&View);
        QObject::connect(&Session.State, &TDocumentState::Changed, [this] { ++Changes; });
        Session.ShowTables.StartTables();
    }
    QString Root() const { return Dir.path() + u'/'; }

    // The user types a value into step n of the timeline grid.
    void Type(int n, const char* field, const QVariant& value)
    {
        TSQLMemTable& grid = Session.ShowTables.TableTimeline;
        Session.ShowTables.GotoProgStep(n, true, false);
        if (grid.State() == dsBrowse)
            grid.Edit();
        grid.FieldByName(field).SetValue(value);
        if (grid.State() != dsBrowse)
            grid.Post();
    }
    QVariant Step(int n, const char* field)
    {
        return Session.ShowTables.TableTimelineHidden.Lookup("ProgNo", n, field);
    }

    struct TView : TDocumentView {
        TDriveKind DriveKind(const QString&) override { return dkFixed; }
        QString SaveDialog(const QString&, const QString&, const QString&) override
        {
            if (Answers.empty())
                return QString();
            const QString answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        std::deque<QString> Answers;
    };

    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TView View;
    int Changes = 0;
};

} // namespace

TEST(ShowSession, ANewShowIsEditedSavedAndOpenedAgainWithoutAWindow)
{
    ScriptedDialogs none;
    TSessionFixture f;
    TShowSession& s = f.Session;
    TDocumentState& state = s.State;

    s.Documents.FileNewExecute();
    ASSERT_TRUE(state.DocumentOpen());
    EXPECT_TRUE(state.DocumentNew());
    EXPECT_EQ(state.DocumentFileName(), s.ShowFiles.UntitledPath);
    EXPECT_GT(f.Changes, 0);  // the state told its changes

    // Steps added and edited through the rules: each edit is one undo step and marks the show.
    TShowBuilder(s.ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
    s.ShowTables.SetProgStepField(2, "Pause", true, false);
    f.Type(3, "Counter", 4);
    EXPECT_EQ(f.Step(3, "Counter").toInt(), 4);
    EXPECT_TRUE(state.DocumentModified());
    EXPECT_EQ(s.UndoHistory.UndoCount, 1);

    // The audio rules ask the session's timeline check: no audio, so no sync point.
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Es wurde keine Audio-Funktion gefunden");
        f.Type(3, "AudioSyncPoint", 10.0 / 86400.0);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_FALSE(f.Step(3, "AudioSyncPoint").isValid());
    EXPECT_EQ(s.UndoHistory.UndoCount, 1);

    const QString alps = f.Root() + "DiaShows/Alps.cvl";
    f.View.Answers.push_back(alps);
    ASSERT_TRUE(s.Documents.FileSaveExecute());
    EXPECT_EQ(state.DocumentFileName(), alps);
    EXPECT_FALSE(state.DocumentNew());
    EXPECT_FALSE(state.DocumentModified());
    EXPECT_EQ(s.UndoHistory.UndoCount, 0);
    s.Documents.FileCloseExecute();
    EXPECT_TRUE(state.MayClose());
    EXPECT_FALSE(state.DocumentOpen());
    EXPECT_TRUE(QFileInfo(alps).isFile());

    state.SetDocumentFileName(alps);
    ASSERT_TRUE(s.Documents.FileOpenExecute());
    EXPECT_TRUE(state.DocumentOpen());
    EXPECT_FALSE(state.TimelineCheckDone());
    EXPECT_EQ(s.ShowTables.TableTimelineHidden.RecordCount(), 3);
    EXPECT_EQ(f.Step(3, "Counter").toInt(), 4);

    // The check runs on the session's show and is one undo step.
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!");
        s.TimelineCheck.TimelineCheckExecute();
    }
    EXPECT_TRUE(state.TimelineCheckDone());
    EXPECT_TRUE(state.DocumentModified());
    EXPECT_EQ(s.UndoHistory.UndoCount, 1);
}

TEST(ShowSession, TheUndoStepsKeepTheDocumentsDescription)
{
    ScriptedDialogs none;
    TSessionFixture f;
    TShowSession& s = f.Session;
    s.Documents.FileNewExecute();
    TShowBuilder(s.ShowTables).Build("mags: 0; steps: 1/1");

    TUndoList& undo = s.UndoHistory;
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.DescriptionChanged = true;
    undo.TakeUndoSnapshot(false, false, false);
    s.Documents.SlideShowDescr[0] = "Alpen";
    s.Documents.SlideShowDescr[3] = "Erste Zeile\r\nZweite Zeile";
    undo.PushUndoItem();
    const QStringList written = s.Documents.SlideShowDescr;

    // The texts before the change come from the description window, which is not built yet;
    // the redo brings back the texts the step wrote.
    ASSERT_TRUE(undo.Undo());
    s.Documents.SlideShowDescr = QStringList(TShowDocument::DescriptionCount, QString());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(s.Documents.SlideShowDescr, written);
}

TEST(DocumentState, TellsOnlyRealChanges)
{
    TDocumentState state;
    int changes = 0;
    QObject::connect(&state, &TDocumentState::Changed, [&changes] { ++changes; });
    EXPECT_TRUE(state.MayClose());
    state.SetMayClose(true);
    state.SetDocumentOpen(false);
    state.SetDocumentFileName(QString());
    EXPECT_EQ(changes, 0);
    state.SetDocumentOpen(true);
    state.SetDocumentModified(true);
    state.SetDocumentFileName("/a/Alps.cvl");
    state.SetDocumentFileName("/a/Alps.cvl");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(state.DocumentOpen() && state.DocumentModified());
    EXPECT_EQ(state.DocumentFileName(), "/a/Alps.cvl");
}
