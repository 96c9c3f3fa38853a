#pragma once
// Small helpers shared by the table rules' source files (not part of the rules' interface).

#include "model/ShowTables.h"

#include <QString>
#include <QVariant>

namespace RuleHelpers {

inline QString F(const char* name) { return QString::fromLatin1(name); }
inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Rules write fields the grids show read-only (slide number, format, counts) as well.
inline void WriteField(TField& field, const QVariant& value)
{
    const bool readOnly = field.ReadOnly;
    field.ReadOnly = false;
    try {
        field.SetValue(value);
    } catch (...) {
        field.ReadOnly = readOnly;
        throw;
    }
    field.ReadOnly = readOnly;
}

// Clears RuleRunning however a rule ends, so that a failed write cannot switch every rule off
// for good.
struct TRuleScope {
    explicit TRuleScope(TShowTables& tables) : Tables(tables) {}
    ~TRuleScope() { Tables.RuleRunning = false; }
    TRuleScope(const TRuleScope&) = delete;
    TRuleScope& operator=(const TRuleScope&) = delete;
    TShowTables& Tables;
};

// A trimmed text, null when nothing is left.
inline QVariant Trimmed(const QVariant& v)
{
    if (!v.isValid())
        return v;
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A code as stored (decimal text), null as 0.
inline int Code(const QVariant& v) { return v.isValid() ? v.toString().toInt() : 0; }

} // namespace RuleHelpers
