#include "model/DissolveProperties.h"

#include "model/EditingFrame.h"
#include "model/TableRules.h"

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The visible table's read-only flags follow the grid's current row; this write is the
// dialog's, not the user's typing.
void Write(TField& field, const QVariant& value)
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

} // namespace

bool DissolvePropertiesDiffer(TShowTables& tables, const TDissolveProperties& p)
{
    TSQLMemTable& h = tables.TableTimelineHidden;
    const int count = h.Active() ? h.RecordCount() : 0;
    for (int n = 1; n <= count; ++n)
        if ((p.Brightness && tables.GetBrightness(n) != *p.Brightness) || (p.Cut && tables.GetCut(n) != *p.Cut) ||
            (p.Dissolve && tables.GetDissolve(n) != *p.Dissolve) || (p.Pause && tables.GetPause(n) != *p.Pause) ||
            (p.Timer && tables.GetTimer(n) != *p.Timer))
            return true;
    return false;
}

bool WriteDissolveProperties(TTableRules& rules, const std::vector<TBookmark>& steps, const TDissolveProperties& p)
{
    TShowTables& tables = rules.Tables;
    TSQLMemTable& t = tables.TableTimeline;
    if (!p.Any() || !t.Active() || t.IsEmpty())
        return false;
    const int current = tables.GetCurrentProgNo(true);
    if (!DissolvePropertiesDiffer(tables, p))
        return false;
    // The step numbers first: the bookmarks belong to the Hidden twin.
    std::vector<int> numbers;
    TSQLMemTable& h = tables.TableTimelineHidden;
    for (const TBookmark& b : steps)
        if (h.BookmarkValid(b)) {
            h.GotoBookmark(b);
            numbers.push_back(h.FieldByName(F("ProgNo")).AsInteger());
        }

    {
        TEditingFrame frame(rules, 4);
        frame.BeginUndo(TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
        {
            TTableHandlerBracket bracket(tables, &t, false);
            TField& brightness = t.FieldByName(F("Brightness"));
            TField& cut = t.FieldByName(F("Cut"));
            TField& dissolve = t.FieldByName(F("Dissolve"));
            TField& pause = t.FieldByName(F("Pause"));
            TField& timer = t.FieldByName(F("Timer"));
            for (int n : numbers) {
                if (!t.Locate(F("ProgNo"), n))
                    continue;
                t.Edit();
                // Such a step waits for an audio sync point; it keeps waiting.
                const bool syncDriven = !pause.AsBoolean() && timer.AsFloat() == 0.0;
                if (p.Brightness)
                    Write(brightness, *p.Brightness);
                if (p.Cut)
                    Write(cut, *p.Cut);
                if (p.Dissolve)
                    Write(dissolve, *p.Dissolve);
                if (p.Pause && !syncDriven)
                    Write(pause, *p.Pause);
                if (p.Timer && !syncDriven)
                    Write(timer, *p.Timer);
                if (t.State() == dsEdit)
                    t.Post();
            }
        }
        frame.Commit();
    }
    tables.GotoProgStep(current, true, false);
    return true;
}
