// Stored copy names checked before they become paths, and the files a restore may copy from.

#include "app/MediaFileNames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Creates a file of one byte. A failed ASSERT leaves only this helper, not the test that called
// it.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

} // namespace

// Separators of both systems, a drive colon and control characters are refused anywhere in a name,
// but dots only when the name is exactly "." or "..": "..." and "..x" are ordinary names.
// PathInFolder applies the same check itself and answers a refused name with an empty path.
TEST(MediaFileNames, OnlyPlainNamesBecomePaths)
{
    const struct {
        QString Name;
        bool Plain;
    } cases[] = {
        {"../x", false},
        {"..\\x", false},
        {"/abs/x", false},
        {"C:x", false},
        {"a/b", false},
        {"a\\b", false},
        {".", false},
        {"..", false},
        {"", false},
        {QString::fromLatin1("x\0y.mp3", 7), false},
        {"x\ny.mp3", false},
        {QString(QChar(0x7F)) + "x.mp3", false},
        {QString(QChar(0x85)) + "x.mp3", false},  // a control character of the upper half
        {"x/", false},
        {"1234567890.mp3", true},
        {"...", true},
        {"..x", true},
        {".wfd", true},
        {"Ölbild ä.jpg", true},
        {"a b.mp3", true},
    };
    for (const auto& c : cases) {
        // The printable form keeps control characters and NUL visible in a failure message.
        EXPECT_EQ(IsPlainFileName(c.Name), c.Plain) << PrintableFileName(c.Name).toStdString();
        const QString path = PathInFolder(QStringLiteral("/show/Audio"), c.Name);
        EXPECT_EQ(path, c.Plain ? QStringLiteral("/show/Audio/") + c.Name : QString())
            << PrintableFileName(c.Name).toStdString();
    }
    // Without a folder a name would be taken relative to the current folder: no path.
    EXPECT_EQ(PathInFolder(QString(), QStringLiteral("a.mp3")), QString());
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(PathInFolder(QStringLiteral("/show/Audio/"), QStringLiteral("a.mp3")), "/show/Audio/a.mp3");
}

// Only a dot after the last separator, slash or backslash, starts an extension. It is replaced by
// .wfd, and a name without one gets .wfd appended: "/m.d/noext" becomes "/m.d/noext.wfd". A path
// with no file name gives an empty result.
TEST(MediaFileNames, WaveformNamesAndReportTexts)
{
    // The cache lies beside its audio file, whatever dots the folders have.
    const struct {
        const char* Audio;
        const char* Cache;
    } names[] = {
        {"/m/a.mp3", "/m/a.wfd"},
        {"/m/b.mp3/a.mp3", "/m/b.mp3/a.wfd"},
        {"/m/b.mp3s/a.mp3", "/m/b.mp3s/a.wfd"},
        {"/m/a.b.ogg", "/m/a.b.wfd"},
        {"/m/noext", "/m/noext.wfd"},
        {"/m.d/noext", "/m.d/noext.wfd"},
        {"C:\\x\\a.mp3", "C:\\x\\a.wfd"},
        {"C:\\x.y\\noext", "C:\\x.y\\noext.wfd"},
        {"/m/a.", "/m/a.wfd"},
        {"/m/.mp3", "/m/.wfd"},
        {"1234.mp3", "1234.wfd"},
        {"a.b.ogg", "a.b.wfd"},
        {"noext", "noext.wfd"},
        {"", ""},
        {"/m/", ""},
    };
    for (const auto& n : names)
        EXPECT_EQ(WaveFormCacheName(n.Audio), n.Cache) << n.Audio;
    EXPECT_EQ(PrintableFileName("../x"), "\"../x\"");
    // The explicit length keeps the NUL inside the string, where a plain literal would end at it.
    // Control characters are printed as \x and two hex digits.
    EXPECT_EQ(PrintableFileName(QString::fromLatin1("x\0y", 3)), "\"x\\x00y\"");
    EXPECT_EQ(PrintableFileName("a\tb"), "\"a\\x09b\"");
}

// The extension alone is not enough: the path must also lead to an existing regular file. Links
// are followed and judged by their target, so link.mp3 passes while the dangling one and the one
// to a device don't.
TEST(MediaFileNames, RestoreCopiesOnlyFromRegularFilesOfItsKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    for (const char* name : {"song.mp3", "SONG.WAV", "take.aiff", "pic.jpg", "pic.JPEG", "pic.bmp", "notes.txt",
                             "noext", "show.cvl"})
        Touch(root + name);
    QDir().mkpath(root + "folder.mp3");
    // Opening a pipe for reading can block until a writer appears, and /dev/zero never reaches an
    // end, so copying from either could hang a restore.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "pipe.mp3").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", root + "device.mp3"));
    ASSERT_TRUE(QFile::link(root + "song.mp3", root + "link.mp3"));
    ASSERT_TRUE(QFile::link(root + "gone.mp3", root + "dangling.mp3"));

    const struct {
        const char* Name;
        bool Audio, Picture;
    } cases[] = {
        {"song.mp3", true, false},     {"SONG.WAV", true, false},      {"take.aiff", true, false},
        {"pic.jpg", false, true},      {"pic.JPEG", false, true},      {"pic.bmp", false, true},
        {"notes.txt", false, false},   {"noext", false, false},        {"show.cvl", false, false},
        {"folder.mp3", false, false},  {"pipe.mp3", false, false},     {"device.mp3", false, false},
        {"link.mp3", true, false},     {"dangling.mp3", false, false}, {"missing.mp3", false, false},
    };
    // Every file is asked for both kinds, which also shows that audio is not accepted as a picture
    // or the reverse.
    for (const auto& c : cases) {
        EXPECT_EQ(IsMediaSourceFile(root + c.Name, TMediaKind::Audio), c.Audio) << c.Name;
        EXPECT_EQ(IsMediaSourceFile(root + c.Name, TMediaKind::Picture), c.Picture) << c.Name;
    }
    EXPECT_FALSE(IsMediaSourceFile(QString(), TMediaKind::Audio));
    // Only absolute paths: relative ones, and Windows paths, which Linux reads as relative,
    // never depend on the current folder, even when a file of that name lies there.
    Touch(root + "C:\\x\\song.mp3");
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow. The checks in between are EXPECTs, which don't leave the test before that happens.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    // song.mp3 does exist in the current folder here, so only its being relative can make the
    // answer false.
    EXPECT_FALSE(IsMediaSourceFile("song.mp3", TMediaKind::Audio));
    EXPECT_FALSE(IsMediaSourceFile("C:\\x\\song.mp3", TMediaKind::Audio));
    // On Linux a backslash is an ordinary character of a file name, so the same name is accepted
    // once an absolute folder stands before it.
    EXPECT_TRUE(IsMediaSourceFile(root + "C:\\x\\song.mp3", TMediaKind::Audio));
    QDir::setCurrent(current);
    for (const char* ext : {".mp1", ".mp2", ".mp3", ".ogg", ".wav", ".aiff", ".wma"})
        EXPECT_TRUE(HasMediaExtension(QStringLiteral("/a/b") + ext, TMediaKind::Audio)) << ext;
    // The extension has to belong to the last part of the path and to begin with a dot; a folder
    // called a.mp3 or a file called mp3 doesn't count.
    EXPECT_FALSE(HasMediaExtension("/a.mp3/b", TMediaKind::Audio));
    EXPECT_FALSE(HasMediaExtension("/a/mp3", TMediaKind::Audio));
}
