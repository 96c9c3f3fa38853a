#pragma once
// Test support for archives: folder listings, ZIP files written entry by entry through libzip,
// and the table of hostile archives every extraction must refuse.

#include "ShowFilesFixture.h"

#include <QDirIterator>

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// Every file below a folder, relative, sorted.
inline QStringList Tree(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The names of an archive's entries in archive order; none when it cannot be read.
inline QStringList ZipEntryNames(const QString& archive)
{
    QStringList names;
    if (const auto entries = ListZipEntries(archive))
        for (const TZipEntry& e : *entries)
            names << e.Name;
    return names;
}

// Writes a ZIP with the given entries (name -> content) through libzip, names as given.
inline void WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
              const std::function<void(zip_t*, zip_int64_t, const QByteArray& name)>& adjust = {})
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : entries) {
        void* copy = malloc(size_t(std::max<qsizetype>(1, content.size())));
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
        const zip_int64_t index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name.constData();
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (adjust)
            adjust(z, index, name);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// An archive whose entries try to leave the folder they are extracted below, or to fill it.
struct THostileArchive {
    const char* what;
    std::vector<std::pair<QByteArray, QByteArray>> entries;
    bool symlink = false;  // the entry ending in "link" is stored as a symlink
    int claimGiB = 0;      // each entry's stated size
};

inline const std::vector<THostileArchive>& HostileArchives()
{
    static const std::vector<THostileArchive> cases = {
        {"parent", {{"Alps.cvl", "c"}, {"../x", "evil"}}},
        {"absolute", {{"Alps.cvl", "c"}, {"/tmp/carvelin-abs-test", "evil"}}},
        {"drive", {{"Alps.cvl", "c"}, {"C:\\x", "evil"}}},
        {"inner parent", {{"Alps.cvl", "c"}, {"a/../../x", "evil"}}},
        {"sibling prefix", {{"Alps.cvl", "c"}, {"../Shows-evil/x", "evil"}}},
        {"symlink", {{"Alps.cvl", "c"}, {"Alps/Audio/link", "/etc/passwd"}}, true},
        // Named as the show's media, so that a show's unpack takes them too.
        {"expansion",
         {{"Alps.cvl", "c"}, {"Alps/Audio/a1", "1"}, {"Alps/Audio/a2", "2"}, {"Alps/Audio/a3", "3"},
          {"Alps/Audio/a4", "4"}, {"Alps/Audio/a5", "5"}},
         false,
         2},
    };
    return cases;
}

inline void WriteHostileArchive(const QString& path, const THostileArchive& c)
{
    WriteZip(path, c.entries, [&](zip_t* z, zip_int64_t index, const QByteArray& name) {
        if (c.symlink && name.endsWith("link"))
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    });
    if (c.claimGiB > 0) {
        // State a size of claimGiB GiB in every central-directory entry.
        QByteArray bytes = ReadBytes(path);
        for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
            const quint32 size = quint32(c.claimGiB) << 30;
            for (int i = 0; i < 4; ++i)
                bytes[at + 24 + i] = char((size >> (8 * i)) & 0xFF);
        }
        WriteBytes(path, bytes);
    }
}
