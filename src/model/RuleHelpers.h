#pragma once
// Small helpers shared by the table rules' source files (not part of the rules' interface).

#include "model/TableRules.h"

#include <QString>
#include <QVariant>
#include <exception>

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

// The frame of a field rule. Construction enters it: false when the rules are detached or
// another rule runs (`if (!frame) return;`), else RuleRunning is set. The rule closes the
// pending undo step with Accept (posted change: the document marked modified, one undo step),
// NothingChanged (no step, no mark) or Unchanged (the same, and the row's edit cancelled).
// Leaving the frame (on destruction, or earlier with Leave for work after it) recounts the
// footers of the mask, updates the action states and clears RuleRunning; LeaveQuietly only
// clears it. A rule ended by an exception clears just RuleRunning, so that a failed write
// cannot switch every rule off for good.
class TTableRules::TRuleFrame {
public:
    TRuleFrame(TTableRules& rules, int footerMask)
        : rules_(rules), footerMask_(footerMask), entered_(rules.Enter()),
          exceptions_(std::uncaught_exceptions())
    {
    }
    ~TRuleFrame() noexcept(false)
    {
        if (std::uncaught_exceptions() > exceptions_)
            LeaveQuietly();
        else
            Leave();
    }
    TRuleFrame(const TRuleFrame&) = delete;
    TRuleFrame& operator=(const TRuleFrame&) = delete;

    explicit operator bool() const { return entered_; }

    void Accept() { rules_.Accept(); }
    void NothingChanged() { rules_.NothingChanged(); }
    void AcceptIf(bool changed) { changed ? Accept() : NothingChanged(); }
    // The value is the old one: the grid's edit of the row is cancelled, no undo step.
    void Unchanged(TSQLMemTable& table)
    {
        if (table.State() == dsEdit)
            table.Cancel();
        NothingChanged();
    }

    void Leave()
    {
        if (!entered_ || left_)
            return;
        left_ = true;
        try {
            rules_.Leave(footerMask_);
        } catch (...) {
            rules_.Tables.RuleRunning = false;
            throw;
        }
    }
    void LeaveQuietly()
    {
        if (!entered_ || left_)
            return;
        left_ = true;
        rules_.Tables.RuleRunning = false;
    }

private:
    TTableRules& rules_;
    const int footerMask_;
    const bool entered_;
    const int exceptions_;
    bool left_ = false;
};
