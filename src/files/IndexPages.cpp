/*
 * Builds the B-tree pages of a table's indexes and checks stored ones against the records.
 * BuildIndexPages starts one tree per index, inserts each record's key into every tree, and then
 * writes all nodes into one page store: a head, a bit map of used pages, and pages of fixed size.
 * CheckIndexPages goes the other way, from each root page down to the leaves, and compares the
 * entries found there with the records. Both get key layout, key bytes and order from
 * MakeIndexKey, ExtractKey and CompareKeys, so a change to one of these affects writing and
 * checking alike.
 */
#include "files/IndexPages.h"

#include "app/Cp1252.h"
#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

template <typename T> T Get(const char* p) { return qFromLittleEndian<T>(p); }
template <typename T> void Put(char* p, T v) { qToLittleEndian(v, p); }

int Sign(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

int CompareSlots(const TTblFieldDef& f, bool caseInsensitive, const char* a, const char* b, qint64 width)
{
    switch (f.BaseType) {
    case bftSignedInt8: return Sign(Get<qint8>(a), Get<qint8>(b));
    case bftSignedInt16: return Sign(Get<qint16>(a), Get<qint16>(b));
    case bftSignedInt32: case bftDate: case bftTime: return Sign(Get<qint32>(a), Get<qint32>(b));
    case bftSignedInt64: case bftCurrency: return Sign(Get<qint64>(a), Get<qint64>(b));
    case bftUnsignedInt8: return Sign(Get<quint8>(a), Get<quint8>(b));
    case bftUnsignedInt16: case bftLogical: return Sign(Get<quint16>(a), Get<quint16>(b));
    case bftUnsignedInt32: return Sign(Get<quint32>(a), Get<quint32>(b));
    case bftSingle: return Sign(Get<float>(a), Get<float>(b));
    case bftDouble: case bftDateTime: return Sign(Get<double>(a), Get<double>(b));
    case bftExtended:
        return Sign(ExtendedToDouble(reinterpret_cast<const unsigned char*>(a)),
                    ExtendedToDouble(reinterpret_cast<const unsigned char*>(b)));
    case bftChar: case bftVarchar: case bftWideChar: case bftWideVarchar: {
        const QString sa = DecodeFieldValue(f, a, width).toString();
        const QString sb = DecodeFieldValue(f, b, width).toString();
        if (f.BaseType == bftChar || f.BaseType == bftVarchar) {
            if (!caseInsensitive) { // byte order of the stored characters
                // Unicode order would differ: "€" is byte 0x80 and sorts before "ä", byte 0xE4,
                // while U+20AC lies above U+00E4. After an equal beginning the shorter text comes
                // first.
                const QByteArray ba = StringToCp1252(sa), bb = StringToCp1252(sb);
                const int r = Sign(std::memcmp(ba.constData(), bb.constData(), size_t(std::min(ba.size(), bb.size()))), 0);
                return r != 0 ? r : Sign(ba.size(), bb.size());
            }
        }
        return Sign(sa.compare(sb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), 0);
    }
    default: // bytes
        return Sign(std::memcmp(a, b, size_t(width)), 0);
    }
}

// One B-tree page while the tree is built.
struct TNode {
    bool Root = false;
    bool Leaf = true;
    qint32 Left = -1;
    qint32 Right = -1;
    // The number beside the key is a record slot in a leaf and a child page in an inner page.
    std::vector<std::pair<QByteArray, qint32>> Entries;
};

// Grows one index's tree inside a page list that all trees share, so page numbers are unique
// across indexes. Pages are named by number, not by pointer, because NewPage can move the whole
// list.
class TTreeBuilder {
public:
    TTreeBuilder(std::vector<TNode>& pages, const TTableImage& image, const TTblIndexDef& index, const TTblIndexKey& key)
        : pages_(pages), image_(image), index_(index), key_(key)
    {
        root_ = NewPage();
        pages_[root_].Root = true;
    }

    qint32 Root() const { return root_; }

    void Insert(const QByteArray& k, qint32 slot)
    {
        // Holds the inner pages passed, with the entry taken in each; Rebalance needs them to
        // enter a new page in its parent, since pages have no link upwards.
        std::vector<std::pair<qint32, size_t>> path;
        qint32 p = root_;
        while (!pages_[p].Leaf) {
            const auto& e = pages_[p].Entries;
            // The last entry whose key is not above k; the first entry stands for everything below.
            size_t i = UpperBound(e, k, 1);
            // The search starts at entry 1, so its result is at least 1 and the first key is not
            // looked at. With keys (zero, 5, 9), key 7 gives 2 and descends into entry 1; key 3
            // gives 1 and descends into entry 0.
            i = i == 0 ? 0 : i - 1;
            path.emplace_back(p, i);
            p = e[i].second;
        }
        auto& e = pages_[p].Entries;
        // The entry goes behind equal keys, so duplicates keep the order in which they were
        // inserted.
        e.insert(e.begin() + qsizetype(UpperBound(e, k, 0)), {k, slot});
        Rebalance(p, path);
    }

private:
    size_t UpperBound(const std::vector<std::pair<QByteArray, qint32>>& e, const QByteArray& k, size_t from) const
    {
        size_t lo = std::min(from, e.size()), hi = e.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (CompareKeys(image_, index_, key_, e[mid].first.constData(), k.constData()) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    qint32 NewPage()
    {
        pages_.emplace_back();
        return qint32(pages_.size() - 1);
    }

    bool Overflows(qint32 p) const
    {
        const TNode& n = pages_[p];
        const qint64 entry = key_.KeySize + (n.Leaf ? 6 : 4);
        return IndexPageHeadSize + qint64(n.Entries.size()) * entry > IndexPageSize;
    }

    void Rebalance(qint32 p, std::vector<std::pair<qint32, size_t>>& path)
    {
        while (Overflows(p)) {
            // Of 5 entries 2 stay and 3 move. The length limit in MakeIndexKey lets two entries
            // fit any page, so an overfull page has at least 3 and neither half is empty.
            const size_t half = pages_[p].Entries.size() / 2;
            // The root keeps its page number and hands its entries to two new pages, which makes
            // the tree one level deeper. BuildIndexPages relies on this: it stores the root number
            // before anything is inserted.
            if (p == root_) {
                // Both pages are made before a reference is taken, as growing the list could leave
                // the reference dangling.
                const qint32 a = NewPage();
                const qint32 b = NewPage();
                TNode& r = pages_[p];
                pages_[a].Leaf = pages_[b].Leaf = r.Leaf;
                pages_[a].Entries.assign(r.Entries.begin(), r.Entries.begin() + qsizetype(half));
                pages_[b].Entries.assign(r.Entries.begin() + qsizetype(half), r.Entries.end());
                pages_[a].Right = b;
                pages_[b].Left = a;
                r.Leaf = false;
                // The zero key of the first entry is a placeholder that Insert does not compare;
                // the second entry carries the first key of the right half.
                r.Entries = {{QByteArray(key_.KeySize, '\0'), a}, {pages_[b].Entries.front().first, b}};
                return;
            }
            const qint32 q = NewPage();
            TNode& n = pages_[p];
            TNode& m = pages_[q];
            m.Leaf = n.Leaf;
            m.Entries.assign(n.Entries.begin() + qsizetype(half), n.Entries.end());
            n.Entries.resize(half);
            m.Right = n.Right;
            if (n.Right >= 0)
                pages_[n.Right].Left = q;
            m.Left = p;
            n.Right = q;
            // The values are copied, so they outlive pop_back. The new page is entered directly
            // after the one it was split from, and if that overfills the parent, the loop goes on
            // there.
            const auto [parent, at] = path.back();
            path.pop_back();
            auto& pe = pages_[parent].Entries;
            pe.insert(pe.begin() + qsizetype(at) + 1, {m.Entries.front().first, q});
            p = parent;
        }
    }

    std::vector<TNode>& pages_;
    const TTableImage& image_;
    const TTblIndexDef& index_;
    const TTblIndexKey& key_;
    qint32 root_ = 0;
};

void Append(QByteArray& out, auto v)
{
    char b[sizeof(v)];
    Put(b, v);
    out.append(b, sizeof(v));
}

} // namespace

// Lays out a key as one slot per column, a null flag byte followed by the field's stored width: a
// 4-byte and a 10-byte column take 5 + 11 = 16 bytes. Unknown fields, blobs and overlong keys
// raise an error with the caller's nativeError.
TTblIndexKey MakeIndexKey(const TTableImage& image, const TTblIndexDef& index, int nativeError)
{
    TTblIndexKey key;
    for (const TTblIndexColumn& c : index.Columns) {
        const int f = image.FieldIndex(c.FieldName);
        if (f < 0)
            RaiseSQLMemError(nativeError, "Field not found: '%s'", {c.FieldName});
        const TTblFieldDef& def = image.Fields[size_t(f)];
        const qint64 w = FieldSlotWidth(def.BaseType, def.Size);
        if (w < 0 || IsBlobBaseType(def.BaseType))
            RaiseSQLMemError(nativeError, "Field cannot be indexed: '%s'", {c.FieldName});
        key.FieldIndexes.push_back(f);
        key.KeyOffsets.push_back(key.KeySize);
        key.KeySize += 1 + w;
    }
    // Two entries must fit a page, and the page head holds the key size in 16 bits.
    if (key.KeySize > (IndexPageSize - IndexPageHeadSize) / 2 - 6)
        RaiseSQLMemError(nativeError, "Index key too long: '%s'", {index.Name});
    return key;
}

QByteArray ExtractKey(const TTableImage& image, const TTblRecordLayout& layout, const TTblIndexKey& key, const char* record)
{
    QByteArray k(key.KeySize, '\0');
    for (size_t c = 0; c < key.FieldIndexes.size(); ++c) {
        const int f = key.FieldIndexes[c];
        // The null bits lead the record, one per field from the lowest bit up: field 10 is bit 2
        // of byte 1. The slot of a null keeps its zero bytes behind the flag.
        const bool null = (quint8(record[f / 8]) >> (f % 8)) & 1;
        char* at = k.data() + key.KeyOffsets[c];
        at[0] = null ? 1 : 0;
        if (!null)
            std::memcpy(at + 1, record + layout.Offsets[size_t(f)], size_t(layout.Widths[size_t(f)]));
    }
    return k;
}

int CompareKeys(const TTableImage& image, const TTblIndexDef& index, const TTblIndexKey& key, const char* a, const char* b)
{
    for (size_t c = 0; c < key.FieldIndexes.size(); ++c) {
        const TTblFieldDef& f = image.Fields[size_t(key.FieldIndexes[c])];
        const qint64 off = key.KeyOffsets[c];
        const bool na = a[off] != 0, nb = b[off] != 0;
        int r;
        if (na || nb)
            r = Sign(!na, !nb); // no value sorts first
        else
            r = CompareSlots(f, index.Columns[c].CaseInsensitive, a + off + 1, b + off + 1, FieldSlotWidth(f.BaseType, f.Size));
        // The first column that differs decides. Negating turns nulls around too: they come first
        // in an ascending column and last in a descending one.
        if (r != 0)
            return index.Columns[c].Descending ? -r : r;
    }
    return 0;
}

QByteArray BuildIndexPages(TTableImage& image, const TTblRecordLayout& layout, const std::vector<TTblRecordRef>& records)
{
    std::vector<TNode> pages;
    std::vector<TTblIndexKey> keys;
    std::vector<TTreeBuilder> trees;
    // Each builder keeps a reference to its key, so `keys` must not reallocate while the loop
    // fills it.
    keys.reserve(image.Indexes.size());
    trees.reserve(image.Indexes.size());
    for (TTblIndexDef& index : image.Indexes) {
        keys.push_back(MakeIndexKey(image, index, TblErrInvalidImage));
        trees.emplace_back(pages, image, index, keys.back());
        index.RootPage = trees.back().Root();
    }
    for (const TTblRecordRef& r : records)
        for (size_t i = 0; i < trees.size(); ++i)
            trees[i].Insert(ExtractKey(image, layout, keys[i], r.Buffer), r.Slot);

    // Pages belong to the index whose tree made them; each index knows its own key size.
    std::vector<qint64> keySizeOfPage(pages.size(), 0);
    for (size_t i = 0; i < trees.size(); ++i) {
        std::vector<qint32> todo{trees[i].Root()};
        while (!todo.empty()) {
            const qint32 p = todo.back();
            todo.pop_back();
            keySizeOfPage[size_t(p)] = keys[i].KeySize;
            if (!pages[size_t(p)].Leaf)
                for (const auto& e : pages[size_t(p)].Entries)
                    todo.push_back(e.second);
        }
    }

    const qint32 used = qint32(pages.size());
    // Rounds up to whole growth steps, so one page beyond a step adds a full step. Without indexes
    // both counts are 0.
    const qint32 slots = (used + IndexPageGrowth - 1) / IndexPageGrowth * IndexPageGrowth;
    QByteArray out;
    out.reserve(24 + 8 + (slots + 7) / 8 + qsizetype(slots) * IndexPageSize);
    Append(out, qint32(slots));
    Append(out, qint32(used - 1));
    Append(out, qint32(IndexPageGrowth));
    Append(out, quint16(IndexPageSize));
    Append(out, quint16(0));
    Append(out, qint32(used));
    Append(out, qint32(slots));
    Append(out, qint32(used));
    // Page p is bit p % 8 of byte p / 8, which is how CheckIndexPages reads it back: page 10 is
    // bit 2 of byte 1. Spare slots stay 0.
    QByteArray bits((slots + 7) / 8, '\0');
    for (qint32 p = 0; p < used; ++p)
        bits[p / 8] = char(bits[p / 8] | (1 << (p % 8)));
    out.append(bits);

    const qsizetype area = out.size();
    out.append(qsizetype(slots) * IndexPageSize, '\0');
    for (qint32 p = 0; p < used; ++p) {
        const TNode& n = pages[size_t(p)];
        char* page = out.data() + area + qsizetype(p) * IndexPageSize;
        const qint64 k = keySizeOfPage[size_t(p)];
        // CheckIndexPages reads this head by the same offsets: flags at 0 and 1, key size at 12,
        // entry count at 14, and at 16 the gap between the head and the first entry, here 0.
        page[0] = n.Root ? 1 : 0;
        page[1] = n.Leaf ? 1 : 0;
        Put<qint32>(page + 2, n.Left);
        Put<qint32>(page + 6, n.Right);
        page[10] = 1;
        page[11] = 0;
        Put<quint16>(page + 12, quint16(k));
        Put<quint16>(page + 14, quint16(n.Entries.size()));
        Put<quint16>(page + 16, 0);
        char* at = page + IndexPageHeadSize;
        for (const auto& [key, ref] : n.Entries) {
            std::memcpy(at, key.constData(), size_t(k));
            Put<qint32>(at + k, ref);
            at += k + (n.Leaf ? 6 : 4); // a leaf reference ends in a 16-bit zero
        }
    }
    return out;
}

// Returns what does not match, or an empty list. For each index it first walks the pages and
// collects the leaf entries, then looks up the record of each entry, rebuilds its key and compares
// the two.
QStringList CheckIndexPages(const TTableImage& image, const TTblRecordLayout& layout, const TTblPageStore& store,
                            const std::vector<TTblRecordRef>& records)
{
    QStringList problems;
    const auto problem = [&](const QString& index, const QString& text) {
        if (problems.size() < 20)
            problems << index + QStringLiteral(": ") + text;
    };
    if (image.Indexes.empty())
        return problems;
    if (store.PageSize < IndexPageHeadSize) {
        problems << QStringLiteral("page size %1 cannot hold a page").arg(store.PageSize);
        return problems;
    }
    std::vector<TTblRecordRef> bySlot = records;
    std::sort(bySlot.begin(), bySlot.end(), [](const auto& a, const auto& b) { return a.Slot < b.Slot; });
    // Shared by all indexes, so a page used by two trees is noticed as well as a loop. As no page
    // is expanded twice, the walk must end.
    std::vector<bool> visited(size_t(store.PageSlots), false);
    const auto inUse = [&](qint32 p) {
        return p < store.BitCount && ((quint8(store.Bits[p / 8]) >> (p % 8)) & 1);
    };

    for (const TTblIndexDef& index : image.Indexes) {
        TTblIndexKey key;
        try {
            key = MakeIndexKey(image, index, TblErrInvalidImage);
        } catch (const ESQLMemException& e) {
            problem(index.Name, e.Message);
            continue;
        }
        const qint64 k = key.KeySize;
        // The pointers lead into store.Pages. The walk goes from left to right, so the entries of
        // an intact tree arrive in key order.
        std::vector<std::pair<qint32, const char*>> leafEntries;
        std::vector<qint32> todo{index.RootPage};
        bool broken = false;
        while (!todo.empty() && !broken) {
            const qint32 p = todo.back();
            todo.pop_back();
            if (p < 0 || p >= store.PageSlots) {
                problem(index.Name, QStringLiteral("page %1 lies outside the page store").arg(p));
                broken = true;
                break;
            }
            if (visited[size_t(p)]) {
                problem(index.Name, QStringLiteral("page %1 is reached twice").arg(p));
                broken = true;
                break;
            }
            visited[size_t(p)] = true;
            if (!inUse(p))
                problem(index.Name, QStringLiteral("page %1 is not marked in use").arg(p));
            const char* page = store.Pages + qsizetype(p) * store.PageSize;
            const bool root = page[0] != 0, leaf = page[1] != 0;
            if (root != (p == index.RootPage))
                problem(index.Name, QStringLiteral("page %1 has a wrong root flag").arg(p));
            // The places of the entries depend on the key size, so the index is given up here,
            // while a wrong root flag is only reported.
            if (Get<quint16>(page + 12) != k) {
                problem(index.Name, QStringLiteral("page %1 has key size %2, expected %3").arg(p).arg(Get<quint16>(page + 12)).arg(k));
                broken = true;
                break;
            }
            // A non-zero byte 11 makes each entry 6 bytes longer; BuildIndexPages writes 0 there.
            const qint64 entry = k + (leaf ? 6 : 4) + (page[11] ? 6 : 0);
            const qint64 count = Get<quint16>(page + 14);
            const qint64 start = IndexPageHeadSize + Get<quint16>(page + 16);
            // This has to come before entries are read: count and start are taken from the page
            // itself and could lead past its end.
            if (start + count * entry > store.PageSize) {
                problem(index.Name, QStringLiteral("page %1 holds more entries than fit").arg(p));
                broken = true;
                break;
            }
            // Children in reverse, so that the leftmost is visited first.
            for (qint64 i = count - 1; i >= 0; --i) {
                const char* e = page + start + i * entry;
                if (!leaf)
                    todo.push_back(Get<qint32>(e + k));
            }
            if (leaf)
                for (qint64 i = 0; i < count; ++i) {
                    const char* e = page + start + i * entry;
                    leafEntries.emplace_back(Get<qint32>(e + k), e);
                }
        }
        if (broken)
            continue;
        if (leafEntries.size() != records.size())
            problem(index.Name, QStringLiteral("%1 entries for %2 records").arg(leafEntries.size()).arg(records.size()));
        std::vector<bool> seen(bySlot.size(), false);
        const char* previous = nullptr;
        for (const auto& [slot, keyBytes] : leafEntries) {
            const auto it = std::lower_bound(bySlot.begin(), bySlot.end(), slot, [](const auto& r, qint32 s) { return r.Slot < s; });
            if (it == bySlot.end() || it->Slot != slot) {
                problem(index.Name, QStringLiteral("an entry names slot %1, which holds no record").arg(slot));
                // Without a record there is no key to compare with, and `previous` stays at the
                // last entry that had one.
                continue;
            }
            const size_t at = size_t(it - bySlot.begin());
            if (seen[at])
                problem(index.Name, QStringLiteral("slot %1 appears twice").arg(slot));
            seen[at] = true;
            const QByteArray expected = ExtractKey(image, layout, key, it->Buffer);
            // Equality follows the index's own rules, not the bytes, so a difference in letter
            // case passes in a case-insensitive column.
            if (CompareKeys(image, index, key, keyBytes, expected.constData()) != 0)
                problem(index.Name, QStringLiteral("the key of slot %1 differs from its record").arg(slot));
            // Equal neighbours pass, as duplicate keys are allowed.
            if (previous && CompareKeys(image, index, key, previous, keyBytes) > 0)
                problem(index.Name, QStringLiteral("the entry of slot %1 is out of order").arg(slot));
            previous = keyBytes;
        }
    }
    return problems;
}
