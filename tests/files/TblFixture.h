#pragma once
// Table-file bytes written by hand from the layout, field by field, independent of the writer:
// the fixtures the reader must accept and the writer must reproduce byte for byte.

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
