/*
 * Checks what the show tables work out from the audio fields of the timeline steps. A test builds
 * a small show from a line of text, sets single fields by step number and asks the searches, which
 * answer with a step number, or 0 when nothing is found. The fields exist for two tracks, 0 and 1.
 * What counts as playing also depends on files in AudioDir, so some tests lay out a temporary
 * folder, while lengths and levels come from a fake decoder and dialogs from a script set up
 * before the refresh.
 */
#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

namespace {

// Audio codes used below.
constexpr int On = 1, Off = 2, OnAfterPause = 3, OffBeforePause = 4;

// Makes a file that exists but holds no audio, which is enough where only its presence counts. A
// failed ASSERT_TRUE leaves this function and not the calling test, which then runs on.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Decoding stands in for the audio player: lengths and levels by file name; a file missing
// from the map cannot be decoded.
class TFakeAudio : public TAudioFileInfo {
public:
    // Keyed by the bare file name, since both getters strip the folder before they search. The
    // fake therefore answers for a file wherever it lies.
    std::map<QString, std::pair<double, double>> Files; // file name -> (seconds, dB)
    std::optional<double> GetAudioFileLength(const QString& file) override
    {
        const auto it = Files.find(QFileInfo(file).fileName());
        return it == Files.end() ? std::nullopt : std::optional<double>(it->second.first);
    }
    std::optional<double> GetAudioFileLevel(const QString& file) override
    {
        const auto it = Files.find(QFileInfo(file).fileName());
        return it == Files.end() ? std::nullopt : std::optional<double>(it->second.second);
    }
};

} // namespace

TEST(AudioTracks, FieldNamesChannelsAndPredicates)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3");
    TShowTables& t = show.Tables;
    EXPECT_EQ(TShowTables::AudioFieldName("AudioVolume", 0), "AudioVolume");
    EXPECT_EQ(TShowTables::AudioFieldName("AudioVolume", 1), "AudioVolume_1");
    EXPECT_EQ(TShowTables::AudioFieldName("AudioVolume", 2), "AudioVolume_1");

    show.Set(1, "AudioFileName_1", "/musik/b.ogg");
    // The result says which tracks are filled: 1 for track 1 alone, 2 for both, AudioChannelNone
    // for neither. HasAudioFile with 2 thus asks for both, and one file is not enough.
    EXPECT_EQ(t.GetAudioFileChannels(1), 1);
    EXPECT_FALSE(t.HasAudioFile(1, 2));
    EXPECT_TRUE(t.HasAudioFile(1, 1));
    show.Set(1, "AudioFileName", "/musik/a.ogg");
    EXPECT_EQ(t.GetAudioFileChannels(1), 2);
    EXPECT_TRUE(t.HasAudioFile(1, 2));
    EXPECT_EQ(t.GetAudioFileChannels(2), AudioChannelNone);

    show.Set(2, "AudioFunction", "5");
    EXPECT_EQ(t.GetAudioFunctionChannels(2), 0);
    EXPECT_TRUE(t.HasAudioFunction(2, 0));
    EXPECT_FALSE(t.HasAudioFunction(2, 2));
    show.Set(3, "AudioSyncPoint_1", 0.001);
    EXPECT_TRUE(t.HasAudioSyncPoint(3, 1));
    EXPECT_FALSE(t.HasAudioSyncPoint(3, 0));
    EXPECT_FALSE(t.HasAudioSyncPoint(4, 1));

    int step = -1;
    // The function comes back as the result and its step through the reference. The search begins
    // behind the given step: from 1 it finds step 2, from 2 it finds nothing and sets step to 0.
    EXPECT_EQ(t.FindNextAudioFunctionStep(1, 0, step), 5);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(t.FindNextAudioFunctionStep(2, 0, step), 0);
    EXPECT_EQ(step, 0);

    // A null function falls back on the setting.
    show.Settings.AudioFunction = 9;
    show.Set(3, "AudioFunction", QVariant());
    EXPECT_EQ(t.GetAudioFunction(3, 0), 9);
    EXPECT_DOUBLE_EQ(t.GetAudioStartPos(3, 0), 0.0);
}

TEST(AudioTracks, StartAndStopSearches)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    TShowTables& t = show.Tables;
    show.Set(1, "AudioAliasName", "a.mp3");
    show.Set(1, "AudioFunction", QString::number(On));
    show.Set(3, "AudioFunction", QString::number(Off));
    // The walk goes back from the given step. From 4 it meets the stop on 3 and gives up; from 3
    // that stop is on the starting step, does not count, and the start on 1 is found.
    EXPECT_EQ(t.FindAudioStartStep(4, 0), 0);  // after the stop
    EXPECT_EQ(t.FindAudioStartStep(3, 0), 1);  // from the stop itself
    EXPECT_EQ(t.FindAudioStartStep(1, 0), 1);
    EXPECT_EQ(t.FindAudioStartStep(2, 1), 0);  // the other track has nothing
    EXPECT_EQ(t.FindAudioStopStep(2, 0), 3);
    EXPECT_EQ(t.FindAudioStopStep(1, 0), 0);   // a step with a file and no stop ends the walk

    show.Set(3, "AudioFunction", "0");
    show.Set(5, "AudioFunction", QString::number(Off));
    show.Set(4, "AudioAliasName", "b.mp3");
    EXPECT_EQ(t.FindAudioStopStep(2, 0), 0);   // a new file starts first
    show.Set(4, "AudioAliasName", QVariant());
    show.Set(4, "AudioFunction", QString::number(On));
    EXPECT_EQ(t.FindAudioStopStep(2, 0), 0);   // a later start ends the walk
    show.Set(4, "AudioFunction", "0");
    EXPECT_EQ(t.FindAudioStopStep(2, 0), 5);
}

TEST(AudioTracks, PauseAndResumeSearches)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3 1/4");
    TShowTables& t = show.Tables;
    show.Set(1, "AudioFunction", QString::number(OnAfterPause));
    show.Set(2, "AudioFunction", QString::number(OffBeforePause));
    show.Set(3, "AudioSyncPoint", 0.0002);
    show.Set(4, "AudioFunction", QString::number(OnAfterPause));
    // Going back from 3, the walk meets the pause on step 2 before the resume on step 1, so the
    // resume no longer counts. The forward search includes its own step, hence 1 from 1.
    EXPECT_EQ(t.FindPrevAudioResumeStep(3, 0), 0);
    EXPECT_EQ(t.FindPrevAudioPauseStep(3, 0), 2);
    EXPECT_EQ(t.FindNextAudioResumeStep(3, 0), 4);
    EXPECT_EQ(t.FindNextAudioResumeStep(1, 0), 1);
    EXPECT_EQ(t.FindPrevSyncPointStep(4, 0), 3);
    EXPECT_EQ(t.FindPrevSyncPointStep(1, 0), 0);
    EXPECT_EQ(t.FindPrevPauseStep(1), 0);

    show.SetSteps("Pause", {true, false, false, false});
    EXPECT_EQ(t.FindPrevPauseStep(4), 1);
    show.Set(2, "LightFunction", "7");
    EXPECT_EQ(t.FindPrevFadeOutInPauseStep(4), 2);
    EXPECT_EQ(t.FindPrevFadeOutInPauseStep(2), 0);

    // A stop on the step the walk moves to ends the sync-point search.
    show.Set(2, "AudioFunction", QString::number(Off));
    show.Set(1, "AudioSyncPoint", 0.0001);
    show.Set(3, "AudioSyncPoint", QVariant());
    // Going back from 4, step 3 has lost its sync point and step 2 now holds a stop, so the one on
    // step 1 is not reached.
    EXPECT_EQ(t.FindPrevSyncPointStep(4, 0), 0);
}

TEST(AudioTracks, PlayingFileNeedsTheFileInTheAudioFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3 1/4");
    TShowTables& t = show.Tables;
    t.AudioDir = dir.path();
    Touch(dir.filePath("a.mp3"));
    Touch(dir.filePath("b.mp3"));
    show.Set(1, "AudioAliasName", "a.mp3");
    show.Set(3, "AudioAliasName", "b.mp3");
    EXPECT_EQ(t.FindPlayingAudioFileStep(4, 0), 3);
    // Indexed by step number, so entry 0 belongs to no step and is 0. Each other entry names the
    // step whose file is playing there: the file of step 1 lasts until step 3 brings its own.
    EXPECT_EQ(t.FindPlayingAudioFileSteps(0), (std::vector<int>{0, 1, 1, 3, 3}));
    QFile::remove(dir.filePath("b.mp3"));
    EXPECT_EQ(t.FindPlayingAudioFileStep(4, 0), 1);
    EXPECT_EQ(t.FindPlayingAudioFileSteps(0), (std::vector<int>{0, 1, 1, 1, 1}));
    show.Set(2, "AudioFunction", QString::number(Off));
    EXPECT_EQ(t.FindPlayingAudioFileStep(4, 0), 0);
    // A stop takes effect behind its own step: step 2 still has the file of step 1, steps 3 and 4
    // have none. Step 3 still names b.mp3, but that file has been removed.
    EXPECT_EQ(t.FindPlayingAudioFileSteps(0), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(t.FindPlayingAudioFileSteps(1), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(t.FindPlayingAudioFileStep(0, 0), 0);
}

TEST(AudioTracks, AliasNamesOutsideTheAudioFolderCountAsNoFile)
{
    // A show names "y.mp3" beside its Audio folder: no query and no refresh may reach it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TShowTables& t = show.Tables;
    t.AudioDir = dir.filePath("Audio");
    ASSERT_TRUE(QDir().mkpath(t.AudioDir));
    Touch(dir.filePath("y.mp3"));
    Touch(t.AudioDir + "/a.mp3");
    show.Set(1, "AudioFileName", "/quelle/y.mp3");
    show.Set(1, "AudioAliasName", "../y.mp3");
    show.Set(1, "AudioTrackLength", SecondsToDateTime(5.0));
    show.Set(2, "AudioFileName", "/quelle/a.mp3");
    show.Set(2, "AudioAliasName", "a.mp3");
    EXPECT_FALSE(t.AudioAliasFileExists("../y.mp3"));
    EXPECT_FALSE(t.AudioAliasFileExists(dir.filePath("y.mp3")));
    EXPECT_TRUE(t.AudioAliasFileExists("a.mp3"));
    EXPECT_EQ(t.FindPlayingAudioFileStep(1, 0), 0);

    TFakeAudio audio;
    // The fake could decode y.mp3, so a refresh that followed the alias out of the folder would
    // store 99 seconds. The 5 seconds checked below show that it did not.
    audio.Files["y.mp3"] = {99.0, -9.0};
    audio.Files["a.mp3"] = {7.0, -1.0};
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die soeben geöffnete Datei");
    EXPECT_EQ(t.UpdateAudioTrackLengthsAndLevels(audio).Visited, 1);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t.GetAudioTrackLength(1, 0)), 5.0);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t.GetAudioTrackLength(2, 0)), 7.0);
}

TEST(AudioTracks, ClearOperations)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3 1/4");
    TShowTables& t = show.Tables;
    show.Set(1, "AudioFileName_1", "/musik/a.mp3");
    show.Set(1, "AudioAliasName_1", "a.mp3");
    show.Set(1, "AudioTrackLength_1", 0.002);
    show.Set(1, "AudioLooping_1", true);
    for (int n = 1; n <= 4; ++n) {
        show.Set(n, "AudioFunction_1", "9");
        show.Set(n, "AudioVolume_1", 40);
    }
    show.Set(3, "AudioFileName_1", "/musik/c.mp3");

    t.ClearAudioFunctionsUntilNextFile(1, 1); // step 1 has a file: nothing changes
    EXPECT_EQ(t.GetAudioFunction(1, 1), 9);
    t.ClearAudioFunctionsUntilNextFile(2, 1); // clears step 2, stops at the file of step 3
    EXPECT_EQ(t.GetAudioFunction(2, 1), 0);
    EXPECT_EQ(t.GetAudioVolume(2, 1), 100);
    EXPECT_EQ(t.GetAudioFunction(3, 1), 9);
    EXPECT_EQ(t.GetAudioFunction(4, 1), 9);

    // Unlike the call above, this one also removes the file and what belongs to it. Cleared
    // volumes read as 100, not as 0 or the former 40.
    t.ClearAudioFields(1, 1);
    EXPECT_EQ(t.GetAudioFileName(1, 1), "");
    EXPECT_EQ(t.GetAudioAliasName(1, 1), "");
    EXPECT_DOUBLE_EQ(t.GetAudioTrackLength(1, 1), 0.0);
    EXPECT_FALSE(t.GetAudioLooping(1, 1));
    EXPECT_EQ(t.GetAudioFunction(1, 1), 0);
    EXPECT_EQ(t.GetAudioVolume(1, 1), 100);
    t.ClearAudioFields(9, 1); // no such step: nothing
}

TEST(AudioTracks, RefreshKeepsWhatCannotBeDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3");
    TShowTables& t = show.Tables;
    t.AudioDir = dir.path();
    for (const char* name : {"a.mp3", "b.ogg", "bad.mp3"})
        Touch(dir.filePath(name));
    show.Set(1, "AudioFileName", "/quelle/a.mp3");
    show.Set(1, "AudioAliasName", "a.mp3");
    show.Set(1, "AudioTrackLength", SecondsToDateTime(10.0));
    show.Set(2, "AudioFileName_1", "/quelle/b.ogg");
    show.Set(2, "AudioAliasName_1", "b.ogg");
    show.Set(2, "AudioTrackLength_1", SecondsToDateTime(20.0));
    show.Set(2, "AudioTrackLevel_1", -3.0);
    show.Set(3, "AudioFileName", "/quelle/bad.mp3");
    show.Set(3, "AudioAliasName", "bad.mp3");
    show.Set(3, "AudioTrackLength", SecondsToDateTime(30.0));
    show.Set(3, "AudioTrackLevel", -6.0);

    TFakeAudio audio;
    audio.Files["a.mp3"] = {12.5, -1.5};
    audio.Files["b.ogg"] = {20.0004, -3.005}; // within the tolerances: unchanged

    std::vector<QString> progress;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "bad.mp3");
    const TShowTables::TAudioRefresh r = t.UpdateAudioTrackLengthsAndLevels(
        audio, [&](int, int, const QString& text) { progress.push_back(text); });
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(r.Visited, 3);
    // Values are counted, not tracks: both changes are on step 1, its length from 10 to 12.5
    // seconds and its new level. The track on step 2 lies within the tolerances, and bad.mp3 is
    // not in the fake's map, so its old values stay.
    EXPECT_EQ(r.Changed, 2);
    ASSERT_EQ(r.Unreadable.size(), 1);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t.GetAudioTrackLength(1, 0)), 12.5);
    EXPECT_DOUBLE_EQ(t.GetAudioTrackLevel(1, 0), -1.5);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t.GetAudioTrackLength(2, 1)), 20.0);
    EXPECT_DOUBLE_EQ(DateTimeToSeconds(t.GetAudioTrackLength(3, 0)), 30.0); // kept
    EXPECT_DOUBLE_EQ(t.GetAudioTrackLevel(3, 0), -6.0);                     // kept
    // Three tracks give four reports, one more than the files visited.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[0], QString::fromUtf8("Aktualisiere Längen und Pegel der Audio-Tracks ... ( 1 / 3 )"));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].Text.startsWith(QString::fromUtf8("Die soeben geöffnete Datei")));
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
}

TEST(AudioTracks, RefreshWithoutFilesDoesNothing)
{
    TShowFixture show("mags: 0; steps: 1/1");
    TFakeAudio audio;
    ScriptedDialogs dialogs; // no dialog expected
    // Ran tells this case apart from a refresh that visited files and found nothing to change.
    EXPECT_FALSE(show.Tables.UpdateAudioTrackLengthsAndLevels(audio).Ran);
}

TEST(AudioTracks, RemoveNullRowsKeepsTheCurrentStep)
{
    QString steps;
    for (int n = 1; n <= 16; ++n)
        steps += (n == 3 || n == 10 || n == 15) ? QStringLiteral(" -") : QStringLiteral(" 1/%1").arg(n);
    struct TColumns : TShowView {
        void SelectFirstVisibleColumn(TSQLMemTable&) override { ++Selected; }
        int Selected = 0;
    } view;
    const int& selected = view.Selected;
    TShowFixture show("mags: 6; steps:" + steps);
    TShowTables& t = show.Tables;
    // The tables are given the address of view, so view is declared before show and is destroyed
    // after it.
    t.View.Set(&view);
    t.GotoProgStep(10, true, false);
    {
        TTableHandlerBracket bracket(t, nullptr, true);
        t.RemoveNullRows();
    }
    EXPECT_EQ(t.TableTimeline.RecordCount(), 13);
    // The current step 10 is itself a null row, so the next row that stays, 11, becomes current.
    // Rows 3 and 10 before it are gone, which makes it number 9; the check below confirms that
    // this is slide 11.
    EXPECT_EQ(t.GetCurrentProgNo(true), 9);
    EXPECT_EQ(t.GetSlideNoOfProgNo(9), 11);
    EXPECT_EQ(t.GetSlideNoOfProgNo(13), 16);
    // The view is told once for the whole run, not once for each of the three removed rows.
    EXPECT_EQ(selected, 1);

    // Only null rows after the current one: the cursor stays.
    TShowFixture tail("mags: 6; steps: 1/1 - -");
    // Step 2 is a null row and so is step 3, so no row behind the current one is left to move to,
    // and step 1 becomes current.
    tail.Tables.GotoProgStep(2, true, false);
    tail.Tables.RemoveNullRows();
    EXPECT_EQ(tail.Tables.TableTimeline.RecordCount(), 1);
    EXPECT_EQ(tail.Tables.GetCurrentProgNo(true), 1);
}
