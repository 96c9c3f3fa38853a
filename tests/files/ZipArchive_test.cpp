// The show archive's ZIP layer: what the pack stores and what it deflates.

#include "ShowFilesFixture.h"

#include "files/ZipArchive.h"

#include <iterator>
#include <map>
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

} // namespace

// Pictures and audio are compressed already: deflating them costs the pack more time than
// writing them and saves nothing, so they are stored; what deflate shrinks is deflated, and every
// entry reads back byte for byte.
TEST(ZipArchive, WhatDeflateCannotShrinkIsStoredAndEverythingReadsBack)
{
    QTemporaryDir dir;
    QByteArray text;
    while (text.size() < 400 * 1024)
        text += "Magazin 1, Dia 12: Blick vom Gipfel ins Tal\r\n";
    // A file that starts with bytes deflate cannot shrink and goes on with text: judged by more
    // than its start.
    const QByteArray mixed = PatternBytes(64 * 1024) + text;
    const struct {
        const char* Name;
        QByteArray Bytes;
        int Method;
    } cases[] = {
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
