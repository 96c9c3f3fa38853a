// Fuzzes the show archive's reading side: the complete-archive test, the listing through
// libzip, the renames after a show name and the refusal of entry names.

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
    QStringList names;
    for (const TZipEntry& e : *entries) {
        const QString refusal = ZipEntryRefusal(e);
        // A name that climbs out of its folder is never accepted.
        if (refusal.isEmpty() && (e.Name.startsWith(u'/') || e.Name.split(u'/').contains(QStringLiteral(".."))))
            __builtin_trap();
        names << e.Name;
        if (names.size() > 1000)
            break;
    }
    const Vector<ZipRenameRec> renames = ArchiveRenames(names, QStringLiteral("/shows/Alps.cvl.zip"));
    if (renames.Count() != int(names.size()))
        __builtin_trap();
    return 0;
}
