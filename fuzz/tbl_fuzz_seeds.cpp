// tbl_fuzz_seeds DIR: writes small table files as the fuzzer's starting corpus: each show
// table with a few records, bzip2, zlib and uncompressed. The uncompressed seeds have their
// page area cut to no page slots, which keeps them small enough to mutate quickly.

#include "SeedFiles.h"
#include "files/ShowTableImages.h"
#include "files/TableFile.h"

#include <QDir>
#include <QtEndian>

namespace {

TTableImage Sample(TShowTableKind kind)
{
    TTableImage image = NewShowTableImage(kind);
    for (int n = 0; n < 3; ++n) {
        TTblRecord& r = image.AppendRecord(ShowTableAllocationStep(kind));
        for (size_t f = 0; f < image.Fields.size(); ++f) {
            switch (image.Fields[f].BaseType) {
            case bftSignedInt16: r.Values[f] = qint64(n + 1); break;
            case bftVarchar: r.Values[f] = QStringLiteral("T%1").arg(n); break;
            case bftLogical: r.Values[f] = n % 2 == 0; break;
            case bftDouble: r.Values[f] = 1.5 * n; break;
            case bftTime: r.Values[f] = 0.25; break;
            case bftBlob: if (n == 2) r.Values[f] = QByteArray("\xFF\xD8pic\xFF\xD9", 7); break;
            default: break;
            }
        }
    }
    image.Store.Records.erase(image.Store.Records.begin() + 1);
    image.Store.SetSlotFree(1, true);
    image.Store.NoSlotFreed = false;
    return image;
}

// The uncompressed file with the page store replaced by an empty one. Only valid for a table
// without BLOBs (their positions would move).
QByteArray WithoutPages(const QByteArray& file, const TTableImage& image)
{
    const qsizetype pagesAt = file.indexOf(QByteArray::fromHex("3200000000000000320000000010000001000000"));
    if (pagesAt < 0)
        return {};
    QByteArray out = file.left(pagesAt);
    char empty[28] = {};
    qToLittleEndian<qint32>(-1, empty + 4);
    qToLittleEndian<qint32>(50, empty + 8);
    qToLittleEndian<quint16>(4096, empty + 12);
    out.append(empty, sizeof(empty));
    out.append(file.mid(pagesAt + 20 + 8 + 7 + 50 * 4096));
    Q_UNUSED(image);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = SeedFolder(argc, argv, "tbl_fuzz_seeds");
    if (folder.isEmpty())
        return 2;
    const QDir dir(folder);
    const char* names[] = {"mg", "sl", "tl"};
    for (int k = 0; k < 3; ++k) {
        const TTableImage image = Sample(TShowTableKind(k));
        const QString base = dir.filePath(QString::fromLatin1(names[k]));
        WriteSeed(base + QStringLiteral(".bz2.tbl"), SaveTableImageToBytes(image, acaBZIP, 9, TableFileBlockSize));
        WriteSeed(base + QStringLiteral(".zlib.tbl"), SaveTableImageToBytes(image, acaZLIB, 6, TableFileBlockSize));
        if (k != 1)
            WriteSeed(base + QStringLiteral(".plain.tbl"), WithoutPages(SaveTableImageToBytes(image, acaNone, 0, TableFileBlockSize), image));
    }
    return 0;
}
