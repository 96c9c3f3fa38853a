#pragma once
// Reading a Paradox table (*.db) of the oldest show layout through pxlib: field names and every
// record as values by field name (texts from Windows-1252; null values as invalid QVariants).

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

struct TParadoxTable {
    QStringList FieldNames;
    std::vector<QVariantMap> Rows;
};

// Nothing, with the reason, when the file cannot be opened or read as a Paradox table.
std::optional<TParadoxTable> ReadParadoxTable(const QString& fileName, QString* error = nullptr);
