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

// A ZIP of empty stored entries with the given names (at most 65535), written byte by byte in
// one pass: libzip needs minutes under the address sanitizer to write tens of thousands of
// entries, this a few milliseconds.
inline QByteArray EmptyEntriesZip(const QList<QByteArray>& names)
{
    const auto u16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto u32 = [&u16](QByteArray& b, quint32 v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    // Version 2.0, no flags, stored, 1980-01-01 00:00, CRC and sizes 0.
    const auto common = [&](QByteArray& b, const QByteArray& name) {
        u16(b, 20);
        u16(b, 0);
        u16(b, 0);
        u16(b, 0);
        u16(b, (1 << 5) | 1);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        u16(b, quint32(name.size()));
        u16(b, 0);
    };
    QByteArray local, central;
    for (const QByteArray& name : names) {
        const quint32 offset = quint32(local.size());
        local += "PK\x03\x04";
        common(local, name);
        local += name;
        central += "PK\x01\x02";
        u16(central, 20);  // made by
        common(central, name);
        u16(central, 0);  // comment
        u16(central, 0);  // disk
        u16(central, 0);  // internal attributes
        u32(central, 0);  // external attributes
        u32(central, offset);
        central += name;
    }
    QByteArray end = "PK\x05\x06";
    u16(end, 0);
    u16(end, 0);
    u16(end, quint32(names.size()));
    u16(end, quint32(names.size()));
    u32(end, quint32(central.size()));
    u32(end, quint32(local.size()));
    u16(end, 0);
    return local + central + end;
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
