// showfiles_fuzz_seeds DIR: writes seed inputs for the show-file fuzzers into DIR/container and
// DIR/archive: containers with and without table files, and small show archives.

#include "files/ShowContainer.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray Container(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d)
{
    return FormatContainerHeader({a.size(), b.size(), c.size(), d.size()}) + a + b + c + d;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: showfiles_fuzz_seeds DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir + "/container");
    QDir().mkpath(dir + "/archive");
    Write(dir + "/container/v8", Container("Beschreibung", "ACS1 TableMagazineSave_V08", "ACS1 TableSlideSave_V08",
                                           "ACS1 TableTimelineSave_V08 rows"));
    Write(dir + "/container/v5", Container("", "ACS1 m", "ACS1 s", "ACS1 TableTimelineSave_V05"));
    Write(dir + "/container/legacy", Container("d", "....Alps.mg.db....", "sl", "tl"));
    Write(dir + "/container/short", FormatContainerHeader({10, 9999, 5, 1}) + "ACS1");

    QTemporaryDir work;
    Write(work.filePath("Alps.cvl"), Container("", "ACS1", "ACS1", "ACS1 TableTimelineSave_V08"));
    QDir().mkpath(work.filePath("Alps/Audio"));
    Write(work.filePath("Alps/Audio/1.mp3"), QByteArray(300, 'a'));
    UpdateZip(dir + "/archive/show.zip", {}, {{"Alps.cvl", work.filePath("Alps.cvl")}, {"Alps/Audio/1.mp3", work.filePath("Alps/Audio/1.mp3")}});
    UpdateZip(dir + "/archive/evil.zip", {}, {{"../x", work.filePath("Alps.cvl")}, {"Berg/Audio/2.mp3", work.filePath("Alps/Audio/1.mp3")}});
    return 0;
}
