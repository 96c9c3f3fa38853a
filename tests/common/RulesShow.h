#pragma once
// Test support: a fixture show with its undo list and the table rules hung on its tables, as the
// main window has them, and the user's edits in the three grids.
//
//   RulesShow s("mags: 0; steps: 1/1 1/2");
//   s.Type(2, "Counter", 3);                   // typed into the timeline grid, row left
//   EXPECT_EQ(s.Undo.UndoCount, 1);
//
// The window's services are recorded: footer recounts of the timeline, Escape presses, and the
// slot grid's selection as a plain list. CheckShow (common/CheckShow.h) adds the timeline check.

#include "model/TableRules.h"

#include "common/ShowFixture.h"

#include <QStringList>
#include <vector>

// One second as a fraction of a day, as the time fields store it.
constexpr double Second = 1.0 / 86400.0;

struct RulesShow {
    explicit RulesShow(const QString& description, int projectorType = 1)
        : Show(description, projectorType), Undo(Show.Tables), Rules(Show.Tables, Undo, Modified)
    {
        Rules.Hooks.UpdateGridFooters = [this](int mask, bool recount) {
            if (mask == 4 && recount)
                ++FooterRecounts;
        };
        Rules.Hooks.PressEscapeTwice = [this] { ++Escapes; };
        TSlotRulesHooks& h = Rules.SlotHooks;
        h.SelectedSlides = [this] { return Selection; };
        h.DeselectSlide = [this](const TBookmark& b) { std::erase(Selection, b); };
        h.ClearSlideSelection = [this] { Selection.clear(); };
        h.SynchronizeTimelineWithMagazine = [this] { return SyncTimeline; };
        h.SynchronizeMagazineWithSlide = [this] { return SyncMagazine; };
        Rules.Install();
    }

    TShowTables& T() { return Show.Tables; }
    TSQLMemTable& Grid() { return Show.Tables.TableTimeline; }

    // The user types a value into a cell of step n of the timeline grid.
    void Type(int n, const QString& field, const QVariant& value)
    {
        T().GotoProgStep(n, true, false);
        Edit(Grid(), field, value);
    }
    // The user edits a cell of magazine m.
    void TypeMagazine(int m, const QString& field, const QVariant& value)
    {
        T().GotoMagazine(m, true, false);
        Edit(T().TableMagazine, field, value);
    }
    // The user edits a cell of slot (m, s) in the slot grid.
    void TypeSlot(int m, int s, const QString& field, const QVariant& value)
    {
        GotoSlot(m, s);
        Edit(T().TableSlide, field, value);
    }
    void GotoSlot(int m, int s)
    {
        T().GotoMagazine(m, true, false);
        T().GotoSlide(true, false, TSlidePos(m, s));
    }
    // Adds slot (m, s) to the slot grid's selection.
    void Select(int m, int s)
    {
        GotoSlot(m, s);
        Selection.push_back(T().TableSlide.GetBookmark());
    }

    QVariant Step(int n, const QString& field) { return T().TableTimelineHidden.Lookup("ProgNo", n, field); }
    QVariant Slot(int m, int s, const QString& field)
    {
        return T().TableSlideHidden.Lookup("MagNo;SlideNo", QVariantList{m, s}, field);
    }
    QVariant Magazine(int m, const QString& field) { return T().TableMagazineHidden.Lookup("MagNo", m, field); }
    int Steps() { return T().TableTimelineHidden.RecordCount(); }
    // "m/s" of every step in order.
    QStringList StepSlots()
    {
        QStringList list;
        for (int n = 1; n <= Steps(); ++n)
            list << QString("%1/%2").arg(Step(n, "MagNo").toInt()).arg(Step(n, "SlideNo").toInt());
        return list;
    }
    // The three tables as text, for before/after comparisons.
    QString Dump()
    {
        QString out;
        for (TSQLMemTable* t : {&T().TableMagazineHidden, &T().TableSlideHidden, &T().TableTimelineHidden}) {
            for (t->First(); !t->Eof(); t->Next()) {
                for (int i = 0; i < t->FieldCount(); ++i)
                    if (t->Fields(i).DataType() != ftGraphic)
                        out += t->Fields(i).AsString() + u'|';
                out += u'\n';
            }
            out += "--\n";
        }
        return out;
    }

    TShowFixture Show;
    TUndoList Undo;
    bool Modified = false;
    TTableRules Rules;
    int FooterRecounts = 0;
    int Escapes = 0;
    std::vector<TBookmark> Selection;
    bool SyncTimeline = false, SyncMagazine = false;

private:
    // The cell is set and the grid leaves the row.
    static void Edit(TSQLMemTable& grid, const QString& field, const QVariant& value)
    {
        if (grid.State() == dsBrowse)
            grid.Edit();
        grid.FieldByName(field).SetValue(value);
        if (grid.State() != dsBrowse)
            grid.Post();
    }
};
