// Undo and redo over the audio paths of a show session without windows: attaching audio files
// (the audio checks' closing-function question answered at random), removing them with their two
// questions, sync points set as the player sets them and removed as the player and the graph
// remove them, the graph's removal of audio with its checks, and the audio properties' move,
// switch and change with the checks after them. Each action records the undo steps its
// operation gives (the checks' additions record none of their own); undoing everything and
// redoing everything gives back every state byte for byte.

#include "app/MessageDlg.h"
#include "audio/AudioProperties.h"
#include "common/ShowFixture.h"
#include "common/TableBytes.h"
#include "files/ShowSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

class TFakeAudio : public TAudioFileInfo {
public:
    std::optional<double> GetAudioFileLength(const QString&) override { return 42.0; }
    std::optional<double> GetAudioFileLevel(const QString&) override { return -6.0; }
    std::optional<double> CreateWaveFormFile(const QString&, int, int) override { return -6.0; }
    std::optional<bool> IsVBRCoded(const QString&) override { return false; }
};

// A show session with an open document and its media folder; the attach and removal ask the
// test for the track, the file and the selected steps.
struct TAudioUndoShow : TStepAudioView {
    TAudioUndoShow() : Database(QStringLiteral("AUDIOUNDO")), Session(Settings, &Database)
    {
        Settings.AudioDissolve = 3.5;
        Settings.Timer = 6.0;
        Settings.Pause = false;
        Settings.UseUndoRedo = true;
        TShowBuilder(Session.ShowTables)
            .Build(QStringLiteral("mags: 6 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 2/1 2/2 2/3 2/4 2/5 2/6"));
        const QString document = Root() + "DiaShows/Alps.cvl";
        QDir().mkpath(Root() + "DiaShows");
        QDir().mkpath(Root() + "Musik");
        Session.State.SetDocumentFileName(document);
        Session.ShowFiles.SetMediaDirs(document);
        Session.State.SetDocumentOpen(true);
        Session.Documents.AudioFileInfo = &Audio;
        Session.Documents.EpochSeconds = [this] { return 1700000000 + qint64(++Seconds); };
        Session.StepAudio.View.Set(this);
        for (const char* name : {"a.mp3", "b.wav", "c.ogg"}) {
            QFile f(Source(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("audio of ") + name);
        }
    }
    QString Root() const { return Dir.path() + u'/'; }
    QString Source(const char* name) const { return Root() + "Musik/" + name; }
    TShowTables& T() { return Session.ShowTables; }
    int Steps() { return T().TableTimelineHidden.RecordCount(); }

    struct State {
        QByteArray Magazines, Slides, Steps;
        bool operator==(const State&) const = default;
    };
    State Snapshot()
    {
        TUndoList& u = Session.UndoHistory;
        return {SavedBytes(u, T().TableMagazine), SavedBytes(u, T().TableSlide), SavedBytes(u, T().TableTimeline)};
    }

    std::optional<TAudioChannel> SelectAudioChannel(int) override { return Track; }
    QString OpenAudioDialog(const QString&) override { return File; }
    std::vector<TBookmark> SelectedProgSteps() override { return Selected; }
    void ClearProgStepSelection() override { Selected.clear(); }

    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TFakeAudio Audio;
    int Seconds = 0;
    TAudioChannel Track = 0;
    QString File;
    std::vector<TBookmark> Selected;
};

} // namespace

TEST(UndoProperty, AudioPathsUndoAndRedoExactly)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TAudioUndoShow s;
        TShowTables& t = s.T();
        TUndoList& undo = s.Session.UndoHistory;
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const double second = 1.0 / 86400.0;

        // Every question is answered at random; the closing-function question's Yes is counted.
        int endingYes = 0, endingNo = 0, removalQuestions = 0;
        TMessageDlgPresenter previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& r) {
            if (r.Type != mtConfirmation)
                return int(mrOk);
            const bool cancel = (r.Buttons & mbCancel) && pick(0, 4) == 0;
            const bool yes = !cancel && pick(0, 1) == 1;
            if (r.Text.contains(QStringLiteral("kein definiertes Ende")))
                ++(yes ? endingYes : endingNo);
            if (r.Text.contains(QStringLiteral("entfernt werden")))
                ++removalQuestions;
            return int(cancel ? mrCancel : yes ? mrYes : mrNo);
        });

        std::vector<TAudioUndoShow::State> states{s.Snapshot()};
        int counts[7] = {};
        int noChange = 0;
        for (int i = 0; i < 260; ++i) {
            const int steps = s.Steps();
            const int before = undo.UndoCount;
            const int n = pick(1, steps);
            const int track = pick(0, 1);
            // 0 attach, 1 remove (timeline editor), 2 remove in the graph, 3 sync point set as the
            // player does, 4 sync point removed (player or graph), 5 audio properties, 6 an audio
            // function typed into the grid (so that files lose and gain their endings).
            const int op = pick(0, 9) < 3 ? 0 : pick(1, 6);
            int allowed = 1;
            if (op == 0) {
                static const char* const files[] = {"a.mp3", "b.wav", "c.ogg"};
                t.GotoProgStep(n, true, false);
                s.Track = TAudioChannel(track);
                s.File = s.Source(files[pick(0, 2)]);
                s.Session.StepAudio.TimelineSearchAudioExecute();
            } else if (op == 1 || op == 2) {
                t.GotoProgStep(n, true, false);
                s.Track = TAudioChannel(pick(0, 2));
                s.Selected.clear();
                if (op == 1)
                    for (int k = pick(0, 2), m = pick(1, steps); k > 0 && m <= steps; --k, ++m) {
                        t.GotoProgStep(m, false, false);
                        s.Selected.push_back(t.TableTimelineHidden.GetBookmark());
                    }
                if (op == 1)
                    s.Session.StepAudio.TimelineRemoveAudioExecute();
                else
                    s.Session.StepAudio.RemoveAudioInGraph(n, 0, 1);
            } else if (op == 3) {
                // The player writes its position into the current step's field, through its rule.
                if (!t.GetAudioAliasName(n, track).isEmpty())
                    continue;
                t.GotoProgStep(n, true, false);
                TSQLMemTable& grid = t.TableTimeline;
                TField& field = grid.FieldByName(TShowTables::AudioFieldName(QStringLiteral("AudioSyncPoint"), track));
                const bool readOnly = field.ReadOnly;
                field.ReadOnly = false;
                if (grid.State() == dsBrowse)
                    grid.Edit();
                field.SetValue(pick(1, 40) * second);
                if (grid.State() != dsBrowse)
                    grid.Post();
                field.ReadOnly = readOnly;
            } else if (op == 4) {
                int m = 0;
                for (int k = 1; k <= steps && m == 0; ++k)
                    if (t.GetAudioSyncPoint(k, 0) != 0.0 || t.GetAudioSyncPoint(k, 1) != 0.0)
                        m = k;
                if (m == 0)
                    continue;
                // The graph takes track 1's point first; the player the track of its button.
                const int graphTrack = t.GetAudioSyncPoint(m, 0) != 0.0 ? 0 : 1;
                t.GotoProgStep(m, true, false);
                s.Session.TableRules.RemoveAudioSyncPoint(m, pick(0, 1) ? graphTrack : 1 - graphTrack);
            } else if (op == 5) {
                // The window on a step with audio: a move, a switch (maybe with changed values,
                // two steps then) or changed values; the audio checks of both tracks after it.
                int m = 0;
                for (int k = pick(1, steps), tries = 0; tries < steps && m == 0; ++tries, k = k % steps + 1)
                    if (t.GetAudioFunction(k, track) > 0 || t.FindPlayingAudioFileStep(k, track) > 0)
                        m = k;
                if (m == 0)
                    continue;
                TAudioPropertiesEdit e;
                e.ProgNo = m;
                e.Track = track;
                e.Function = t.GetAudioFunction(m, track);
                e.Dissolve = t.GetAudioDissolve(m, track);
                e.Volume = t.GetAudioVolume(m, track);
                const int kind = pick(0, 2);
                if (kind == 0 && e.Function > 0) {
                    const TStepRange range = AudioFunctionMoveRange(t, m, track);
                    if (range.First > range.Last)
                        continue;
                    e.Move = true;
                    e.NewProgNo = pick(range.First, range.Last);
                } else {
                    e.Switch = kind == 1;
                    e.Changed = kind == 2 || pick(0, 1) == 1;
                    if (e.Changed) {
                        e.Function = pick(0, 15);
                        e.Dissolve = pick(1, 50) / 10.0;
                        e.Volume = pick(1, 100);
                    }
                    allowed = e.Switch && e.Changed ? 2 : 1;
                }
                const TUndoAction action(undo);
                const TAudioPropertiesResult result = ApplyAudioProperties(t, undo, s.Session.State, e);
                if (result.AnyChange())
                    s.Session.TimelineCheck.CheckAudioTracks(0, 1);
            } else {
                t.GotoProgStep(n, true, false);
                TSQLMemTable& grid = t.TableTimeline;
                if (grid.State() == dsBrowse)
                    grid.Edit();
                grid.FieldByName(TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), track))
                    .SetValue(QString::number(pick(0, 1) ? pick(1, 2) : pick(0, 15)));
                if (grid.State() != dsBrowse)
                    grid.Post();
            }
            ASSERT_TRUE(t.RulesActive) << "op " << i;
            ASSERT_FALSE(undo.StepOpen()) << "op " << i;
            const int k = undo.UndoCount - before;
            if (k == 0) {
                ASSERT_TRUE(s.Snapshot() == states.back()) << "a change without an undo step, op " << op << " at " << i;
                ++noChange;
                continue;
            }
            ASSERT_GE(k, 1);
            ASSERT_LE(k, allowed) << "one action, more undo steps than its operation gives, op " << op << " at " << i;
            ++counts[op];
            // The action's steps undo one by one to the state before it and redo to its end.
            const TAudioUndoShow::State last = s.Snapshot();
            std::vector<TAudioUndoShow::State> inner;
            for (int j = 0; j < k; ++j) {
                ASSERT_TRUE(undo.Undo());
                inner.push_back(s.Snapshot());
            }
            ASSERT_TRUE(inner.back() == states.back()) << "undoing op " << op << " at " << i;
            for (int j = 0; j < k; ++j)
                ASSERT_TRUE(undo.Redo());
            ASSERT_TRUE(s.Snapshot() == last) << "redoing op " << op << " at " << i;
            for (int j = k - 2; j >= 0; --j)
                states.push_back(inner[size_t(j)]);
            states.push_back(last);
        }
        SetMessageDlgPresenter(previous);
        ASSERT_EQ(undo.UndoCount, int(states.size()) - 1);
        EXPECT_GT(endingYes, 5);
        EXPECT_GT(endingNo, 5);
        EXPECT_GT(removalQuestions, 10);
        for (int op = 0; op < 7; ++op)
            EXPECT_GT(counts[op], 3) << "op " << op;
        EXPECT_GT(noChange, 0);

        for (int k = int(states.size()) - 2; k >= 0; --k) {
            ASSERT_TRUE(undo.Undo());
            ASSERT_TRUE(s.Snapshot() == states[size_t(k)]) << "after undoing to step " << k;
        }
        EXPECT_FALSE(undo.Undo());
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(undo.Redo());
            ASSERT_TRUE(s.Snapshot() == states[k]) << "after redoing step " << k;
        }
        EXPECT_FALSE(undo.Redo());
    }
}
