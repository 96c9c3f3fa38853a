// showfiles_fuzz_seeds DIR: writes seed inputs for the show-file fuzzers into DIR/container and
// DIR/archive: containers with and without table files, and small show archives.

#include "../SeedFiles.h"
#include "files/ShowContainer.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

QByteArray Container(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d)
{
    return FormatContainerHeader({a.size(), b.size(), c.size(), d.size()}) + a + b + c + d;
}

} // namespace

int main(int argc, char** argv)
{
    const QString dir = SeedFolder(argc, argv, "showfiles_fuzz_seeds");
    if (dir.isEmpty())
        return 2;
    QDir().mkpath(dir + "/container");
    QDir().mkpath(dir + "/archive");
    WriteSeed(dir + "/container/v8", Container("Beschreibung", "ACS1 TableMagazineSave_V08", "ACS1 TableSlideSave_V08",
                                               "ACS1 TableTimelineSave_V08 rows"));
    WriteSeed(dir + "/container/v5", Container("", "ACS1 m", "ACS1 s", "ACS1 TableTimelineSave_V05"));
    WriteSeed(dir + "/container/legacy", Container("d", "....Alps.mg.db....", "sl", "tl"));
    WriteSeed(dir + "/container/short", FormatContainerHeader({10, 9999, 5, 1}) + "ACS1");

    QTemporaryDir work;
    WriteSeed(work.filePath("Alps.cvl"), Container("", "ACS1", "ACS1", "ACS1 TableTimelineSave_V08"));
    QDir().mkpath(work.filePath("Alps/Audio"));
    WriteSeed(work.filePath("Alps/Audio/1.mp3"), QByteArray(300, 'a'));
    UpdateZip(dir + "/archive/show.zip", {}, {{"Alps.cvl", work.filePath("Alps.cvl")}, {"Alps/Audio/1.mp3", work.filePath("Alps/Audio/1.mp3")}});
    UpdateZip(dir + "/archive/evil.zip", {}, {{"../x", work.filePath("Alps.cvl")}, {"Berg/Audio/2.mp3", work.filePath("Alps/Audio/1.mp3")}});
    return 0;
}
