// Shows are outside input: the copy names they store never reach outside the show's media
// folder. Every media pass is run over shows holding hostile names, once directly and once
// through opening a show that the test builds and packs in a sandbox folder.

#include "ShowDocumentFixture.h"
#include "app/MediaFileNames.h"
#include "files/ShowContainer.h"
#include "files/ShowNames.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <functional>
#include <sys/stat.h>

namespace {

constexpr int Steps = 12;
const QString Description = QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12");

const QString NulName = QString::fromLatin1("x\0y.mp3", 7);

// A picture file a restore can convert: 30 x 20 pixels.
QByteArray SmallJpeg()
{
    QImage image(30, 20, QImage::Format_RGB888);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

// Decoding stands in for the audio player; it only notes what it was asked to read.
class TRecordingAudio : public TAudioFileInfo {
public:
    QStringList Asked;
    std::optional<double> GetAudioFileLength(const QString& file) override
    {
        Asked << file;
        return 10.0;
    }
    std::optional<double> GetAudioFileLevel(const QString& file) override
    {
        Asked << file;
        return -1.0;
    }
};

// A document fixture whose sandbox holds files a hostile show would reach: a neighbouring show,
// neighbouring audio, files above the show folder and in a short outside folder (absolute names
// must fit the 15 characters of the name fields), and originals of every kind a restore meets.
class TSandbox : public TDocumentFixture {
public:
    TSandbox()
    {
        EXPECT_TRUE(Outside.isValid());
        EXPECT_LE(Out("x").size(), 15);
        WriteBytes(Path("Other.cvl"), "neighbouring show");
        WriteBytes(Path("y.mp3"), "neighbouring audio");
        WriteBytes(Root + "x", "above the shows");
        WriteBytes(Out("x"), "outside");
        WriteBytes(Source("song.mp3"), "song");
        WriteBytes(Source("pic.jpg"), SmallJpeg());
        WriteBytes(Source("notes.txt"), "private notes");
        QDir().mkpath(Source("folder.mp3"));
        EXPECT_EQ(mkfifo(QFile::encodeName(Source("pipe.mp3")).constData(), 0600), 0);
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Source("device.mp3")));
    }

    QString Out(const QString& name) const { return Outside.path() + u'/' + name; }
    QString Source(const QString& name) const { return Root + QStringLiteral("src/") + name; }

    // Every entry of the sandbox, one line each with its bytes (folders, links and special files
    // as markers), leaving out the show's own working files and its media folder.
    std::string Snapshot(const QString& document) const
    {
        const TPartFileNames parts = PartFileNames(document);
        const QString media = TShowFiles::MediaBase(document);
        const QStringList own{document,        document + ".bak", document + ".zip", parts.Description,
                              parts.Magazine,  parts.Slide,       parts.Timeline,
                              ShowLockPath(document), QFileInfo(document).absolutePath() + "/.hidden"};
        QStringList entries;
        for (const QString& root : {Dir.path(), Outside.path()}) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (own.contains(path) || path == media || path.startsWith(media + u'/'))
                    continue;
                const QFileInfo info = it.fileInfo();
                entries << path + QStringLiteral(" = ") +
                               (info.isSymLink() ? "-> " + info.symLinkTarget()
                                : info.isDir()   ? QStringLiteral("<folder>")
                                : info.isFile()  ? QString::fromUtf8(ReadBytes(path).toHex())
                                                 : QStringLiteral("<special>"));
            }
        }
        entries.sort();
        return entries.join(u'\n').toStdString();
    }

    // The one report of refused names, or "" when there is none; more than one fails.
    std::string RefusedReport() const
    {
        const QStringList found = Reports.filter(QStringLiteral("Ungültige Datei-Namen"));
        EXPECT_LE(found.size(), 1) << Reports.join("\n----\n").toStdString();
        return found.isEmpty() ? std::string() : found.first().toStdString();
    }

    QTemporaryDir Outside{QStringLiteral("/tmp/cvXXXXXX")};
    // The media reports the window was shown, title and lines.
    QStringList& Reports = View.MediaReports;
    TRecordingAudio Audio;
};

// Builds the show in a fixture of its own, writes it to `document` with the given table
// version and packs it with its media folder into one archive, as a show arrives from elsewhere.
void WriteShow(const QString& document, int version, const std::function<void(TDocumentFixture&)>& build)
{
    TDocumentFixture maker;
    maker.Show.Build(Description);
    maker.State.SetDocumentFileName(document);
    maker.Files.CreateMediaDirs(document);
    maker.Files.SetMediaDirs(document);
    build(maker);
    maker.State.SetDocumentOpen(true);
    ASSERT_TRUE(maker.Doc.FileSaveExecute());
    if (version != 8) {
        QByteArray bytes = ReadBytes(document);
        ASSERT_EQ(bytes.count("TableTimelineSave_V08"), 1);
        bytes.replace(QByteArray("TableTimelineSave_V08"), QByteArray("TableTimelineSave_V0").append(QByteArray::number(version)));
        WriteBytes(document, bytes);
    }
    ASSERT_TRUE(maker.Files.PackDocument(document, true));
    ASSERT_TRUE(RenameFileReplacing(document + ".zip", document));
    maker.Files.RemoveMediaDirs(document);
    // A show from elsewhere comes without the maker's working files.
    const TPartFileNames parts = PartFileNames(document);
    for (const QString& part : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline})
        QFile::remove(part);
    maker.State.SetDocumentOpen(false);
}

QString PictureAlias(TShowTables& t, int slot)
{
    TSQLMemTable& s = t.TableSlideHidden;
    for (s.First(); !s.Eof(); s.Next())
        if (s.FieldByName(QStringLiteral("MagNo")).AsInteger() == 1 && s.FieldByName(QStringLiteral("SlideNo")).AsInteger() == slot)
            return s.FieldByName(QStringLiteral("PictureAliasName")).AsString();
    return QStringLiteral("<no slot>");
}

} // namespace

// ---- the passes run directly over a show holding every hostile name ----------------------------

TEST(ShowMediaNames, EveryPassLeavesHostileNamesAlone)
{
    TSandbox f;
    const QString doc = f.Path(QStringLiteral("Alps.cvl"));
    const QStringList hostile{"../../Other.cvl", "..\\..\\x", f.Out("x"), "C:x", "a/b", "a\\b",
                              ".", "..", NulName, "../x"};
    f.Show.Build(Description);
    f.State.SetDocumentFileName(doc);
    f.Files.CreateMediaDirs(doc);
    f.Files.SetMediaDirs(doc);
    for (int i = 0; i < hostile.size(); ++i) {
        f.Show.SetSlot(1, i + 1, QStringLiteral("PictureAliasName"), hostile[i]);
        f.Show.SetSlot(1, i + 1, QStringLiteral("PictureFileName"), f.Source("pic.jpg"));
        f.Show.Set(i + 1, i % 2 ? QStringLiteral("AudioAliasName_1") : QStringLiteral("AudioAliasName"), hostile[i]);
        f.Show.Set(i + 1, i % 2 ? QStringLiteral("AudioFileName_1") : QStringLiteral("AudioFileName"), f.Source("song.mp3"));
    }
    const auto before = f.Snapshot(doc);

    f.Doc.DeleteUnusedPictureFiles();
    f.Doc.DeleteUnusedAudioFiles();
    f.Doc.RestorePictureFiles();
    f.Doc.RestoreAudioFiles();
    f.Doc.ImportAliasPictures();
    EXPECT_EQ(f.Doc.MissingPictureCount, hostile.size());
    EXPECT_EQ(f.Doc.MissingAudioCount, hostile.size());
    EXPECT_EQ(f.Doc.RefusedFileNames.join(u'|').toStdString(), hostile.join(u'|').toStdString());
    EXPECT_TRUE(f.Reports.isEmpty()) << f.Reports.join("\n").toStdString();  // refused names are no missing files
    for (int i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(PictureAlias(f.Show.Tables, i + 1), hostile[i]) << i;  // import keeps them
        EXPECT_TRUE(f.Show.Tables.GetSlidePicture(TSlidePos(1, i + 1)).isEmpty()) << i;
    }

    TRecordingAudio audio;
    EXPECT_FALSE(f.Show.Tables.AudioAliasFileExists(QStringLiteral("../../Other.cvl")));
    EXPECT_FALSE(f.Show.Tables.AudioAliasFileExists(f.Out("x")));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Die Längen und Pegel"));
    const TShowTables::TAudioRefresh refresh = f.Show.Tables.UpdateAudioTrackLengthsAndLevels(audio);
    EXPECT_EQ(refresh.Visited, 0);
    EXPECT_TRUE(audio.Asked.isEmpty()) << audio.Asked.join(", ").toStdString();

    f.Doc.DeleteAliasPictures();
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(PictureAlias(f.Show.Tables, i + 1), hostile[i]) << i;  // a missing copy: kept, never deleted
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(f.Show.Tables.GetAudioAliasName(i + 1, i % 2), hostile[i]) << i;  // audio names stay

    EXPECT_EQ(f.Snapshot(doc), before);
    // The media folder gained nothing either: the backslash names are plain files on Linux.
    EXPECT_EQ(TDocumentFixture::Listing(f.Files.AudioDir), QStringList());
    EXPECT_EQ(TDocumentFixture::Listing(f.Files.PicturesDir), QStringList());
    EXPECT_EQ(TDocumentFixture::Listing(f.Files.MediaDir), (QStringList{"Audio/", "Pictures/"}));

    f.Doc.ReportRefusedFileNames();
    ASSERT_EQ(f.Reports.size(), 1);
    const QString expected = QString::fromUtf8("Fehler: ungültige Datei-Namen\nUngültige Datei-Namen in der Dia-Show: "
                                               "\"../../Other.cvl\", \"..\\..\\x\", \"") +
                             f.Out("x") + "\", \"C:x\", \"a/b\", \"a\\b\", \".\", \"..\", \"x\\x00y.mp3\", \"../x\"";
    EXPECT_EQ(f.Reports[0].toStdString(), expected.toStdString());
    EXPECT_TRUE(f.Doc.RefusedFileNames.isEmpty());
    f.Doc.ReportRefusedFileNames();  // nothing left to tell
    EXPECT_EQ(f.Reports.size(), 1);
}

// The clean-up keeps exactly the cache file each named copy has under the one name rule.
TEST(ShowMediaNames, TheAudioCleanUpKeepsTheCachesOfNamedCopies)
{
    TSandbox f;
    const QString doc = f.Path(QStringLiteral("Alps.cvl"));
    f.Show.Build(Description);
    f.State.SetDocumentFileName(doc);
    f.Files.CreateMediaDirs(doc);
    f.Files.SetMediaDirs(doc);
    const QStringList named{"1.mp3", "a.b.ogg", "noext", "..wav"};
    for (int i = 0; i < named.size(); ++i)
        f.Show.Set(i + 1, i % 2 ? QStringLiteral("AudioAliasName_1") : QStringLiteral("AudioAliasName"), named[i]);
    for (const char* name : {"1.mp3", "1.wfd", "1.mp3.wfd", "a.b.ogg", "a.b.wfd", "a.wfd", "noext", "noext.wfd",
                             "..wav", "..wfd", ".wfd", "stray.wfd"})
        WriteBytes(QDir(f.Files.AudioDir).filePath(name), name);

    f.Doc.DeleteUnusedAudioFiles();
    // Dot files stay whatever their names.
    EXPECT_EQ(TDocumentFixture::Listing(f.Files.AudioDir),
              (QStringList{"..wav", "..wfd", ".wfd", "1.mp3", "1.wfd", "a.b.ogg", "a.b.wfd", "noext", "noext.wfd"}));
    EXPECT_TRUE(f.Doc.RefusedFileNames.isEmpty());
}

// ---- one open per pass, on a packed show from the sandbox --------------------------------------

namespace {

struct TOpenCase {
    const char* Pass;
    int Version;  // table version the show is written with
    // Fills the show; returns the names it expects to be refused, in the order they are met.
    std::function<QStringList(TSandbox& s, TDocumentFixture& maker)> Build;
    // Checks the opened show.
    std::function<void(TSandbox& s)> Check;
    // The dialogs the open shows.
    QStringList Dialogs;
};

void SetSlots(TDocumentFixture& m, const QStringList& aliases, const QStringList& originals)
{
    for (int i = 0; i < aliases.size(); ++i) {
        m.Show.SetSlot(1, i + 1, QStringLiteral("PictureAliasName"), aliases[i]);
        m.Show.SetSlot(1, i + 1, QStringLiteral("PictureFileName"), originals[i]);
    }
}

void SetSteps(TDocumentFixture& m, const QStringList& aliases, const QStringList& originals)
{
    for (int i = 0; i < aliases.size(); ++i) {
        const int track = i % 2;
        m.Show.Set(i + 1, TShowTables::AudioFieldName(QStringLiteral("AudioAliasName"), track), aliases[i]);
        m.Show.Set(i + 1, TShowTables::AudioFieldName(QStringLiteral("AudioFileName"), track), originals[i]);
        m.Show.Set(i + 1, TShowTables::AudioFieldName(QStringLiteral("AudioFunction"), track), QStringLiteral("1"));
    }
}

QStringList Repeat(const QString& s, qsizetype n) { return QStringList(n, s); }

const QString ConvertedDialog = QStringLiteral("in das neue\nFormat konvertiert");

const std::vector<TOpenCase>& OpenCases()
{
    static const std::vector<TOpenCase> cases = {
        // (A NUL cannot travel in a table file, whose texts end at it: only the direct run
        // above meets one.)
        {"DeleteAliasPictures", 8,
         [](TSandbox& s, TDocumentFixture& m) {
             const QStringList names{"../../Other.cvl", s.Out("x"), "../../../x", "..\\..\\Other", ".", "..", "C:x"};
             SetSlots(m, names, Repeat(QString(), names.size()));
             return names;
         },
         [](TSandbox& s) {
             // A refused name counts as a missing copy: the slot keeps it.
             const QStringList names{"../../Other.cvl", s.Out("x"), "../../../x", "..\\..\\Other", ".", "..", "C:x"};
             for (int slot = 1; slot <= 7; ++slot)
                 EXPECT_EQ(PictureAlias(s.Show.Tables, slot), names[slot - 1]) << slot;
             EXPECT_EQ(s.Doc.MissingPictureCount, 0);
         },
         {}},
        {"DeleteUnusedPictureFiles", 2,
         [](TSandbox& s, TDocumentFixture& m) {
             WriteBytes(QDir(m.Files.PicturesDir).filePath("stray.jpg"), "no slot names it");
             const QStringList names{"../stray.jpg", "a/b", "a\\b", s.Out("x")};
             SetSlots(m, names, Repeat(s.Source("pic.jpg"), names.size()));
             return names;
         },
         [](TSandbox& s) {
             EXPECT_FALSE(QFileInfo::exists(QDir(s.Files.PicturesDir).filePath("stray.jpg")));
             EXPECT_EQ(s.Doc.MissingPictureCount, 4);
         },
         {ConvertedDialog}},
        {"RestorePictureFiles", 2,
         [](TSandbox& s, TDocumentFixture& m) {
             // Refused names that a restore would create outside; then ordinary names whose
             // originals are good, of the wrong kind, a folder, a FIFO or a device.
             SetSlots(m, {"../../new.jpg", s.Out("n"), "../../../n.jpg", "p.jpg", "q.jpg", "r.jpg", "t.jpg", "u.jpg"},
                      {s.Source("pic.jpg"), s.Source("pic.jpg"), s.Source("pic.jpg"), s.Source("pic.jpg"),
                       s.Source("notes.txt"), s.Source("folder.mp3"), s.Source("pipe.mp3"), s.Source("device.mp3")});
             return QStringList{"../../new.jpg", s.Out("n"), "../../../n.jpg"};
         },
         [](TSandbox& s) {
             EXPECT_EQ(s.Doc.MissingPictureCount, 3 + 4);
             // Restored in its stored form, imported.
             EXPECT_EQ(QImage::fromData(s.Show.Tables.GetSlidePicture(TSlidePos(1, 4)), "jpeg").size(), QSize(360, 240));
             const QStringList missing = s.Reports.filter(QStringLiteral("vermisste Bild-Dateien"));
             ASSERT_EQ(missing.size(), 1);
             for (const char* name : {"notes.txt", "folder.mp3", "pipe.mp3", "device.mp3"})
                 EXPECT_TRUE(missing[0].contains(s.Source(name))) << name;
             EXPECT_FALSE(missing[0].contains(QStringLiteral("new.jpg")));
         },
         {ConvertedDialog}},
        {"ImportAliasPictures", 2,
         [](TSandbox& s, TDocumentFixture& m) {
             // An old alias copy is a JPEG of any size; the import stores it in its box.
             QImage old(300, 400, QImage::Format_RGB888);
             old.fill(Qt::darkCyan);
             old.save(QDir(m.Files.PicturesDir).filePath("ok.jpg"), "JPG");
             const QStringList names{"../../Other.cvl", s.Out("x"), "../../../x", "ok.jpg"};
             SetSlots(m, names, Repeat(QString(), names.size()));
             return names.mid(0, 3);
         },
         [](TSandbox& s) {
             for (int slot = 1; slot <= 3; ++slot)
                 EXPECT_TRUE(s.Show.Tables.GetSlidePicture(TSlidePos(1, slot)).isEmpty()) << slot;
             EXPECT_EQ(QImage::fromData(s.Show.Tables.GetSlidePicture(TSlidePos(1, 4)), "jpeg").size(), QSize(240, 360));
             EXPECT_EQ(PictureAlias(s.Show.Tables, 4), QString());
             for (int slot = 1; slot <= 3; ++slot)
                 EXPECT_FALSE(PictureAlias(s.Show.Tables, slot).isEmpty()) << slot;
             EXPECT_FALSE(QFileInfo::exists(QDir(s.Files.PicturesDir).filePath("ok.jpg")));
         },
         {ConvertedDialog}},
        {"DeleteUnusedAudioFiles", 8,
         [](TSandbox& s, TDocumentFixture& m) {
             WriteBytes(QDir(m.Files.AudioDir).filePath("1.mp3"), "kept copy");
             WriteBytes(QDir(m.Files.AudioDir).filePath("1.wfd"), "kept waveform");
             WriteBytes(QDir(m.Files.AudioDir).filePath("stray.ogg"), "no step names it");
             const QStringList names{"../../y.mp3", s.Out("x"), "../../../x", "1.mp3"};
             SetSteps(m, names, Repeat(QString(), names.size()));
             return names.mid(0, 3);
         },
         [](TSandbox& s) {
             EXPECT_EQ(TDocumentFixture::Listing(s.Files.AudioDir), (QStringList{"1.mp3", "1.wfd"}));
             EXPECT_EQ(s.Show.Tables.GetAudioAliasName(1, 0), "../../y.mp3");  // the name stays
         },
         {}},
        {"RestoreAudioFiles", 8,
         [](TSandbox& s, TDocumentFixture& m) {
             SetSteps(m,
                      {"../../x.txt", s.Out("n"), "../../Other.cvl", "..\\..\\x.txt", "2.mp3", "3.mp3", "4.mp3",
                       "5.mp3", "6.mp3"},
                      {s.Source("song.mp3"), s.Source("song.mp3"), s.Source("song.mp3"), s.Source("song.mp3"),
                       s.Source("song.mp3"), s.Source("notes.txt"), s.Source("folder.mp3"), s.Source("pipe.mp3"),
                       s.Source("device.mp3")});
             return QStringList{"../../x.txt", s.Out("n"), "../../Other.cvl", "..\\..\\x.txt"};
         },
         [](TSandbox& s) {
             EXPECT_EQ(s.Doc.MissingAudioCount, 4 + 4);
             EXPECT_EQ(TDocumentFixture::Listing(s.Files.AudioDir), (QStringList{"2.mp3"}));
             EXPECT_EQ(ReadBytes(QDir(s.Files.AudioDir).filePath("2.mp3")), QByteArray("song"));
             const QStringList missing = s.Reports.filter(QStringLiteral("vermisste Audio-Dateien"));
             ASSERT_EQ(missing.size(), 1);
             for (const char* name : {"notes.txt", "folder.mp3", "pipe.mp3", "device.mp3"})
                 EXPECT_TRUE(missing[0].contains(s.Source(name))) << name;
         },
         {}},
        {"UpdateAudioTrackLengthsAndLevels", 5,
         [](TSandbox& s, TDocumentFixture& m) {
             WriteBytes(QDir(m.Files.AudioDir).filePath("7.mp3"), "copy");
             SetSteps(m, {"../../y.mp3", s.Out("x"), "7.mp3"},
                      {s.Source("song.mp3"), s.Source("song.mp3"), s.Source("song.mp3")});
             return QStringList{"../../y.mp3", s.Out("x")};
         },
         [](TSandbox& s) {
             EXPECT_EQ(s.Audio.Asked, (QStringList{QDir(s.Files.AudioDir).filePath("7.mp3"),
                                                   QDir(s.Files.AudioDir).filePath("7.mp3")}));
         },
         {QStringLiteral("Längen und Pegel der Audio-Tracks wurden korrigiert")}},
    };
    return cases;
}

} // namespace

TEST(ShowMediaNames, OpeningAHostileShowTouchesNothingOutsideItsMediaFolder)
{
    for (const TOpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.Pass);
        TSandbox s;
        const QString doc = s.Path(QStringLiteral("Alps.cvl"));
        QStringList refused;
        WriteShow(doc, c.Version, [&](TDocumentFixture& maker) { refused = c.Build(s, maker); });
        s.Doc.AudioFileInfo = &s.Audio;
        const auto before = s.Snapshot(doc);

        s.State.SetDocumentFileName(doc);
        {
            ScriptedDialogs dialogs;
            for (const QString& text : c.Dialogs)
                dialogs.Answer(mrOk, text);
            ASSERT_TRUE(s.Doc.FileOpenExecute());
        }
        EXPECT_TRUE(s.State.DocumentOpen());
        EXPECT_EQ(s.Show.Tables.TableTimelineHidden.RecordCount(), Steps);
        EXPECT_EQ(s.Snapshot(doc), before);

        // One report names every refused entry.
        QStringList printable;
        for (const QString& name : refused)
            printable << PrintableFileName(name);
        const QString expected = QString::fromUtf8("Fehler: ungültige Datei-Namen\n") +
                                 TShowDocument::RefusedFileNamesText + printable.join(QStringLiteral(", "));
        EXPECT_EQ(s.RefusedReport(), expected.toStdString());
        c.Check(s);

        // Closing runs the audio passes once more, and packs the show again.
        s.Reports.clear();
        {
            ScriptedDialogs dialogs;
            if (s.State.DocumentModified())
                dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            s.Doc.FileCloseExecute();
        }
        EXPECT_FALSE(s.State.DocumentOpen());
        EXPECT_EQ(s.Snapshot(doc), before);
        EXPECT_EQ(s.RefusedReport(), "");
    }
}
