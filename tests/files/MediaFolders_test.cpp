// The media folder of an open show: copies no record names are cleaned out, missing copies are
// made again from their sources with their waveforms, lengths and levels and a report, and new
// audio copies get names of their own.

#include "ShowDocumentFixture.h"
#include "app/MediaFileNames.h"
#include "common/DialogScript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

constexpr double Day = 86400.0;

// The audio engine of the tests: lengths and levels by file name, a waveform cache written as a
// marker, calls recorded.
class TFakeAudio : public TAudioFileInfo {
public:
    std::optional<double> GetAudioFileLength(const QString& file) override
    {
        Lengths << QFileInfo(file).fileName();
        return Length;
    }
    std::optional<double> GetAudioFileLevel(const QString& file) override { return Level; }
    std::optional<double> CreateWaveFormFile(const QString& file, int batch, int total) override
    {
        WaveForms << QStringLiteral("%1 %2/%3").arg(QFileInfo(file).fileName()).arg(batch).arg(total);
        WriteBytes(WaveFormCacheName(file), "waveform");
        return Level;
    }
    double Length = 59.9, Level = -3.5;
    QStringList Lengths, WaveForms;
};

// A document open in the fixture: its media folder exists, the show has `description`.
struct TOpenShow : TDocumentFixture {
    explicit TOpenShow(const QString& description = QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4"))
    {
        Show.Build(description);
        Document = Path(QStringLiteral("Alps.cvl"));
        State.SetDocumentFileName(Document);
        Files.CreateMediaDirs(Document);
        Files.SetMediaDirs(Document);
        State.SetDocumentOpen(true);
        Doc.AudioFileInfo = &Audio;
    }
    QString AudioCopy(const QString& name) const { return QDir(Files.AudioDir).filePath(name); }
    QString Source(const QString& name) const { return Root + QStringLiteral("Musik/") + name; }
    // Step n names a copy on the track, made from the source (which need not exist).
    void StepAudio(int n, int track, const QString& alias, const QString& source)
    {
        Show.Set(n, TShowTables::AudioFieldName("AudioAliasName", track), alias);
        Show.Set(n, TShowTables::AudioFieldName("AudioFileName", track), source);
        Show.Set(n, TShowTables::AudioFieldName("AudioFunction", track), QStringLiteral("1"));
    }
    QVariant Step(int n, const QString& field)
    {
        return Show.Tables.TableTimelineHidden.Lookup(QStringLiteral("ProgNo"), n, field);
    }
    QString Document;
    TFakeAudio Audio;
};

} // namespace

TEST(MediaFolders, TheCleanUpKeepsWhatTheShowNamesAndWhatIsNoPlainFile)
{
    TOpenShow f;
    f.Show.Set(2, "AudioAliasName_1", "1700000001.mp3");  // named by track 2 only
    f.Show.Set(3, "AudioAliasName", "1700000006.mp3");    // named, but its copy is gone
    f.Show.SetSlot(1, 1, "PictureAliasName", "p1.jpg");
    const struct {
        const char* Name;
        bool Stays;
    } audio[] = {
        {"1700000001.mp3", true},  {"1700000001.wfd", true},   // a kept copy and its waveform
        {"1700000002.wfd", false},                             // a waveform whose copy is gone
        {"1700000006.wfd", false},                             // ... though a step names the copy
        {"1700000003.ogg", false}, {"notes.txt", false},       // copies no step names
        {".1700000004.mp3", true}, {".wfd", true},             // dot files
    }, pictures[] = {
        {"p1.jpg", true}, {"p2.jpg", false}, {"P3.JPG", false}, {".p4.jpg", true}, {"p5.png", true},
    };
    for (const auto& a : audio)
        WriteBytes(f.AudioCopy(a.Name), a.Name);
    for (const auto& p : pictures)
        WriteBytes(QDir(f.Files.PicturesDir).filePath(p.Name), p.Name);
    // Folders and links stay whatever their names.
    QDir().mkpath(f.AudioCopy("1700000005.mp3"));
    ASSERT_TRUE(QFile::link(f.AudioCopy("notes.txt"), f.AudioCopy("link.mp3")));
    QDir().mkpath(QDir(f.Files.PicturesDir).filePath("folder.jpg"));

    f.Doc.DeleteUnusedAudioFiles();
    f.Doc.DeleteUnusedPictureFiles();
    for (const auto& a : audio)
        EXPECT_EQ(QFileInfo::exists(f.AudioCopy(a.Name)), a.Stays) << a.Name;
    for (const auto& p : pictures)
        EXPECT_EQ(QFileInfo::exists(QDir(f.Files.PicturesDir).filePath(p.Name)), p.Stays) << p.Name;
    EXPECT_TRUE(QFileInfo(f.AudioCopy("1700000005.mp3")).isDir());
    EXPECT_TRUE(QFileInfo(f.AudioCopy("link.mp3")).isSymLink());
    EXPECT_TRUE(QFileInfo(QDir(f.Files.PicturesDir).filePath("folder.jpg")).isDir());
}

TEST(MediaFolders, AMissingCopyIsMadeAgainWithItsWaveformLengthAndLevel)
{
    TOpenShow f;
    WriteBytes(f.Source("Song.mp3"), "the song's bytes");
    WriteBytes(f.Source("Intro.ogg"), "the intro");
    f.StepAudio(1, 0, "1700000001.mp3", f.Source("Song.mp3"));      // deleted behind our back
    f.StepAudio(2, 1, "1700000002.mp3", f.Source("Gone.mp3"));      // its source is gone too
    f.StepAudio(3, 1, "1700000003.ogg", f.Source("Intro.ogg"));     // present without its waveform
    f.StepAudio(4, 0, "1700000001.mp3", f.Source("Song.mp3"));      // shares step 1's copy
    WriteBytes(f.AudioCopy("1700000003.ogg"), "the intro");
    WriteBytes(f.AudioCopy("1700000001.wfd"), "the waveform of the deleted copy");

    // As an opening does: the clean-up, then the restore.
    ScriptedDialogs none;
    f.Doc.DeleteUnusedAudioFiles();
    EXPECT_TRUE(f.Doc.RestoreAudioFiles());
    EXPECT_EQ(ReadBytes(f.AudioCopy("1700000001.mp3")), QByteArray("the song's bytes"));
    EXPECT_TRUE(QFileInfo(f.AudioCopy("1700000001.mp3")).permissions() & QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(f.AudioCopy("1700000002.mp3")));
    // Each copy without a waveform gets one, numbered in the pass out of the show's files.
    EXPECT_EQ(f.Audio.WaveForms, (QStringList{"1700000001.mp3 1/4", "1700000003.ogg 2/4"}));
    for (int n : {1, 3}) {
        const QString suffix = n == 3 ? "_1" : "";
        EXPECT_NEAR(f.Step(n, "AudioTrackLength" + suffix).toDouble() * Day, 59.9, 1e-6) << n;
        EXPECT_DOUBLE_EQ(f.Step(n, "AudioTrackLevel" + suffix).toDouble(), -3.5) << n;
    }
    EXPECT_FALSE(f.Step(4, "AudioTrackLength").isValid());  // the shared copy had its waveform by then
    EXPECT_EQ(f.Doc.RestoredAudioCount, 1);
    EXPECT_EQ(f.Doc.MissingAudioCount, 1);

    ASSERT_EQ(f.View.MediaReports.size(), 2);
    EXPECT_EQ(f.View.MediaReports[0].toStdString(),
              QString("Hinweis: restaurierte Audio-Dateien\nFolgende Audio-Datei(en) wurde(n) restauriert:\n\n1: " +
                      f.Source("Song.mp3") + "\n")
                  .toStdString());
    EXPECT_EQ(f.View.MediaReports[1].toStdString(),
              QString("Fehler: vermisste Audio-Dateien\nFolgende Audio-Datei(en) konnte(n) nicht gefunden werden:\n\n1: " +
                      f.Source("Gone.mp3") + "\n\nBitte stellen Sie sicher, dass die Datei(en) vorhanden sind (ist)!")
                  .toStdString());
    EXPECT_EQ(f.View.MediaKinds, (QList<int>{2, 1}));
    EXPECT_EQ(f.View.MediaModal, (QList<bool>{false, false}));

    // While the show is being closed the reports are modal; a second pass finds all in place
    // but the lost source.
    f.State.SetClosing(true);
    EXPECT_TRUE(f.Doc.RestoreAudioFiles());
    EXPECT_EQ(f.Doc.RestoredAudioCount, 0);
    EXPECT_EQ(f.Doc.MissingAudioCount, 1);
    EXPECT_EQ(f.View.MediaModal, (QList<bool>{false, false, true}));
    EXPECT_EQ(f.Audio.WaveForms.size(), 2);
}

TEST(MediaFolders, OnlyTracksWithAudioFilesAreRestored)
{
    // Track 2 names a copy but no step has an audio file there: the pass looks at track 1 only.
    for (const bool track2HasFile : {false, true}) {
        TOpenShow f;
        WriteBytes(f.Source("Song.mp3"), "song");
        f.StepAudio(1, 0, "1700000001.mp3", f.Source("Song.mp3"));
        f.Show.Set(2, "AudioAliasName_1", "1700000002.mp3");
        if (track2HasFile)
            f.Show.Set(2, "AudioFileName_1", f.Source("Other.mp3"));
        ScriptedDialogs none;
        EXPECT_TRUE(f.Doc.RestoreAudioFiles());
        EXPECT_EQ(f.Doc.RestoredAudioCount, 1) << track2HasFile;
        EXPECT_EQ(f.Doc.MissingAudioCount, track2HasFile ? 1 : 0);
    }
    // Without any audio file no track is looked at.
    TOpenShow f;
    f.Show.Set(1, "AudioAliasName", "1700000001.mp3");
    EXPECT_TRUE(f.Doc.RestoreAudioFiles());
    EXPECT_EQ(f.Doc.MissingAudioCount, 0);
    EXPECT_TRUE(f.View.MediaReports.isEmpty());
}

TEST(MediaFolders, ExcludedMediaFilesAreNeitherRestoredNorCounted)
{
    TOpenShow f;
    WriteBytes(f.Source("Song.mp3"), "song");
    f.StepAudio(1, 0, "1700000001.mp3", f.Source("Song.mp3"));
    f.Show.SetSlot(1, 1, "PictureAliasName", "p1.jpg");
    f.Show.SetSlot(1, 1, "PictureFileName", f.Source("p1.jpg"));
    f.Doc.RestoredAudioCount = 3, f.Doc.MissingAudioCount = 4;
    f.Doc.RestoredPictureCount = 5, f.Doc.MissingPictureCount = 6;
    f.Options.ExcludeMediaFiles = true;
    EXPECT_FALSE(f.Doc.RestoreAudioFiles());
    EXPECT_FALSE(f.Doc.RestorePictureFiles());
    EXPECT_FALSE(QFileInfo::exists(f.AudioCopy("1700000001.mp3")));
    EXPECT_EQ(f.Doc.RestoredAudioCount, 3);
    EXPECT_EQ(f.Doc.MissingAudioCount, 4);
    EXPECT_EQ(f.Doc.RestoredPictureCount, 5);
    EXPECT_EQ(f.Doc.MissingPictureCount, 6);
    EXPECT_TRUE(f.Audio.WaveForms.isEmpty());
    EXPECT_TRUE(f.View.MediaReports.isEmpty());
}

TEST(MediaFolders, PictureCopiesComeBackInTheirStoredForm)
{
    TOpenShow f("mags: 6; steps: 1/1");
    QImage picture(400, 200, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    QDir().mkpath(f.Source(""));
    ASSERT_TRUE(picture.save(f.Source("wide.bmp"), "bmp"));
    WriteBytes(f.Source("broken.jpg"), "no JPEG");
    const QStringList aliases{"p1.jpg", "p2.jpg", "p3.jpg"};
    const QStringList sources{f.Source("wide.bmp"), f.Source("broken.jpg"), "C:\\Bilder\\p3.jpg"};
    for (int i = 0; i < 3; ++i) {
        f.Show.SetSlot(1, i + 1, "PictureAliasName", aliases[i]);
        f.Show.SetSlot(1, i + 1, "PictureFileName", sources[i]);
    }
    ScriptedDialogs none;
    EXPECT_TRUE(f.Doc.RestorePictureFiles());
    const QImage copy(QDir(f.Files.PicturesDir).filePath("p1.jpg"), "jpeg");
    EXPECT_EQ(copy.size(), QSize(360, 240));
    EXPECT_EQ(f.Doc.RestoredPictureCount, 1);
    EXPECT_EQ(f.Doc.MissingPictureCount, 2);  // undecodable, and a Windows path
    ASSERT_EQ(f.View.MediaReports.size(), 2);
    EXPECT_TRUE(f.View.MediaReports[0].startsWith("Hinweis: restaurierte Bild-Dateien\nFolgende Bild-Datei(en) "
                                                  "wurde(n) restauriert:\n\n1: " + f.Source("wide.bmp")));
    EXPECT_TRUE(f.View.MediaReports[1].contains("\n2: C:\\Bilder\\p3.jpg\n"));

    EXPECT_EQ(f.Doc.GetPictureAliasPath(1, 1), QDir(f.Files.PicturesDir).filePath("p1.jpg"));
    EXPECT_EQ(f.Doc.GetPictureAliasPath(1, 4), QString());  // no alias
    f.Show.SetSlot(1, 4, "PictureAliasName", "../p.jpg");
    EXPECT_EQ(f.Doc.GetPictureAliasPath(1, 4), QString());  // refused
}

TEST(MediaFolders, NewAudioCopiesGetNamesOfTheirOwn)
{
    TOpenShow f;
    TManualClock clock;
    const qint64 start = 1700000000;
    f.Doc.AliasClock = &clock;
    f.Doc.EpochSeconds = [&] {
        return start + std::chrono::duration_cast<std::chrono::seconds>(clock.Elapsed()).count();
    };
    const QString first = f.Doc.NewAudioAliasName("/m/Song.MP3");
    EXPECT_EQ(first, "1700000000.mp3");
    EXPECT_EQ(f.Doc.NewAudioAliasName("/m/Song.MP3"), first);  // nothing holds the name yet
    WriteBytes(f.AudioCopy(first), "copy");
    // Within the same second the next name waits for the next second.
    EXPECT_EQ(f.Doc.NewAudioAliasName("/m/b.wav"), "1700000000.wav");  // another name
    const QString second = f.Doc.NewAudioAliasName("/m/other.mp3");
    EXPECT_EQ(second, "1700000001.mp3");
    EXPECT_GE(clock.Elapsed(), std::chrono::seconds(1));
    EXPECT_LT(clock.Elapsed(), std::chrono::milliseconds(1100));
    // A name a step keeps is taken too, though its copy is missing.
    f.Show.Set(3, "AudioAliasName_1", "1700000001.ogg");
    EXPECT_EQ(f.Doc.NewAudioAliasName("/m/c.ogg"), "1700000002.ogg");
    EXPECT_EQ(f.Doc.NewAudioAliasName("/m/noext"), "1700000002");
    EXPECT_TRUE(IsPlainFileName(f.Doc.NewAudioAliasName("/m/x.y/z")));
}

TEST(MediaFolders, AnOpeningTakesBackTheCheckOnlyForMediaOfThisShow)
{
    // A checked show (its last step is a null row) whose audio copy and its source are gone: the
    // opening takes the check back. With media files excluded nothing is restored, and the count
    // an earlier show left says nothing about this one.
    for (const bool exclude : {false, true}) {
        TDocumentFixture f;
        const QString doc = f.Path("Alps.cvl");
        {
            TDocumentFixture maker;
            maker.Show.Build("mags: 6; steps: 1/1 1/2 -");
            maker.State.SetDocumentFileName(doc);
            maker.Files.CreateMediaDirs(doc);
            maker.Files.SetMediaDirs(doc);
            maker.Show.Set(1, "AudioAliasName", "1700000001.mp3");
            maker.Show.Set(1, "AudioFileName", QString(maker.Root + "gone.mp3"));
            maker.State.SetDocumentOpen(true);
            ASSERT_TRUE(maker.Doc.FileSaveExecute());
            ASSERT_TRUE(maker.Files.PackDocument(doc, true));
            ASSERT_TRUE(RenameFileReplacing(doc + ".zip", doc));
            maker.Files.RemoveMediaDirs(doc);
            maker.State.SetDocumentOpen(false);
            QFile::remove(doc + ".bak");
        }
        f.Options.ExcludeMediaFiles = exclude;
        f.Doc.MissingAudioCount = 7;  // from an earlier show
        f.State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        if (!exclude)
            dialogs.Answer(mrOk, "Der Timeline-Check wird aufgrund fehlender");
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.State.TimelineCheckDone(), exclude) << exclude;
        EXPECT_EQ(f.Doc.MissingAudioCount, exclude ? 7 : 1) << exclude;
        EXPECT_EQ(f.View.MediaReports.size(), exclude ? 0 : 1) << exclude;
    }
}

// The picture copies of an older show go into the slots in their stored form; a missing copy, a
// refused name or a link keeps its slot's alias and nothing outside the folder is read or removed.
TEST(MediaFolders, AliasPicturesAreConvertedIntoTheirSlots)
{
    for (const bool import : {true, false}) {
        SCOPED_TRACE(import ? "import" : "delete");
        TOpenShow f;
        const QDir pictures(f.Files.PicturesDir);
        QImage tall(300, 600, QImage::Format_RGB888), wide(900, 300, QImage::Format_RGB888);
        tall.fill(Qt::darkRed);
        wide.fill(Qt::darkBlue);
        ASSERT_TRUE(tall.save(pictures.filePath("a1.jpg"), "JPG"));
        ASSERT_TRUE(wide.save(pictures.filePath("a2.jpg"), "JPG"));
        const QString outside = f.Path(QStringLiteral("outside.jpg"));
        ASSERT_TRUE(wide.save(outside, "JPG"));
        ASSERT_TRUE(QFile::link(outside, pictures.filePath("link.jpg")));
        const QStringList aliases{"a1.jpg", "a2.jpg", "gone.jpg", "../outside.jpg", "link.jpg"};
        for (int i = 0; i < aliases.size(); ++i)
            f.Show.SetSlot(1, i + 1, "PictureAliasName", aliases[i]);

        ScriptedDialogs none;
        import ? f.Doc.ImportAliasPictures() : f.Doc.DeleteAliasPictures();

        TShowTables& t = f.Show.Tables;
        const QSize sizes[] = {QSize(240, 360), QSize(360, 240)};
        for (int slot : {1, 2}) {
            EXPECT_EQ(t.GetPictureAliasName(1, slot), QString()) << slot;
            EXPECT_FALSE(QFileInfo::exists(pictures.filePath(aliases[slot - 1]))) << slot;
            const QImage stored = QImage::fromData(t.GetSlidePicture(TSlidePos(1, slot)), "jpeg");
            EXPECT_EQ(stored.size(), import ? sizes[slot - 1] : QSize(0, 0)) << slot;
        }
        for (int slot : {3, 4, 5}) {
            EXPECT_EQ(t.GetPictureAliasName(1, slot), aliases[slot - 1]) << slot;
            EXPECT_FALSE(t.HasPicture(TSlidePos(1, slot))) << slot;
        }
        EXPECT_TRUE(QFileInfo(outside).isFile());
        EXPECT_TRUE(QFileInfo(pictures.filePath("link.jpg")).isSymLink());
        EXPECT_EQ(f.Doc.RefusedFileNames, QStringList{"../outside.jpg"});
    }
}
