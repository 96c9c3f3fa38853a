#pragma once
// Table-file bytes written by hand from the layout, field by field, independent of the writer:
// the fixtures the reader must accept and the writer must reproduce byte for byte.

#include "files/ShowTableImages.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <string>
#include <vector>

class TBytes {
public:
    QByteArray Data;
    qint64 Size() const { return Data.size(); }

    TBytes& U8(int v) { Data.append(char(v)); return *this; }
    TBytes& I16(qint16 v) { return Le(v); }
    TBytes& U16(quint16 v) { return Le(v); }
    TBytes& I32(qint32 v) { return Le(v); }
    TBytes& I64(qint64 v) { return Le(v); }
    TBytes& F64(double v) { return Le(v); }
    TBytes& Chars(const QByteArray& s) { Data.append(s); return *this; }
    TBytes& Zeros(qint64 n) { Data.append(n, '\0'); return *this; }
    TBytes& ShortName(const QByteArray& s) { return U8(int(s.size())).Chars(s); }
    // Common head of a definition.
    TBytes& Head(const QByteArray& name, qint32 id) { return ShortName(name).I32(id); }
    // A field of one of the program's kinds, with its null default value record.
    TBytes& Field(const QByteArray& name, qint32 id, int base, int advanced, qint32 size)
    {
        Head(name, id).U8(base).U8(advanced).I32(size);
        if (base >= 18 && base <= 20)
            U8(0).U8(0).I32(0); // BLOB compression none
        return U8(base).U8(0xFF);
    }

private:
    template <typename T> TBytes& Le(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        Data.append(b, sizeof(T));
        return *this;
    }
};

// A record buffer under construction: null bitmap plus slots at given offsets.
struct TRecordBytes {
    QByteArray Data;
    TRecordBytes(int size, int fields) : Data(size, '\0')
    {
        for (int i = 0; i < fields; ++i)
            SetNull(i, true);
    }
    void SetNull(int field, bool null)
    {
        char& b = Data[field / 8];
        b = null ? char(b | (1 << (field % 8))) : char(b & ~(1 << (field % 8)));
    }
    void I16(int field, int offset, qint16 v) { SetNull(field, false); qToLittleEndian(v, Data.data() + offset); }
    void I32(int field, int offset, qint32 v) { SetNull(field, false); qToLittleEndian(v, Data.data() + offset); }
    void I64(int field, int offset, qint64 v) { SetNull(field, false); qToLittleEndian(v, Data.data() + offset); }
    void F64(int field, int offset, double v) { SetNull(field, false); qToLittleEndian(v, Data.data() + offset); }
    void Text(int field, int offset, const QByteArray& s) { SetNull(field, false); std::memcpy(Data.data() + offset, s.constData(), size_t(s.size())); }
};

// The show's tables written by hand.
// ---- the magazine table, by hand -----------------------------------------------------------

inline const QByteArray MagName = "TableMagazineSave_V08";
inline const QByteArray Comment30(30, 'M');            // exactly the declared length of MagType
inline const QByteArray Comment255(255, 'c');          // exactly the declared length of MagComment

inline QByteArray MagazineRecord(int which)
{
    // Offsets: null bitmap 2 bytes, then MagNo 2, MagNoArch 4, MagType 6 (31 bytes),
    // MagComment 37 (256), SlideCount 293, OccupiedCount 295, LandscapeCount 297,
    // PortraitCount 299, UsedCount 301, NullRowCut 303, NullRowDissolve 305, QuadraticCount 313.
    TRecordBytes r(315, 12);
    switch (which) {
    case 0:
        r.I16(0, 2, 2); r.I16(1, 4, 7); r.Text(2, 6, "3");
        r.Text(3, 37, "Zweites Magazin \x96 \xC4rger");
        r.I16(4, 293, 50); r.I16(5, 295, 3); r.I16(6, 297, 2); r.I16(7, 299, 1); r.I16(8, 301, 0);
        r.I16(9, 303, 1); r.F64(10, 305, 2.5); r.I16(11, 313, 0);
        break;
    case 1:
        r.I16(0, 2, 1); r.Text(2, 6, "0");
        r.I16(4, 293, 50); r.I16(5, 295, 0); r.I16(6, 297, 0); r.I16(7, 299, 0); r.I16(8, 301, 0);
        r.I16(9, 303, 0); r.F64(10, 305, 0.1);
        break;
    default:
        r.I16(0, 2, 3); r.Text(2, 6, Comment30); r.Text(3, 37, Comment255);
        r.I16(4, 293, 100); r.I16(9, 303, 0);
        break;
    }
    return r.Data;
}

inline TBytes& MagazineDefinitions(TBytes& b)
{
    b.I32(0); // sequences
    b.I32(12);
    b.Field("MagNo", 1, 6, 6, 0).Field("MagNoArch", 2, 6, 6, 0).Field("MagType", 3, 3, 2, 30)
        .Field("MagComment", 4, 3, 2, 255).Field("SlideCount", 5, 6, 6, 0).Field("OccupiedCount", 6, 6, 6, 0)
        .Field("LandscapeCount", 7, 6, 6, 0).Field("PortraitCount", 8, 6, 6, 0).Field("UsedCount", 9, 6, 6, 0)
        .Field("NullRowCut", 10, 21, 23, 0).Field("NullRowDissolve", 11, 13, 21, 0)
        .Field("QuadraticCount", 12, 6, 6, 0);
    b.I32(0); // constraints
    b.I32(1).Head("TableMagazineIndex", 13).U8(0).U8(0).U8(0).I32(1).I32(0).ShortName("MagNo").U8(0).U8(0);
    return b;
}

// One root leaf page in a page store of 50 pages; entries (key, slot) in key order.
inline void OneLeafPageStore(TBytes& b, int keySize, const std::vector<std::pair<QByteArray, qint32>>& entries)
{
    b.I32(50).I32(0).I32(50).U16(4096).U16(0).I32(1);
    b.I32(50).I32(1).U8(0x01).Zeros(6);
    const qint64 page = b.Size();
    b.U8(1).U8(1).I32(-1).I32(-1).U8(1).U8(0).U16(quint16(keySize)).U16(quint16(entries.size())).U16(0);
    for (const auto& [key, slot] : entries)
        b.Chars(key).I32(slot).U16(0);
    b.Zeros(page + 50 * 4096 - b.Size());
}

inline QByteArray MagKey(qint16 magNo)
{
    TBytes k;
    k.U8(0).I16(magNo);
    return k.Data;
}

// Records in slots 0, 1 and 3 of 10; slot 2 was freed. Uncompressed, level 0 written as 1.
inline QByteArray MagazineFixture(bool withRecords)
{
    TBytes b;
    b.Chars("ACS1").F64(4.5).I64(withRecords ? 3 : 0).I64(0).Zeros(8).I32(1048576).U8(0).U8(1).U8(21);
    b.Chars(MagName).I64(13);
    MagazineDefinitions(b);
    if (!withRecords) {
        OneLeafPageStore(b, 3, {});
        return b.Data;
    }
    OneLeafPageStore(b, 3, {{MagKey(1), 1}, {MagKey(2), 0}, {MagKey(3), 3}});
    b.I32(10).U8(0).I32(0).I32(3).U8(0x04).U8(0x00);
    b.Chars(MagazineRecord(0)).Chars(MagazineRecord(1)).Chars(MagazineRecord(2));
    return b.Data;
}

inline TTableImage MagazineImage(bool withRecords)
{
    TTableImage image = NewShowTableImage(TShowTableKind::Magazine);
    if (!withRecords)
        return image;
    image.Store.SlotCount = 10;
    image.Store.NoSlotFreed = false;
    image.Store.SetSlotFree(2, true);
    auto row = [&](qint32 slot, std::vector<QVariant> values) {
        image.Store.Records.push_back({slot, std::move(values)});
    };
    const QVariant null;
    row(0, {qint64(2), qint64(7), QStringLiteral("3"), QStringLiteral("Zweites Magazin – Ärger"), qint64(50),
            qint64(3), qint64(2), qint64(1), qint64(0), true, 2.5, qint64(0)});
    row(1, {qint64(1), null, QStringLiteral("0"), null, qint64(50), qint64(0), qint64(0), qint64(0), qint64(0),
            false, 0.1, null});
    row(3, {qint64(3), null, QString::fromLatin1(Comment30), QString::fromLatin1(Comment255), qint64(100), null,
            null, null, null, false, null, null});
    return image;
}

// ---- the slide table with a picture, by hand ------------------------------------------------

inline const QByteArray Picture("\xFF\xD8\xFF\xE0jpeg-bytes\xFF\xD9", 16);

inline QByteArray SlideKey(qint16 mag, qint16 slide)
{
    TBytes k;
    k.U8(0).I16(mag).U8(0).I16(slide);
    return k.Data;
}

// Two records in slots 0 and 1 of 100, the first with a picture; written at stream offset
// `prefix` (BLOB positions of an uncompressed body count from the stream's start).
inline QByteArray SlideFixture(qint64 prefix)
{
    TBytes b;
    b.Chars("ACS1").F64(4.5).I64(2).I64(0).Zeros(8).I32(1048576).U8(0).U8(1).U8(18);
    b.Chars("TableSlideSave_V08").I64(10);
    b.I32(0).I32(9);
    b.Field("MagNo", 1, 6, 6, 0).Field("SlideNo", 2, 6, 6, 0).Field("Occupied", 3, 21, 23, 0)
        .Field("SlideFormat", 4, 3, 2, 10).Field("SlideComment", 5, 3, 2, 255)
        .Field("PictureFileName", 6, 3, 2, 512).Field("PictureAliasName", 7, 3, 2, 15)
        .Field("Picture", 8, 18, 32, 0).Field("Used", 9, 21, 23, 0);
    b.I32(0);
    b.I32(1).Head("TableSlideIndex", 10).U8(0).U8(0).U8(0).I32(2).I32(0)
        .ShortName("MagNo").U8(0).U8(0).ShortName("SlideNo").U8(0).U8(0);
    OneLeafPageStore(b, 6, {{SlideKey(1, 1), 1}, {SlideKey(1, 2), 0}});
    b.I32(100).U8(0xFF).I32(0).I32(1).Zeros(13);
    // Offsets: MagNo 2, SlideNo 4, Occupied 6, SlideFormat 8, SlideComment 19,
    // PictureFileName 275, PictureAliasName 788, Picture 804, Used 812.
    TRecordBytes r0(814, 9);
    r0.I16(0, 2, 1); r0.I16(1, 4, 2); r0.I16(2, 6, 1); r0.Text(3, 8, "1");
    r0.Text(5, 275, "C:\\Bilder\\Dia 2.jpg"); r0.Text(6, 788, "P0001.jpg"); r0.I16(8, 812, 1);
    r0.I64(7, 804, prefix + b.Size() + 814);
    b.Chars(r0.Data).I32(0).I64(Picture.size()).I64(Picture.size()).Chars(Picture);
    TRecordBytes r1(814, 9);
    r1.I16(0, 2, 1); r1.I16(1, 4, 1); r1.I16(2, 6, 0); r1.Text(3, 8, "0"); r1.I16(8, 812, 0);
    b.Chars(r1.Data);
    return b.Data;
}

inline TTableImage SlideImage()
{
    TTableImage image = NewShowTableImage(TShowTableKind::Slide);
    image.Store.SlotCount = 100;
    const QVariant null;
    image.Store.Records.push_back({0, {qint64(1), qint64(2), true, QStringLiteral("1"), null,
                                       QStringLiteral("C:\\Bilder\\Dia 2.jpg"), QStringLiteral("P0001.jpg"),
                                       Picture, true}});
    image.Store.Records.push_back({1, {qint64(1), qint64(1), false, QStringLiteral("0"), null, null, null, null, false}});
    return image;
}
