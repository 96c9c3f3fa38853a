// Opening a show of table version 5 measures its audio copies anew through the player's engine,
// also on a machine without an output device; a copy that cannot be decoded keeps its stored
// length and level.

#include "AudioTestSupport.h"
#include "audio/AudioTracks.h"
#include "files/FileCopy.h"
#include "files/ShowDocumentFixture.h"
#include "model/TimelineSequences.h"

namespace {

TEST(AudioTracksOlderShow, OpeningAVersion5ShowRewritesItsAudioLengthsAndLevels)
{
    TNullTracks null(0);
    ASSERT_FALSE(null.Tracks.SoundAvailable);
    TAudioTracksFileInfo info(null.Tracks, nullptr);

    TDocumentFixture maker;
    const QString doc = maker.Path(QStringLiteral("Alps.cvl"));
    maker.Show.Build(QStringLiteral("mags: 0; steps: 1/1 1/2"));
    maker.State.SetDocumentFileName(doc);
    maker.Files.CreateMediaDirs(doc);
    maker.Files.SetMediaDirs(doc);
    ASSERT_TRUE(WriteAudioFixture(QDir(maker.Files.AudioDir).filePath("a.wav"),
                                  {TFixtureFormat::WavFloat, 2, 44100, 132300, Sine(440, 0.25)}));
    WriteBytes(QDir(maker.Files.AudioDir).filePath("b.ogg"), QByteArray(3000, 'x'));
    const char* aliases[] = {"a.wav", "b.ogg"};
    for (int n = 1; n <= 2; ++n) {
        maker.Show.Set(n, QStringLiteral("AudioFileName"), QString(maker.Root + QStringLiteral("gone/") + aliases[n - 1]));
        maker.Show.Set(n, QStringLiteral("AudioAliasName"), QString::fromLatin1(aliases[n - 1]));
        maker.Show.Set(n, QStringLiteral("AudioTrackLength"), SecondsToDateTime(5.0));
        maker.Show.Set(n, QStringLiteral("AudioTrackLevel"), -1.0);
    }
    maker.State.SetDocumentOpen(true);
    ASSERT_TRUE(maker.Doc.FileSaveExecute());
    QByteArray bytes = ReadBytes(doc);
    ASSERT_EQ(bytes.count("TableTimelineSave_V08"), 1);
    bytes.replace(QByteArray("TableTimelineSave_V08"), QByteArray("TableTimelineSave_V05"));
    WriteBytes(doc, bytes);
    ASSERT_TRUE(maker.Files.PackDocument(doc, true));
    ASSERT_TRUE(RenameFileReplacing(doc + ".zip", doc));
    maker.Files.RemoveMediaDirs(doc);
    // A closed show comes without the maker's working files (the parts still hold version 8).
    const TPartFileNames parts = PartFileNames(doc);
    for (const QString& part : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline})
        QFile::remove(part);
    maker.State.SetDocumentOpen(false);

    TDocumentFixture f;
    f.Doc.AudioFileInfo = &info;
    f.State.SetDocumentFileName(doc);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("b.ogg"));  // the refresh names what it could not read
        ASSERT_TRUE(f.Doc.FileOpenExecute());
    }
    TShowTables& t = f.Show.Tables;
    EXPECT_NEAR(DateTimeToSeconds(t.GetAudioTrackLength(1, 0)), 2.9, 1e-6);
    EXPECT_NEAR(t.GetAudioTrackLevel(1, 0), -12.04, 0.05);
    EXPECT_NEAR(DateTimeToSeconds(t.GetAudioTrackLength(2, 0)), 5.0, 1e-6);
    EXPECT_EQ(t.GetAudioTrackLevel(2, 0), 0.0); // version 5 stores no level
}

} // namespace
