#pragma once
// Test support: a fixture show with its undo list and the table rules hung on its tables, as the
// main window has them, and the user's edits in the three grids.
//
//   RulesShow s("mags: 0; steps: 1/1 1/2");
//   s.Type(2, "Counter", 3);                   // typed into the timeline grid, row left
//   EXPECT_EQ(s.Undo.UndoCount, 1);
//
// The window is a view of the fixture's own: it records footer recounts of the timeline,
// Escape presses and the balloons shown, keeps the slot and magazine grids' selections as plain
// lists, and answers the balloon option, the light table, the remote control and the
// synchronisation boxes as a test sets them. A show is open. CheckShow (common/CheckShow.h) adds the timeline check.

#include "model/TableRules.h"

#include "common/ShowFixture.h"

#include <QStringList>
#include <functional>
#include <vector>

// One second as a fraction of a day, as the time fields store it.
constexpr double Second = 1.0 / 86400.0;

struct RulesShow {
    explicit RulesShow(const QString& description, int projectorType = 1)
        : Show(description, projectorType), Undo(Show.Tables), Rules(Show.Tables, Undo, State), View(*this)
    {
        State.SetDocumentOpen(true);
        Rules.View.Set(&View);
        Rules.Install();
    }

    struct TView : TRulesView {
        explicit TView(RulesShow& show) : Show(show) {}
        void UpdateGridFooters(int mask, bool recount) override
        {
            if (mask == 4 && recount)
                ++Show.FooterRecounts;
        }
        void PressEscapeTwice() override { ++Show.Escapes; }
        std::vector<TBookmark> SelectedSlides() override { return Show.Selection; }
        void DeselectSlide(const TBookmark& b) override { std::erase(Show.Selection, b); }
        void ClearSlideSelection() override { Show.Selection.clear(); }
        bool SynchronizeTimelineWithMagazine() override { return Show.SyncTimeline; }
        bool SynchronizeMagazineWithSlide() override { return Show.SyncMagazine; }
        bool BalloonTipsOn() override { return Show.BalloonTips; }
        void CloseBalloonTips() override { ++Show.BalloonCloses; }
        void ShowBalloonAtAction(int kind, int seconds, const QString& text, const QString& action,
                                 TBalloonPosition corner) override
        {
            Show.Balloons.push_back({kind, seconds, text, action, corner});
        }
        std::vector<int> SelectedMagazines() override { return Show.MagazineSelection; }
        void ClearMagazineSelection() override { Show.MagazineSelection.clear(); }
        bool LightTableVisible() override { return LightTable; }
        bool RemoteControlOpen() override { return Remote; }
        void MagazineScrolled(bool timelineNotFound) override
        {
            if (Magazine)
                Magazine(timelineNotFound);
        }
        std::vector<TBookmark> SelectedProgSteps() override { return Show.StepSelection; }
        void ClearProgStepSelection() override { Show.StepSelection.clear(); }
        void SelectProgSteps(int first, int last) override
        {
            Show.StepSelection.clear();
            for (int n = first; n <= last; ++n)
                Show.SelectStep(n);
        }
        void FocusTimelineGrid() override { ++Show.TimelineFocused; }
        void DisableShiftControl() override { Show.ShiftControlEnabled = false; }
        RulesShow& Show;
        bool LightTable = false, Remote = false;
        std::function<void(bool)> Magazine;  // the magazine's scroll handler, window part
    };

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
    // Adds step n to the timeline grid's selection.
    void SelectStep(int n)
    {
        if (T().TableTimelineHidden.Locate("ProgNo", n))
            StepSelection.push_back(T().TableTimelineHidden.GetBookmark());
    }
    // The ProgNo of each row of the timeline grid's selection, in its order.
    std::vector<int> SelectedSteps()
    {
        std::vector<int> steps;
        for (const TBookmark& b : StepSelection) {
            T().TableTimelineHidden.GotoBookmark(b);
            steps.push_back(T().TableTimelineHidden.FieldByName("ProgNo").AsInteger());
        }
        return steps;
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
    TDocumentState State;
    TTableRules Rules;
    TView View;
    int FooterRecounts = 0;
    int Escapes = 0;
    std::vector<TBookmark> Selection;
    // The timeline grid's selection, how often it took the focus, and the up-down control.
    std::vector<TBookmark> StepSelection;
    int TimelineFocused = 0;
    bool ShiftControlEnabled = true;
    // The magazine grid's selection (magazine numbers).
    std::vector<int> MagazineSelection;
    // Balloon tips on (else the frame shows its dialogs), the balloons shown, and how often the
    // mouse-closable ones were closed.
    struct TBalloon {
        int Kind = 0, Seconds = 0;
        QString Text, Action;
        TBalloonPosition Corner = blnArrowTopLeft;
    };
    bool BalloonTips = false;
    std::vector<TBalloon> Balloons;
    int BalloonCloses = 0;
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
