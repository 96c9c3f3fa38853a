// showfiles_fuzz_seeds DIR: writes seed inputs for the show-file fuzzers into DIR/container and
// DIR/archive: containers with and without table files, and small show archives, among them one
// with a file where a folder should be, one whose second extraction is cancelled at once, and one
// for each kind of thing in the show's way (ArchiveScenario.h, chosen by a seed's size, which the
// archive's comment pads).

#include "../SeedFiles.h"
#include "ArchiveScenario.h"
#include "files/ShowContainer.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QByteArray Container(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d)
{
    return FormatContainerHeader({a.size(), b.size(), c.size(), d.size()}) + a + b + c + d;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The archive with a comment of n bytes: its end record, the last 22 bytes of an archive written
// without one, states the comment's length.
QByteArray WithComment(QByteArray zip, int n)
{
    zip[zip.size() - 2] = char(n & 0xff);
    zip[zip.size() - 1] = char(n >> 8);
    return zip + QByteArray(n, 'c');
}

// The archive padded by its comment to the first size whose scenario `wanted` accepts.
QByteArray ForScenario(const QByteArray& zip, const std::function<bool(const TArchiveScenario&)>& wanted)
{
    for (int n = 0; n < 4096; ++n)
        if (const QByteArray padded = WithComment(zip, n); wanted(ArchiveScenario(size_t(padded.size()))))
            return padded;
    return zip;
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

    // A file where the show's audio folder should be, before the audio file below it.
    WriteSeed(work.filePath("Audio"), "not a folder");
    UpdateZip(work.filePath("folder.zip"), {},
              {{"Alps.cvl", work.filePath("Alps.cvl")}, {"Alps/Audio", work.filePath("Audio")},
               {"Alps/Audio/1.mp3", work.filePath("Alps/Audio/1.mp3")}});
    WriteSeed(dir + "/archive/file-for-folder.zip",
              ForScenario(ReadFile(work.filePath("folder.zip")),
                          [](const TArchiveScenario& s) { return s.Obstacle == TObstacle::None; }));
    // A show of four entries whose second extraction is cancelled after the first.
    WriteSeed(work.filePath("Alps/Audio/2.mp3"), QByteArray(200, 'b'));
    WriteSeed(work.filePath("Alps/Audio/1.wfd"), QByteArray(100, 'w'));
    UpdateZip(work.filePath("four.zip"), {},
              {{"Alps.cvl", work.filePath("Alps.cvl")}, {"Alps/Audio/1.mp3", work.filePath("Alps/Audio/1.mp3")},
               {"Alps/Audio/1.wfd", work.filePath("Alps/Audio/1.wfd")}, {"Alps/Audio/2.mp3", work.filePath("Alps/Audio/2.mp3")}});
    const QByteArray four = ReadFile(work.filePath("four.zip"));
    WriteSeed(dir + "/archive/cancel.zip", ForScenario(four, [](const TArchiveScenario& s) {
                  return s.CancelAfter == 1 && s.Obstacle == TObstacle::None;
              }));
    // The show with a file, a folder or a link in each place of its way.
    const QByteArray show = ReadFile(dir + "/archive/show.zip");
    for (const TObstacle obstacle : {TObstacle::File, TObstacle::Folder, TObstacle::Link})
        for (int place = 0; place < ObstaclePlaceCount; ++place)
            WriteSeed(dir + QStringLiteral("/archive/way-%1-%2.zip").arg(int(obstacle)).arg(place),
                      ForScenario(show, [&](const TArchiveScenario& s) { return s.Obstacle == obstacle && s.Place == place; }));
    return 0;
}
