#pragma once
// The index pages of a table file: each index's B-tree in 4096-byte pages, built from the
// records as the engine builds it by inserting them one by one, and the check of pages read
// from a file against the records (the reader rebuilds indexes, it never trusts the pages).

#include "files/TableImage.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

constexpr quint16 IndexPageSize = 4096;
constexpr qint32 IndexPageGrowth = 50;
constexpr int IndexPageHeadSize = 18;

// One record as the index code sees it: its slot and its record buffer.
struct TTblRecordRef {
    qint32 Slot;
    const char* Buffer;
};

// Where each index column's key part comes from.
struct TTblIndexKey {
    std::vector<int> FieldIndexes;
    std::vector<qint64> KeyOffsets; // offset of the column's null byte inside the key
    qint64 KeySize = 0;
};

// Fails with ESQLMemException (nativeError) when a column names no field or cannot be a key.
TTblIndexKey MakeIndexKey(const TTableImage& image, const TTblIndexDef& index, int nativeError);
QByteArray ExtractKey(const TTableImage& image, const TTblRecordLayout& layout, const TTblIndexKey& key, const char* record);
int CompareKeys(const TTableImage& image, const TTblIndexDef& index, const TTblIndexKey& key,
                const char* a, const char* b);

// Section 5 for the image's indexes over these records (inserted in the given order); sets
// each index's RootPage.
QByteArray BuildIndexPages(TTableImage& image, const TTblRecordLayout& layout, const std::vector<TTblRecordRef>& records);

// The page store as read from a file.
struct TTblPageStore {
    qint32 PageSlots = 0;
    qint32 HighestPage = 0;
    qint32 Growth = 0;
    quint16 PageSize = 0;
    quint16 PageHeaderSize = 0;
    qint32 PagesInUse = 0;
    qint32 BitCount = 0;
    qint32 SetBits = 0;
    const char* Bits = nullptr;
    const char* Pages = nullptr; // PageSlots * PageSize bytes
};

// Problems found in the pages compared with the records; empty when they agree.
QStringList CheckIndexPages(const TTableImage& image, const TTblRecordLayout& layout, const TTblPageStore& store,
                            const std::vector<TTblRecordRef>& records);
