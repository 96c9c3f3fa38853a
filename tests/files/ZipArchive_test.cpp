// The show archive's ZIP layer: what the pack stores and what it deflates.

#include "ShowFilesFixture.h"

#include "files/ZipArchive.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <zip.h>

namespace {

// The compression method of each entry by name.
std::map<QString, int> Methods(const QString& archive)
{
    std::map<QString, int> methods;
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!z)
        return methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0)
            methods[QString::fromUtf8(st.name)] = st.comp_method;
    }
    zip_discard(z);
    return methods;
}

// A show's text of at least `size` bytes, which deflate shrinks.
QByteArray ShowText(qsizetype size)
{
    QByteArray text;
    while (text.size() < size)
        text += "Magazin 1, Dia 12: Blick vom Gipfel ins Tal\r\n";
    return text;
}

// A file to pack: its entry's name, its bytes and the method its entry should have.
struct TPackCase {
    const char* Name;
    QByteArray Bytes;
    int Method;
};

} // namespace

// Pictures and audio are compressed already: deflating them costs the pack more time than
// writing them and saves nothing, so they are stored; what deflate shrinks is deflated, and every
// entry reads back byte for byte.
TEST(ZipArchive, WhatDeflateCannotShrinkIsStoredAndEverythingReadsBack)
{
    QTemporaryDir dir;
    const QByteArray text = ShowText(400 * 1024);
    // A file that starts with bytes deflate cannot shrink and goes on with text: judged by more
    // than its start.
    const QByteArray mixed = PatternBytes(64 * 1024) + text;
    const TPackCase cases[] = {
        {"Alps.cvl", text, ZIP_CM_DEFLATE},
        {"Alps/Pictures/1.jpg", PatternBytes(500 * 1024), ZIP_CM_STORE},
        {"Alps/Audio/1.wav", mixed, ZIP_CM_DEFLATE},
        {"Alps/Audio/1.wfd", text.left(300 * 1024), ZIP_CM_DEFLATE},
        {"Alps/Pictures/2.png", "tiny", ZIP_CM_STORE},  // a kind stored by its suffix
    };
    std::vector<TZipAddItem> items;
    for (const auto& c : cases) {
        WriteBytes(dir.filePath(QStringLiteral("in/") + c.Name), c.Bytes);
        items.push_back({c.Name, dir.filePath(QStringLiteral("in/") + c.Name)});
    }
    const QString archive = dir.filePath("Alps.cvl.zip");
    ASSERT_TRUE(UpdateZip(archive, {}, items).Ok);
    const auto methods = Methods(archive);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    const TZipExtractResult extracted = ExtractZipBelow(archive, dir.filePath("out"));
    EXPECT_EQ(extracted.Extracted, int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(methods.count(c.Name), 1u);
        EXPECT_EQ(methods.at(c.Name), c.Method);
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("out/") + c.Name)), c.Bytes);
    }
}

// One long file that deflates to almost nothing (a large uncompressed picture): its pack and its
// extraction tell their progress as the file is read, step by step, so that the wait window
// showing it moves and paints meanwhile (libzip's own count went by the bytes written: nothing
// until the end).
TEST(ZipArchive, ALongEntryTellsItsProgressAsItIsPackedAndExtracted)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("in/Lang.cvl"), QByteArray(8 << 20, 'x'));
    const QString archive = dir.filePath("Lang.zip");
    const auto steps = [](const std::vector<int>& told) {
        std::set<int> between;
        for (int percent : told)
            if (percent > 0 && percent < 100)
                between.insert(percent);
        return between.size();
    };
    std::vector<int> packed, extracted;
    ASSERT_TRUE(UpdateZip(archive, {}, {{"Lang.cvl", dir.filePath("in/Lang.cvl")}},
                          [&](int percent) { packed.push_back(percent); })
                    .Ok);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    EXPECT_EQ(ExtractZipBelow(archive, dir.filePath("out"), {}, [&](int percent) { extracted.push_back(percent); })
                  .Extracted,
              1);
    EXPECT_EQ(Methods(archive).at("Lang.cvl"), ZIP_CM_DEFLATE);
    for (const auto* told : {&packed, &extracted}) {
        ASSERT_FALSE(told->empty());
        EXPECT_TRUE(std::is_sorted(told->begin(), told->end()));
        EXPECT_EQ(told->back(), 100);
        EXPECT_GE(steps(*told), 90u) << (told == &packed ? "packed" : "extracted");
    }
}

// An update tells its progress by what it reads: the files it adds and the entries it keeps,
// which it copies as they lie; an update that keeps a long entry moves while it copies it.
TEST(ZipArchive, AnUpdateCountsTheEntriesItCopies)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("in/Alps.cvl"), "container");
    WriteBytes(dir.filePath("in/Alps/Pictures/1.jpg"), PatternBytes(6 << 20));
    const QString archive = dir.filePath("Alps.cvl.zip");
    const std::vector<TZipAddItem> items = {{"Alps.cvl", dir.filePath("in/Alps.cvl")},
                                            {"Alps/Pictures/1.jpg", dir.filePath("in/Alps/Pictures/1.jpg")}};
    ASSERT_TRUE(UpdateZip(archive, {}, items).Ok);
    // The container is newer; the picture stays as it lies in the archive.
    const QDateTime later = QDateTime::currentDateTime().addSecs(10);
    QFile container(dir.filePath("in/Alps.cvl"));
    ASSERT_TRUE(container.open(QIODevice::ReadWrite));
    ASSERT_TRUE(container.setFileTime(later, QFileDevice::FileModificationTime));
    container.close();
    std::vector<int> told;
    const TZipUpdateResult update = UpdateZip(archive, {}, items, [&](int percent) { told.push_back(percent); });
    ASSERT_TRUE(update.Ok);
    EXPECT_EQ(update.Replaced, 1);
    EXPECT_EQ(update.Added, 0);
    std::set<int> between(told.begin(), told.end());
    between.erase(0);
    between.erase(100);
    EXPECT_GE(between.size(), 90u);
    EXPECT_EQ(told.back(), 100);
}

// The counted sources keep the format: an archive of the pack is byte for byte the one libzip
// writes from the same files with its own file sources.
TEST(ZipArchive, ThePackWritesWhatLibzipWritesFromTheFiles)
{
    QTemporaryDir dir;
    const QByteArray text = ShowText(200 * 1024);
    const TPackCase cases[] = {
        {"Alps.cvl", text, ZIP_CM_DEFLATE},
        {"Alps/Pictures/1.jpg", PatternBytes(300 * 1024), ZIP_CM_STORE},
        {"Alps/Audio/1.png", "tiny", ZIP_CM_STORE},
        {"Alps/Audio/leer.wfd", "", ZIP_CM_DEFLATE},
    };
    std::vector<TZipAddItem> items;
    for (const auto& c : cases) {
        WriteBytes(dir.filePath(QStringLiteral("in/") + c.Name), c.Bytes);
        items.push_back({c.Name, dir.filePath(QStringLiteral("in/") + c.Name)});
    }
    const QString ours = dir.filePath("ours.zip"), theirs = dir.filePath("theirs.zip");
    ASSERT_TRUE(UpdateZip(ours, {}, items).Ok);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(theirs).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("in/") + c.Name);
        zip_source_t* source = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(z, c.Name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        zip_set_file_compression(z, zip_uint64_t(index), c.Method, 9);
        zip_file_set_mtime(z, zip_uint64_t(index), time_t(QFileInfo(file).lastModified().toSecsSinceEpoch()), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
    const QByteArray a = ReadBytes(ours), b = ReadBytes(theirs);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the archives differ";
}
