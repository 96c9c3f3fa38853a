// Fuzzes the show archive's reading side: the complete-archive test, the listing through
// libzip, the choice of the show's entries under a show name and the refusal of entry names.

#include "files/ShowFiles.h"
#include "files/ZipArchive.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    IsCompleteZip(buffer);

    const auto entries = ListZipEntries(bytes);
    if (!entries)
        return 0;
    for (const TZipEntry& e : *entries) {
        const QString refusal = ZipEntryRefusal(e);
        // A name that climbs out of its folder is never accepted.
        if (refusal.isEmpty() && (e.Name.startsWith(u'/') || e.Name.split(u'/').contains(QStringLiteral(".."))))
            __builtin_trap();
    }
    // Whatever the archive holds, the show unpacks only as its own container and media files.
    const TShowArchiveEntries show = ShowArchiveEntries(*entries, QStringLiteral("/shows/Alps.cvl"));
    for (const auto& [index, target] : show.Targets) {
        const QStringList segments = target.split(u'/');
        const bool container = target == QStringLiteral("Alps.cvl");
        const bool media = segments.size() == 3 && segments[0] == QStringLiteral("Alps") &&
                           (segments[1] == QStringLiteral("Audio") || segments[1] == QStringLiteral("Pictures")) &&
                           !segments[2].isEmpty() && segments[2] != QStringLiteral("..");
        if (!container && !media)
            __builtin_trap();
    }
    if (show.Targets.size() + size_t(show.Refused.size()) > entries->size())
        __builtin_trap();
    return 0;
}
