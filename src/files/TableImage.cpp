/*
 * Converts table values to and from the little-endian bytes of a fixed-width record, and keeps the
 * slot bookkeeping of the records in memory. ComputeRecordLayout puts the null bitmap first and
 * then one slot per field, using the widths from FieldSlotWidth. Those offsets and widths are what
 * EncodeFieldValue and DecodeFieldValue expect, and neither checks that a numeric slot is wide
 * enough. BLOB contents take a separate path through BlobValueBytes and BlobValueFromBytes. A
 * zeroed slot decodes as a valid number, so whether a number is missing can be told only from the
 * result of EncodeFieldValue, not from the slot.
 */
#include "files/TableImage.h"

#include "app/Cp1252.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr double MSecsPerDay = 86400000.0;
constexpr qint32 DateDelta = 693594; // day number of 30 December 1899

// Indexed by the numeric value of TSQLMemBaseFieldType, so the order must match the enum exactly.
const char* const BaseNames[] = {
    "bftUnknown", "bftChar", "bftWideChar", "bftVarchar", "bftWideVarchar",
    "bftSignedInt8", "bftSignedInt16", "bftSignedInt32", "bftSignedInt64",
    "bftUnsignedInt8", "bftUnsignedInt16", "bftUnsignedInt32",
    "bftSingle", "bftDouble", "bftExtended", "bftDate", "bftTime", "bftDateTime",
    "bftBlob", "bftClob", "bftWideClob", "bftLogical", "bftCurrency", "bftBytes", "bftVarBytes", "bftBFile"};

const char* const AdvancedNames[] = {
    "aftUnknown", "aftChar", "aftString", "aftWideChar", "aftWideString",
    "aftShortint", "aftSmallint", "aftInteger", "aftLargeint", "aftByte", "aftWord", "aftCardinal",
    "aftAutoInc", "aftAutoIncShortint", "aftAutoIncSmallint", "aftAutoIncInteger", "aftAutoIncLargeint",
    "aftAutoIncByte", "aftAutoIncWord", "aftAutoIncCardinal",
    "aftSingle", "aftDouble", "aftExtended", "aftBoolean", "aftCurrency", "aftDate", "aftTime", "aftDateTime",
    "aftTimeStamp", "aftBytes", "aftVarBytes", "aftBlob", "aftGraphic", "aftMemo", "aftFormattedMemo", "aftWideMemo"};

// Indexed by the advanced type code, in enum order. Several declared kinds share one storage form:
// aftAutoInc and aftInteger both give bftSignedInt32, and aftMemo and aftFormattedMemo both give
// bftClob. A new advanced type needs an entry at the same position here and in AdvancedNames.
const quint8 BaseOfAdvanced[] = {
    bftUnknown, bftChar, bftVarchar, bftWideChar, bftWideVarchar,
    bftSignedInt8, bftSignedInt16, bftSignedInt32, bftSignedInt64, bftUnsignedInt8, bftUnsignedInt16, bftUnsignedInt32,
    bftSignedInt32, bftSignedInt8, bftSignedInt16, bftSignedInt32, bftSignedInt64,
    bftUnsignedInt8, bftUnsignedInt16, bftUnsignedInt32,
    bftSingle, bftDouble, bftExtended, bftLogical, bftCurrency, bftDate, bftTime, bftDateTime,
    bftDateTime, bftBytes, bftVarBytes, bftBlob, bftBlob, bftClob, bftClob, bftWideClob};

template <typename T> void Put(char* p, T v) { qToLittleEndian(v, p); }

// Numbers out of a slot's range become its nearest bound (NaN becomes 0), never an
// undefined conversion.
template <typename T> T Saturate(double v)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the plain
    // conversion.
    if (std::isnan(v))
        return T(0);
    if (v <= double(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    // The comparison includes equality because double(max) of a qint64 rounds up to 2^63, which is
    // itself one too large to convert.
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}
template <typename T> T Get(const char* p) { return qFromLittleEndian<T>(p); }

} // namespace

TSQLMemBaseFieldType BaseTypeOf(quint8 advanced)
{
    return advanced < std::size(BaseOfAdvanced) ? TSQLMemBaseFieldType(BaseOfAdvanced[advanced]) : bftUnknown;
}

QString BaseTypeName(quint8 base)
{
    return base < std::size(BaseNames) ? QString::fromLatin1(BaseNames[base]) : QString::number(base);
}

QString AdvancedTypeName(quint8 advanced)
{
    return advanced < std::size(AdvancedNames) ? QString::fromLatin1(AdvancedNames[advanced]) : QString::number(advanced);
}

// The size counts characters for text and bytes for byte fields; other types ignore it, though a
// negative size is refused for them too. The extra text unit is the terminator: size 20 gives 21
// bytes for bftVarchar and 42 for bftWideVarchar.
qint64 FieldSlotWidth(quint8 base, qint64 size)
{
    if (size < 0)
        return -1;
    switch (base) {
    case bftChar: case bftVarchar: return size + 1;
    case bftWideChar: case bftWideVarchar: return (size + 1) * 2;
    case bftSignedInt8: case bftUnsignedInt8: return 1;
    case bftSignedInt16: case bftUnsignedInt16: case bftLogical: return 2;
    case bftSignedInt32: case bftUnsignedInt32: case bftSingle: case bftDate: case bftTime: return 4;
    case bftSignedInt64: case bftDouble: case bftDateTime: case bftCurrency: return 8;
    case bftBlob: case bftClob: case bftWideClob: return 8;
    case bftExtended: return 10;
    case bftBytes: case bftVarBytes: return size;
    default: return -1;
    }
}

bool ComputeRecordLayout(const std::vector<TTblFieldDef>& fields, TTblRecordLayout& layout, int* badField)
{
    layout = {};
    // One bit per field, rounded up to whole bytes: 8 fields take 1 byte, 9 take 2.
    layout.NullBytes = (qint64(fields.size()) + 7) / 8;
    qint64 offset = layout.NullBytes;
    for (size_t i = 0; i < fields.size(); ++i) {
        const qint64 w = FieldSlotWidth(fields[i].BaseType, fields[i].Size);
        // On failure the layout keeps the fields before the bad one and RecordSize stays 0, so it
        // must not be used.
        if (w < 0) {
            if (badField)
                *badField = int(i);
            return false;
        }
        layout.Offsets.push_back(offset);
        layout.Widths.push_back(w);
        // Slots are packed without alignment, which is why values go through Put and Get and not
        // through typed pointers.
        offset += w;
    }
    layout.RecordSize = offset;
    return true;
}

bool TTblRecordStore::IsSlotFree(qint32 slot) const
{
    // A slot beyond the end of the bitmap counts as not freed, so a short or empty bitmap is
    // valid.
    if (slot < 0 || slot / 8 >= FreeSlotBits.size())
        return false;
    // The lowest bit comes first: slot 10 is bit 2 of byte 1.
    return (quint8(FreeSlotBits[slot / 8]) >> (slot % 8)) & 1;
}

void TTblRecordStore::SetSlotFree(qint32 slot, bool free)
{
    if (slot < 0)
        return;
    // Grows just far enough with zero bytes, so the slots in between read as not freed. For slot
    // 20 and a 1-byte bitmap it appends 2 bytes.
    if (slot / 8 >= FreeSlotBits.size())
        FreeSlotBits.append(slot / 8 + 1 - FreeSlotBits.size(), '\0');
    char& b = FreeSlotBits[slot / 8];
    b = free ? char(b | (1 << (slot % 8))) : char(b & ~(1 << (slot % 8)));
}

int TTableImage::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TTblRecord& TTableImage::AppendRecord(qint32 allocationStep)
{
    // Relies on the ascending slot order of Records. Freed slots are not reused, even when there
    // are gaps.
    const qint32 slot = Store.Records.empty() ? 0 : Store.Records.back().Slot + 1;
    // A step of zero or less would keep the loop below from ending. With step 10, the first record
    // raises SlotCount to 10 and the eleventh to 20.
    const qint32 step = std::max(allocationStep, 1);
    while (Store.SlotCount <= slot)
        Store.SlotCount += step;
    TTblRecord& r = Store.Records.emplace_back();
    r.Slot = slot;
    // Gives each field a null value, so Fields must be complete before records are appended. The
    // returned reference is valid only until Records next grows.
    r.Values.resize(Fields.size());
    return r;
}

double ExtendedToDouble(const unsigned char* ten)
{
    const quint64 mantissa = qFromLittleEndian<quint64>(ten);
    const quint16 se = qFromLittleEndian<quint16>(ten + 8);
    const bool negative = se & 0x8000;
    const int exponent = se & 0x7FFF;
    double v;
    // The extended format stores its leading 1 bit explicitly. For the top exponent the shift
    // drops that bit, and anything left over marks a NaN, otherwise an infinity. In the normal
    // case the mantissa is an integer scaled by 2^63, hence the further 63 taken off the exponent.
    if (exponent == 0 && mantissa == 0)
        v = 0.0;
    else if (exponent == 0x7FFF)
        v = (mantissa << 1) ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    else
        v = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

void DoubleToExtended(double value, unsigned char* ten)
{
    quint64 mantissa = 0;
    // The sign is taken from the sign bit and not by comparing with zero, so -0.0 survives the
    // round trip.
    quint16 se = std::signbit(value) ? 0x8000 : 0;
    const double a = std::fabs(value);
    if (std::isnan(a)) {
        se |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
        se |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (a != 0.0) {
        int e = 0;
        const double m = std::frexp(a, &e); // a = m * 2^e, 0.5 <= m < 1
        // Scaling by 2^64 puts the leading 1 in the top bit, where the format wants it. For 1.0,
        // frexp gives m = 0.5 and e = 1, so the mantissa is 2^63 and the exponent 16383.
        mantissa = quint64(std::ldexp(m, 64));
        se |= quint16(e - 1 + 16383);
    }
    qToLittleEndian(mantissa, ten);
    qToLittleEndian(se, ten + 8);
}

bool EncodeFieldValue(const TTblFieldDef& field, const QVariant& value, char* slot, qint64 width)
{
    // Clearing first supplies the text terminators and the padding, and leaves a zeroed slot when
    // the function returns false.
    std::memset(slot, 0, size_t(width));
    if (value.isNull() || !value.isValid())
        return false;
    const quint8 base = field.BaseType;
    switch (base) {
    case bftChar: case bftVarchar: {
        // The field holds at most its declared length; the zero byte ends the text.
        const QByteArray bytes = StringToCp1252(value.toString()).left(width - 1);
        // Text ends at an embedded zero character, as it would when read back; text that starts
        // with one is stored as no value.
        const qsizetype n = bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0');
        if (n == 0)
            return false;
        std::memcpy(slot, bytes.constData(), size_t(n));
        return true;
    }
    case bftWideChar: case bftWideVarchar: {
        // The limit counts UTF-16 units: a 42-byte slot holds 20 and the terminator.
        const QString text = value.toString().left(width / 2 - 1);
        const qsizetype n = text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0));
        if (n == 0)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            Put<quint16>(slot + 2 * i, text.at(i).unicode());
        return true;
    }
    // Signed and unsigned types share a case because their low bits are the same; DecodeFieldValue
    // picks the sign by type.
    case bftSignedInt8: case bftUnsignedInt8: Put<quint8>(slot, quint8(value.toLongLong())); return true;
    case bftSignedInt16: case bftUnsignedInt16: Put<quint16>(slot, quint16(value.toLongLong())); return true;
    case bftSignedInt32: case bftUnsignedInt32: Put<quint32>(slot, quint32(value.toLongLong())); return true;
    case bftSignedInt64: Put<qint64>(slot, value.toLongLong()); return true;
    case bftLogical: Put<quint16>(slot, value.toBool() ? 1 : 0); return true;
    case bftSingle: Put<float>(slot, Saturate<float>(value.toDouble())); return true;
    case bftDouble: case bftDateTime: Put<double>(slot, value.toDouble()); return true;
    case bftExtended: DoubleToExtended(value.toDouble(), reinterpret_cast<unsigned char*>(slot)); return true;
    // Currency is an integer count of ten-thousandths: 12.34567 is stored as 123457 and reads back
    // as 12.3457.
    case bftCurrency: Put<qint64>(slot, Saturate<qint64>(std::round(value.toDouble() * 10000.0))); return true;
    // The floor drops the time of day: 1.75 becomes day 1, stored as 693595.
    case bftDate: Put<qint32>(slot, Saturate<qint32>(std::floor(value.toDouble()) + DateDelta)); return true;
    case bftTime: {
        // Subtracting the floor keeps the fraction positive for days before the base date: -0.25
        // gives 0.75, stored as 64800000 milliseconds.
        const double frac = value.toDouble() - std::floor(value.toDouble());
        Put<qint32>(slot, Saturate<qint32>(std::round(frac * MSecsPerDay)));
        return true;
    }
    case bftBytes: {
        const QByteArray b = value.toByteArray().left(width);
        // A shorter value keeps zero padding, and decoding returns the whole width, so 3 bytes in
        // a 5-byte slot read back as 5.
        std::memcpy(slot, b.constData(), size_t(b.size()));
        return true;
    }
    case bftVarBytes: {
        // A 16-bit length, then the bytes.
        if (width < 2)
            return false;
        // The length prefix is part of the declared size, so a field of size 10 holds at most 8
        // bytes.
        const QByteArray b = value.toByteArray().left(width - 2);
        Put<quint16>(slot, quint16(b.size()));
        std::memcpy(slot + 2, b.constData(), size_t(b.size()));
        return true;
    }
    case bftBlob: case bftClob: case bftWideClob:
        return true;
    default:
        return false;
    }
}

QVariant DecodeFieldValue(const TTblFieldDef& field, const char* slot, qint64 width)
{
    switch (field.BaseType) {
    case bftChar: case bftVarchar: {
        // At most the declared length: the slot's last byte is the terminating zero.
        const qint64 room = std::max<qint64>(width - 1, 0);
        const char* end = static_cast<const char*>(std::memchr(slot, 0, size_t(room)));
        const qsizetype n = end ? end - slot : room;
        return n == 0 ? QVariant() : QVariant(Cp1252ToString(slot, n));
    }
    case bftWideChar: case bftWideVarchar: {
        QString s;
        // The bound leaves out the final two-byte unit, the terminator: with width 42 the last
        // unit read starts at 38.
        for (qint64 i = 0; i + 3 < width; i += 2) {
            const quint16 u = Get<quint16>(slot + i);
            if (u == 0)
                break;
            s.append(QChar(u));
        }
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case bftSignedInt8: return qint64(Get<qint8>(slot));
    case bftSignedInt16: return qint64(Get<qint16>(slot));
    case bftSignedInt32: return qint64(Get<qint32>(slot));
    case bftSignedInt64: return qint64(Get<qint64>(slot));
    case bftUnsignedInt8: return qint64(Get<quint8>(slot));
    case bftUnsignedInt16: return qint64(Get<quint16>(slot));
    case bftUnsignedInt32: return qint64(Get<quint32>(slot));
    case bftLogical: return Get<quint16>(slot) != 0;
    case bftSingle: return double(Get<float>(slot));
    case bftDouble: case bftDateTime: return Get<double>(slot);
    case bftExtended: return ExtendedToDouble(reinterpret_cast<const unsigned char*>(slot));
    case bftCurrency: return double(Get<qint64>(slot)) / 10000.0;
    // Widened to 64 bits before subtracting, so a very low stored day number cannot overflow.
    case bftDate: return double(qint64(Get<qint32>(slot)) - DateDelta);
    case bftTime: return double(Get<qint32>(slot)) / MSecsPerDay;
    case bftBytes: return QByteArray(slot, width);
    case bftVarBytes: {
        if (width < 2)
            return QVariant();
        // The stored length is capped at the slot, so a damaged prefix cannot cause a read into
        // the next field.
        const qint64 n = std::min<qint64>(Get<quint16>(slot), width - 2);
        return QByteArray(slot + 2, n);
    }
    default:
        return QVariant();
    }
}

QByteArray BlobValueBytes(const TTblFieldDef& field, const QVariant& value)
{
    if (field.BaseType == bftClob)
        return StringToCp1252(value.toString());
    if (field.BaseType == bftWideClob) {
        const QString s = value.toString();
        QByteArray b(s.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            qToLittleEndian<quint16>(s.at(i).unicode(), b.data() + 2 * i);
        return b;
    }
    return value.toByteArray();
}

QVariant BlobValueFromBytes(const TTblFieldDef& field, const QByteArray& bytes)
{
    if (field.BaseType == bftClob)
        return Cp1252ToString(bytes);
    if (field.BaseType == bftWideClob) {
        // An odd trailing byte is dropped: 5 bytes give 2 characters.
        QString s(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return s;
    }
    return bytes;
}
