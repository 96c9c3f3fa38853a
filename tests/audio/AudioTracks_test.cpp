/*
 * Checks the player's engine without real sound: tone files are written at run time, a null device
 * plays them only as far as a test advances it, and the results are read from the track's channel
 * record. Tests at a show's steps attach a copy to a step, open the track there, play it and
 * compare the channel with the stored values. Tests of refused files run the same engine from disk
 * or a play list instead. Two recorders stand in for the window: a view that notes what the engine
 * asked of it, and a dialog script whose answer has to be queued before the dialog appears. Events
 * heard and postponed messages reach the test when the event queue is processed, so checks on them
 * come after that.
 */
#include "AudioTestSupport.h"
#include "audio/AudioTracks.h"
#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "common/ShowFixture.h"
#include "model/TimelineSequences.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

// What the engine asked of its window.
class TRecordedPlayerView : public TAudioPlayerView {
public:
    // Set by a test to act as a program mode run; the engine then opens a variable bit rate file
    // without its warning.
    bool ProgramModeRunning = false;
    // Track and state of each call, in order, so a test can see that opening a track shows its
    // looping state exactly once.
    std::vector<std::pair<int, bool>> LoopingShown;
    std::vector<int> Refreshed;
    void ShowLooping(int track, bool on) override { LoopingShown.emplace_back(track, on); }
    void UpdateActionStates(int track) override { Refreshed.push_back(track); }
    bool IsProgramModeRunning() override { return ProgramModeRunning; }
};

// Gives the fields values that differ from their defaults, so that a field Reset misses shows up
// afterwards.
TEST(AudioChannelInfo, ResetGivesEveryFieldItsValueAndKeepsTheLastStepAndPictures)
{
    AudioChannelInfo c;
    // Made-up addresses that are compared but never dereferenced; they tell whether Reset leaves
    // the picture pointers alone.
    QImage* picture = reinterpret_cast<QImage*>(0x10);
    QImage* work = reinterpret_cast<QImage*>(0x20);
    c.Stream = c.EndSync = c.SlideSync = c.NormalizeDsp = c.ShuffleSync = 7;
    c.ShuffleCount = 4;
    c.FileName = c.AliasFileName = c.WaveFormFileName = QStringLiteral("x");
    c.FileSize = 9;
    c.WaveFormFileExists = c.IsMp3 = c.IsWma = c.IsVbr = true;
    c.FileType = 3;
    c.CurrentStep = c.FileStep = 5;
    c.LastExecutedStep = 12;
    c.AudioFunction = 2;
    c.FadeTime = 7;
    c.Volume = 40;
    c.StartPos = c.StopPos = c.Length = c.Level = 3;
    c.Peak = 100;
    // An entry in each list makes it allocated, so the check after Reset proves that the storage
    // is released and not just emptied.
    c.SyncPoints.Append(1.5, 1);
    c.SavedSyncPoints.Append(2.5, 1);
    c.SyncTime = c.WaitStartPos = c.PlayOffset = c.RestartPos = c.LoopLength = 1;
    c.WaitingForSync = c.QuickStart = c.Looping = c.FadingOutToStop = c.PositionsChanged = true;
    c.LoopCount = 3;
    // These three are on by default, so they are switched off here, the opposite of the flags
    // above.
    c.Normalize = c.Scaled = c.SoundOn = false;
    c.WaveFormBitmap = picture;
    c.WaveFormWorkBitmap = work;
    c.BytesPerColumn = 99;
    c.WaveFormReady = c.WaveFormScanStarted = c.Scanning = true;
    c.SavedStartPos = c.SavedStopPos = 2;
    c.FollowsRun = 1;
    c.StepStartPos = c.RunPos = 6;

    c.Reset();

    const AudioChannelInfo fresh;
    // One sum covers several fields: each was set to 7, so a single one left over would make it
    // differ from 0. The position and time sums below work the same way with their positive
    // values.
    EXPECT_EQ(c.Stream + c.EndSync + c.SlideSync + c.NormalizeDsp + c.ShuffleSync, 0u);
    EXPECT_EQ(c.ShuffleCount, 0);
    EXPECT_TRUE(c.FileName.isEmpty() && c.AliasFileName.isEmpty() && c.WaveFormFileName.isEmpty());
    EXPECT_EQ(c.FileSize, 0);
    EXPECT_FALSE(c.WaveFormFileExists || c.IsMp3 || c.IsWma || c.IsVbr);
    EXPECT_EQ(c.FileType, 0);
    EXPECT_EQ(c.CurrentStep + c.FileStep, 0);
    EXPECT_EQ(c.AudioFunction, 0);
    EXPECT_EQ(c.FadeTime, 2.5);
    EXPECT_EQ(c.Volume, 100);
    EXPECT_EQ(c.StartPos + c.StopPos + c.Length + c.Level, 0.0);
    EXPECT_EQ(c.Peak, 0);
    EXPECT_FALSE(c.SyncPoints.IsAllocated());
    EXPECT_FALSE(c.SavedSyncPoints.IsAllocated());
    EXPECT_EQ(c.SyncTime + c.WaitStartPos + c.PlayOffset + c.RestartPos + c.LoopLength, 0.0);
    EXPECT_FALSE(c.WaitingForSync || c.QuickStart || c.Looping || c.FadingOutToStop || c.PositionsChanged);
    EXPECT_EQ(c.LoopCount, 0);
    EXPECT_TRUE(c.Normalize && c.Scaled && c.SoundOn);
    EXPECT_EQ(c.BytesPerColumn, 1u);
    EXPECT_FALSE(c.WaveFormReady || c.WaveFormScanStarted || c.Scanning);
    EXPECT_EQ(c.ScanThread, nullptr);
    EXPECT_EQ(c.SavedStartPos + c.SavedStopPos, 0.0);
    EXPECT_EQ(c.FollowsRun, 0);
    EXPECT_EQ(c.StepStartPos + c.RunPos, 0.0);
    // Kept: an executed function does not run again after the player was shown anew.
    EXPECT_EQ(c.LastExecutedStep, 12);
    EXPECT_EQ(c.WaveFormBitmap, picture);
    EXPECT_EQ(c.WaveFormWorkBitmap, work);
    // A new channel starts at 0, so the 12 found above can only have survived the Reset and is no
    // default.
    EXPECT_EQ(fresh.LastExecutedStep, 0);
}

// Builds the device list without opening an output, so the choice of the device can be checked
// apart from InitOutput, which opens the chosen one at the end.
TEST(AudioTracksDevices, TheStoredDeviceByExactNameElseTheFirst)
{
    TNullTracks null(3, false);
    TAudioTracks& tracks = null.Tracks;
    ASSERT_TRUE(tracks.SoundAvailable);
    ASSERT_EQ(tracks.SoundCards.size(), 3u);
    // Building the list already makes the first device the current one, before any stored name is
    // looked up.
    EXPECT_EQ(tracks.SoundCard, (TSoundCardItem{1, QStringLiteral("Null-Ausgabe 1")}));

    // The name has to match in case as well. The lower-case entry follows the one that selects
    // device 3, so expecting 1 shows that a failed match goes back to the first device and does
    // not keep the previous choice.
    const struct {
        const char* stored;
        int number;
    } cases[] = {{"Null-Ausgabe 2", 2}, {"Null-Ausgabe 3", 3}, {"null-ausgabe 2", 1}, {"Verschwunden", 1}, {"", 1}};
    for (const auto& c : cases) {
        tracks.SelectSoundCard(QString::fromUtf8(c.stored));
        EXPECT_EQ(tracks.SoundCard.Number, c.number) << c.stored;
        EXPECT_EQ(tracks.SoundCard.Name, QStringLiteral("Null-Ausgabe %1").arg(c.number)) << c.stored;
    }
    EXPECT_TRUE(tracks.InitOutput());
    // The last case, the empty name, chose device 1, and this is the one the library was opened
    // on.
    EXPECT_EQ(null.Null.Library.OutputDevice(), 1);
    EXPECT_TRUE(tracks.BassVersionText.startsWith(QStringLiteral("Audio-Version: 1.0.0.0")));
}

// Tells two situations apart: having no device at all is no failure, but a chosen device that
// cannot be opened is.
TEST(AudioTracksDevices, NoDeviceLeavesNoSoundCardAndAFailedOneIsReported)
{
    TNullTracks null(0, false);
    TAudioTracks& tracks = null.Tracks;
    tracks.SelectSoundCard(QStringLiteral("Null-Ausgabe 1"));
    EXPECT_FALSE(tracks.SoundAvailable);
    EXPECT_EQ(tracks.SoundCard, TSoundCardItem());
    EXPECT_TRUE(tracks.InitOutput()); // no output: files are still measured
    EXPECT_EQ(null.Null.Library.OutputDevice(), 0);

    // A card the null device does not offer, as if it had gone since the list was built.
    // InitOutput fails and the message names the card, yet the library stays initialised.
    tracks.SoundCard = TSoundCardItem{4, QStringLiteral("Weg")};
    EXPECT_FALSE(tracks.InitOutput());
    EXPECT_EQ(tracks.InitFailureText(), QStringLiteral("Die Soundkarte \"Weg\" konnte nicht initialisiert werden!"));
    EXPECT_TRUE(null.Null.Library.Initialised());
}

TEST(AudioTracksFiles, TypesLengthsAndLevels)
{
    // The type comes from the extension alone, whatever its case; 0 means a type the player does
    // not take. None of these files exists.
    EXPECT_EQ(TAudioTracks::GetAudioFileType(QStringLiteral("/a/B.MP3")), 3);
    EXPECT_EQ(TAudioTracks::GetAudioFileType(QStringLiteral("/a/b.mp4")), 0);
    EXPECT_EQ(TAudioTracks::GetAudioFileType(QStringLiteral("C:\\x\\b.Wma")), 7);

    TAudioFiles files;
    TNullLibrary null(TNullAudioDevice::TOptions{}, false); // measuring needs no output
    TAudioTracks tracks(null.Library);
    // 441000 frames at 44100 Hz are 10 s. The engine reports a tenth of a second less, hence 9.9
    // below, and a peak of 0.5 gives 20 * log10(0.5) = -6.02 dB.
    const QString tenSeconds = files.Exact(QStringLiteral("ten"), 1, 441000, Sine(440, 0.5));
    const QString silence = files.Exact(QStringLiteral("silence"), 2, 44100, Constant({0.0f}));
    const QString broken = files.Path(QStringLiteral("broken.mp3"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    EXPECT_NEAR(tracks.GetAudioFileLength(tenSeconds), 9.9, 1e-9);
    EXPECT_NEAR(tracks.GetAudioFileLevel(tenSeconds), -6.02, 0.05);
    // Silence has no finite level in dB and is reported as 0, the same number an unreadable file
    // gets two lines below.
    EXPECT_EQ(tracks.GetAudioFileLevel(silence), 0.0);
    EXPECT_EQ(tracks.GetAudioFileLength(broken), 0.0);
    EXPECT_EQ(tracks.GetAudioFileLevel(broken), 0.0);
    EXPECT_EQ(tracks.GetAudioFileLength(files.Path(QStringLiteral("missing.wav"))), 0.0);

    // The show's media work gets no value for a file that cannot be measured.
    TAudioTracksFileInfo info(tracks, nullptr);
    // Here the two cases of 0 part: the broken file yields no value at all, while the silent one
    // yields a real 0. A caller can therefore keep its stored values for the broken file.
    EXPECT_FALSE(info.GetAudioFileLength(broken).has_value());
    EXPECT_FALSE(info.GetAudioFileLevel(broken).has_value());
    EXPECT_EQ(info.GetAudioFileLevel(silence), 0.0);
    EXPECT_NEAR(*info.GetAudioFileLength(tenSeconds), 9.9, 1e-9);

    // MPEG audio: the measured length is the decoded one, within the codec's delay.
    const QString mp3 = files.Write(QStringLiteral("tone"), {TFixtureFormat::Mp3, 2, 44100, 441000, Sine(440, 0.5)});
    EXPECT_NEAR(tracks.GetAudioFileLength(mp3), 9.9, 0.06);
    EXPECT_NEAR(tracks.GetAudioFileLevel(mp3), -6.0, 0.6); // lossy coding moves the peak a little
}

// A show whose Audio folder holds the copies the steps name.
class TAudioTracksAtSteps : public ::testing::Test {
protected:
    // Points the show's Audio folder at the temporary one before anything is opened, since the
    // engine resolves a step's alias against that folder.
    TAudioTracksAtSteps() : Show("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6"), Null(TNullAudioDevice::TOptions{}), Tracks(Null.Library)
    {
        Show.Tables.AudioDir = AudioDir.path();
        Tracks.Tables = &Show.Tables;
        Tracks.View.Set(&View);
    }
    // Members are destroyed in reverse order, so the view goes before the engine; it has to be
    // taken out of the engine while both still exist.
    ~TAudioTracksAtSteps() override { Tracks.View.Unset(&View); }

    // A copy in the Audio folder attached to step n of the track, with stored length and level.
    QString Attach(int n, int track, const QString& alias, double seconds, double db)
    {
        // Adds the track to the field's name: track 1 uses names such as AudioFunction_1.
        auto field = [&](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
        Show.Set(n, field("AudioFileName"), QString(QStringLiteral("C:\\Musik\\") + alias));
        Show.Set(n, field("AudioAliasName"), alias);
        Show.Set(n, field("AudioFunction"), QStringLiteral("1"));
        Show.Set(n, field("AudioTrackLength"), SecondsToDateTime(seconds));
        Show.Set(n, field("AudioTrackLevel"), db);
        return AudioDir.filePath(alias);
    }
    QString Tone(const QString& alias, double seconds, float amplitude = 0.5f)
    {
        const QString path = AudioDir.filePath(alias);
        EXPECT_TRUE(WriteAudioFixture(path, {TFixtureFormat::WavFloat, 1, 44100, std::int64_t(seconds * 44100), Sine(440, amplitude)}));
        return path;
    }

    QTemporaryDir AudioDir;
    TShowFixture Show;
    TNullLibrary Null;
    TAudioTracks Tracks;
    TRecordedPlayerView View;
    ScriptedDialogs Dialogs;
};

// Step 2 carries the file and the track is opened at step 3, so the engine has to search backwards
// for the file and forwards for the sync points that belong to it.
TEST_F(TAudioTracksAtSteps, OpensTheFileOfAnEarlierStepWithItsStoredValuesAndSyncPoints)
{
    // The file lasts 3 s but 2.5 s is stored for it, so the checks can tell which of the two
    // lengths was taken.
    Tone(QStringLiteral("a.wav"), 3.0);
    Attach(2, 0, QStringLiteral("a.wav"), 2.5, -4.0);
    Show.Set(2, "AudioStartPos", SecondsToDateTime(0.5));
    Show.Set(2, "AudioLooping", true);
    Show.Set(3, "AudioSyncPoint", SecondsToDateTime(1.0));
    Show.Set(4, "AudioSyncPoint", SecondsToDateTime(1.5));
    Show.Set(4, "AudioFunction", QStringLiteral("2")); // ends the track: its own sync point counts
    Show.Set(5, "AudioSyncPoint", SecondsToDateTime(2.0));

    std::vector<int> heard; // the sync points that reached the run engine
    Tracks.OnSyncPoint = [&heard](int track) { heard.push_back(track); };
    ASSERT_TRUE(Tracks.OpenTrackAtStep(3, 0));
    const AudioChannelInfo& c = Tracks.Channels[0];
    EXPECT_EQ(c.CurrentStep, 3);
    EXPECT_EQ(c.FileStep, 2);
    EXPECT_EQ(c.FileName, QStringLiteral("C:\\Musik\\a.wav"));
    EXPECT_EQ(c.AliasFileName, AudioDir.filePath(QStringLiteral("a.wav")));
    EXPECT_EQ(c.FileType, aftWav);
    EXPECT_NE(c.Stream, 0u);
    EXPECT_NEAR(c.Length, 2.5, 1e-6); // stored, not the stream's 2.9
    EXPECT_EQ(c.Level, -4.0);
    EXPECT_NEAR(c.StartPos, 0.5, 1e-6);
    EXPECT_NEAR(c.StopPos, 2.5, 1e-6); // a stop position of 0 is the track's length
    // From the start at 0.5 s to the stop at 2.5 s.
    EXPECT_NEAR(c.LoopLength, 2.0, 1e-6);
    // Steps 3 and 4 contribute 1.0 and 1.5. The 2.0 of step 5 is left out because the track has
    // ended at step 4. The list counts from 1.
    ASSERT_EQ(c.SyncPoints.Count(), 2);
    EXPECT_NEAR(c.SyncPoints[1], 1.0, 1e-6);
    EXPECT_NEAR(c.SyncPoints[2], 1.5, 1e-6);
    EXPECT_NE(c.NormalizeDsp, 0u);
    EXPECT_TRUE(c.Looping);
    EXPECT_EQ(View.LoopingShown, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_TRUE(Tracks.IsTrackLoaded(0));
    // Index 3 asks whether any track is loaded; the playing and paused queries take it in the same
    // way.
    EXPECT_TRUE(Tracks.IsTrackLoaded(3));
    EXPECT_FALSE(Tracks.IsTrackLoaded(1));
    EXPECT_EQ(View.Refreshed.back(), 0);

    // The syncs fire as the track is heard.
    Tracks.ChannelPlay(0);
    // 52920 frames are 1.2 s: past the sync point at 1.0 s, short of the one at 1.5 s. The half
    // second after it reaches 1.7 s and adds the second event.
    Null.Advance(44100 * 12 / 10);
    EXPECT_EQ(heard, std::vector<int>{0});
    Null.Advance(44100 / 2);
    EXPECT_EQ(heard, (std::vector<int>{0, 0}));

    // A stored stop position counts; opening again replaces the stream.
    Show.Set(2, "AudioStopPos", SecondsToDateTime(2.0));
    // Copied because c refers to the live channel and shows the new stream after the next call.
    const TAudioHandle old = c.Stream;
    ASSERT_TRUE(Tracks.OpenTrackAtStep(2, 0));
    EXPECT_NE(c.Stream, old);
    EXPECT_EQ(Null.Library.State(old), asStopped);
    EXPECT_NEAR(c.StopPos, 2.0, 1e-6);
    // Opening only prepares a track; it stays silent until ChannelPlay, even if the stream it
    // replaced was playing.
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
}

// Each case first loads a good file and then opens a step whose file cannot be used, so the failed
// open has something to close. Unlike a refused file from disk, a refused step leaves the track
// empty.
TEST_F(TAudioTracksAtSteps, AStepWithoutAPlayableFileClosesTheTrack)
{
    Tone(QStringLiteral("a.wav"), 1.0);
    Attach(1, 1, QStringLiteral("a.wav"), 0.9, -6.0);
    ASSERT_TRUE(Tracks.OpenTrackAtStep(1, 1));

    // The copy of a refused name is never looked for, whatever lies in the folder.
    const struct {
        // Each alias fails for a reason of its own: a type the player does not take, a path
        // leading out of the folder, no name, a missing file, and a file of an accepted type
        // without audio in it.
        const char* alias;
        bool createFile;
    } cases[] = {{"b.mp4", true}, {"..\\x.mp3", false}, {"", false}, {"gone.wav", false}, {"junk.wav", true}};
    for (const auto& k : cases) {
        // Without this end the search back from step 5 could still meet the file of step 1, which
        // plays.
        Show.Set(3, "AudioFunction_1", QStringLiteral("2")); // the first file ends before step 4
        const QString alias = QString::fromUtf8(k.alias);
        Attach(4, 1, alias, 1.0, 0.0);
        if (k.createFile) {
            QFile f(AudioDir.filePath(alias));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(2000, 'x'));
        }
        // Looks only at the aliases no file was created for; the other two do lie in the folder.
        EXPECT_FALSE(Show.Tables.AudioAliasFileExists(alias) && !k.createFile) << k.alias;
        ASSERT_TRUE(Tracks.OpenTrackAtStep(1, 1)) << k.alias;
        EXPECT_FALSE(Tracks.OpenTrackAtStep(5, 1)) << k.alias;
        const AudioChannelInfo& c = Tracks.Channels[1];
        EXPECT_EQ(c.Stream, 0u) << k.alias;
        EXPECT_EQ(c.Length, 0.0) << k.alias;
        EXPECT_TRUE(c.FileName.isEmpty()) << k.alias;
        EXPECT_FALSE(Tracks.IsTrackLoaded(1)) << k.alias;
    }
    EXPECT_FALSE(Show.Tables.AudioAliasFileExists(QStringLiteral("..\\x.mp3")));
    EXPECT_FALSE(Show.Tables.AudioAliasFileExists(QString()));
    EXPECT_TRUE(Show.Tables.AudioAliasPath(QStringLiteral("../x.mp3")).isEmpty());
}

// Makes the variable rate file by patching a constant rate one, then opens it twice: outside a run
// with one dialog, inside a run with none.
TEST_F(TAudioTracksAtSteps, AVariableBitRateMp3WarnsOutsideAProgramModeRun)
{
    // A LAME file of constant rate carries an "Info" header; as "Xing" it says variable rate.
    const QString path = AudioDir.filePath(QStringLiteral("v.mp3"));
    ASSERT_TRUE(WriteAudioFixture(path, {TFixtureFormat::Mp3, 1, 44100, 44100, Sine(440, 0.5)}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype info = bytes.indexOf("Info");
    ASSERT_GE(info, 0);
    // Both marks are four bytes long, so the offsets behind them and the file's size stay the
    // same.
    bytes.replace(info, 4, "Xing");
    // Its LAME tag says variable rate too.
    qsizetype tag = bytes.indexOf("LAME", info);
    // The tag counts only within 200 bytes of the header, so a chance match in the audio data is
    // not patched. If it does not carry the first name, the second is tried.
    if (tag < 0 || tag > info + 200)
        tag = bytes.indexOf("Lavc", info);
    if (tag >= 0 && tag < info + 200)
        bytes[tag + 9] = char((bytes[tag + 9] & 0xF0) | 4);
    // Reading left the position at the end of the file; without going back the patched bytes would
    // be appended instead of replacing the old ones.
    f.seek(0);
    f.write(bytes);
    f.close();
    Attach(1, 0, QStringLiteral("v.mp3"), 0.9, -6.0);

    Dialogs.Answer(mrOk, QStringLiteral("MP3-Datei mit variabler Bit-Rate"));
    ASSERT_TRUE(Tracks.OpenTrackAtStep(1, 0));
    EXPECT_TRUE(Tracks.Channels[0].IsVbr);
    EXPECT_TRUE(Tracks.Channels[0].IsMp3);
    EXPECT_EQ(Dialogs.Shown().size(), 1u);

    View.ProgramModeRunning = true;
    // The flag is still set, but no second dialog is added, so a running show is not held up by a
    // message.
    ASSERT_TRUE(Tracks.OpenTrackAtStep(1, 0));
    EXPECT_TRUE(Tracks.Channels[0].IsVbr);
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
}

TEST_F(TAudioTracksAtSteps, PauseResumeAndTheNormalisingFilter)
{
    // A sine at half scale (-6 dB) plays at full scale with the filter, at half without it.
    Tone(QStringLiteral("half.wav"), 2.0, 0.5f);
    // The stored level is the true one, -6.02 dB. Raising that to full scale takes a factor of 2,
    // so the peak of 0.5 comes out as 1.0.
    Attach(1, 0, QStringLiteral("half.wav"), 1.9, 20.0 * std::log10(0.5));
    ASSERT_TRUE(Tracks.OpenTrackAtStep(1, 0));
    // Has to be on before the track plays, since the peak is taken from the samples kept from here
    // on.
    Null.Device.KeepOutput(true);
    Tracks.ChannelPlay(0);
    Null.Advance(22050);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_TRUE(Tracks.IsTrackPlaying(3));
    Tracks.ChannelPause(0);
    EXPECT_TRUE(Tracks.IsTrackPaused(0));
    EXPECT_TRUE(Tracks.IsTrackPaused(3));
    EXPECT_FALSE(Tracks.IsTrackPlaying(3));
    Tracks.ChannelPlay(0); // resumes where it stood
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    Null.Advance(4410);
    std::vector<float> out = Null.Device.KeptOutput();
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 1.0f, 0.01f);

    Tracks.Channels[0].Normalize = false;
    // Changing the flag alone does not touch a stream that is already open; this call takes the
    // filter off it while it plays on.
    Tracks.InstallNormalizeDsp(0);
    EXPECT_EQ(Tracks.Channels[0].NormalizeDsp, 0u);
    // Off and on again drops the samples kept so far. Otherwise the full-scale ones from before
    // would still set the peak.
    Null.Device.KeepOutput(false);
    Null.Device.KeepOutput(true);
    Null.Advance(4410);
    out = Null.Device.KeptOutput();
    peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);

    Tracks.CloseAudioFile(0);
    EXPECT_FALSE(Tracks.IsTrackLoaded(3));
    EXPECT_FALSE(Tracks.IsTrackPlaying(3));
}

TEST(AudioTracksFiles, TheRefreshOfAnOlderShowMeasuresWithoutOutputAndKeepsWhatItCannotRead)
{
    // No output device, but the library is opened, which is enough to decode and measure.
    TNullTracks null(0);
    TAudioTracksFileInfo info(null.Tracks, nullptr);

    QTemporaryDir audio;
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    show.Tables.AudioDir = audio.path();
    ASSERT_TRUE(WriteAudioFixture(audio.filePath("a.wav"), {TFixtureFormat::WavFloat, 1, 44100, 88200, Sine(440, 0.5)}));
    QFile junk(audio.filePath("b.ogg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(3000, 'x'));
    junk.close();
    const char* aliases[] = {"a.wav", "b.ogg"};
    for (int n = 1; n <= 2; ++n) {
        show.Set(n, "AudioFileName_1", QStringLiteral("C:\\Musik\\x"));
        show.Set(n, "AudioAliasName_1", QString::fromLatin1(aliases[n - 1]));
        show.Set(n, "AudioTrackLength_1", SecondsToDateTime(5.0));
        show.Set(n, "AudioTrackLevel_1", -1.0);
    }

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("b.ogg"));
    // Both steps count as visited, including the one whose file could not be read. The first gets
    // 2 s less a tenth, the second keeps the values stored above.
    EXPECT_EQ(show.Tables.UpdateAudioTrackLengthsAndLevels(info).Visited, 2);
    EXPECT_NEAR(DateTimeToSeconds(show.Tables.GetAudioTrackLength(1, 1)), 1.9, 1e-6);
    EXPECT_NEAR(show.Tables.GetAudioTrackLevel(1, 1), -6.02, 0.05);
    EXPECT_NEAR(DateTimeToSeconds(show.Tables.GetAudioTrackLength(2, 1)), 5.0, 1e-6);
    EXPECT_EQ(show.Tables.GetAudioTrackLevel(2, 1), -1.0);
}

// Random bytes under an audio file's name: no decoder finds sound in them.
QString WriteNoise(const QString& path, int bytes = 8192)
{
    // A fixed seed gives the same bytes on every run, so the result cannot change by chance.
    std::mt19937 generator(130);
    QByteArray noise(bytes, '\0');
    for (char& b : noise)
        b = char(generator());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(noise) == bytes);
    return path;
}

// The player's engine on a null device whose play list names files it cannot play.
class TAudioTracksRefusing : public ::testing::Test {
protected:
    // Hands the engine the paths a test puts in the list; an index beyond its end gives an empty
    // path instead of failing.
    class TPlayListView : public TRecordedPlayerView {
    public:
        QStringList PlayList;
        QString PlayListPath(int index) override { return PlayList.value(index); }
    };

    TAudioTracksRefusing() : Null(1) { Tracks.View.Set(&View); }
    ~TAudioTracksRefusing() override { Tracks.View.Unset(&View); }

    TNullTracks Null;
    // Refers into Null and therefore has to be declared after it.
    TAudioTracks& Tracks = Null.Tracks;
    TPlayListView View;
    TAudioFiles Files;
    ScriptedDialogs Dialogs;
};

// A file that cannot be played, from disk or from the play list: the message names it and says
// why once the window thread is back in its loop, and the track is as it was, a file of its own
// (with its stream, place and start) or none.
TEST_F(TAudioTracksRefusing, AFileThatCannotBePlayedIsToldAndLeavesTheTrackAsItWas)
{
    const QString tone = Files.Exact(QStringLiteral("Ton"), 1, 44100 * 2, Sine(440, 0.5));
    ASSERT_TRUE(Tracks.OpenFileFromDisk(tone, 0));
    AudioChannelInfo& c = Tracks.Channels[0];
    // A start and a position that opening a file would not give, so the checks in the loop notice
    // if a refused file replaced the track or reopened the old one.
    c.StartPos = 0.25;
    Tracks.SetPosition(0, 0.5);
    const TAudioHandle stream = c.Stream;

    const QString locked = Files.Exact(QStringLiteral("gesperrt"), 1, 44100, Sine(440, 0.5));
    // Takes away the right to read, so this file fails before its content, a good tone, matters.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // One file for each reason. The short one has 4410 frames, exactly 0.1 s, which still counts
    // as too short.
    const struct {
        QString Path;
        QString Reason;
    } cases[] = {
        {WriteNoise(Files.Path(QStringLiteral("Rauschen.mp3"))),
         QString::fromUtf8("Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, Ogg Vorbis, WAV, "
                           "AIFF oder WMA.")},
        {Files.Exact(QStringLiteral("kurz"), 1, 4410, Sine(440, 0.5)),
         QString::fromUtf8("Die Audio-Daten sind nicht länger als 0,1 Sekunden.")},
        {locked, QStringLiteral("Die Datei kann nicht gelesen werden.")},
    };
    TFilePermissionsApply permissions;
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.Path.toStdString());
        // The script's list grows through the whole loop, so each round counts from where it
        // started.
        const std::size_t before = Dialogs.Shown().size();
        const QString text = UnplayableAudioFileText(bad.Path, bad.Reason);
        EXPECT_EQ(text, QStringLiteral("Die Audio-Datei \"") + bad.Path +
                            QStringLiteral("\" kann nicht abgespielt werden!\nUrsache: ") + bad.Reason);

        // Queued ahead of the call although the dialog only opens in processEvents below, where
        // the postponed message is delivered.
        Dialogs.Answer(mrOk, text);
        EXPECT_FALSE(Tracks.OpenFileFromDisk(bad.Path, 0));
        EXPECT_EQ(Dialogs.Shown().size(), before) << "told once the work is done";
        QCoreApplication::processEvents();
        // Has to stop the test if no dialog came, because back() on an empty list is undefined.
        ASSERT_EQ(Dialogs.Shown().size(), before + 1);
        EXPECT_EQ(Dialogs.Shown().back().Text, text);
        EXPECT_EQ(Dialogs.Shown().back().Type, mtError);
        EXPECT_EQ(c.FileName, tone);
        EXPECT_EQ(c.Stream, stream);
        EXPECT_NEAR(c.Length, 1.9, 1e-6);
        EXPECT_EQ(c.StartPos, 0.25);
        EXPECT_NEAR(Tracks.GetPosition(0), 0.5, 1e-6);
        EXPECT_TRUE(Tracks.IsTrackLoaded(0));

        // The play list's entry into the empty track.
        View.PlayList = QStringList{bad.Path};
        Dialogs.Answer(mrOk, text);
        // Entry 0 of the play list goes into track 1, which has never held a file, so here a
        // refusal has to leave the channel empty.
        EXPECT_FALSE(Tracks.OpenPlayListEntry(0, 1));
        QCoreApplication::processEvents();
        EXPECT_EQ(Dialogs.Shown().size(), before + 2);
        EXPECT_TRUE(Tracks.Channels[1].FileName.isEmpty());
        EXPECT_EQ(Tracks.Channels[1].Stream, 0u);
        EXPECT_FALSE(Tracks.IsTrackLoaded(1));
    }
    // A playable file still takes the track's place.
    const QString other = Files.Exact(QStringLiteral("anders"), 2, 44100, Sine(220, 0.5));
    // The opposite of the loop: success replaces the stream and drops the start of 0.25 s that
    // belonged to the old file.
    EXPECT_TRUE(Tracks.OpenFileFromDisk(other, 0));
    EXPECT_EQ(c.FileName, other);
    EXPECT_NE(c.Stream, stream);
    EXPECT_EQ(c.StartPos, 0.0);
    View.PlayList = QStringList{tone};
    EXPECT_TRUE(Tracks.OpenPlayListEntry(0, 1));
    EXPECT_TRUE(Tracks.IsTrackLoaded(1));
}

} // namespace
