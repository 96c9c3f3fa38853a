#pragma once
// Test support: a fixture show for rearranging slides, with the shift operations, the shift
// protocol's entries and a window that answers the count and magazine-type dialogs as a test
// sets them. Each slide carries its origin "m/s" as comment, so a layout shows where every slide
// went.
//
//   TShiftShow s("mags: 0 0; empty: 2/2-4");
//   s.Shift(true, 2, 5, 3);          // from slot 2/5 by 3 towards the front
//   EXPECT_EQ(s.Layout(35, 38), "1/35 1/36 2/1 2/5");

#include "editing/SlideShifts.h"

#include "common/RulesShow.h"

struct TShiftShow : RulesShow {
    explicit TShiftShow(const QString& description) : RulesShow(description), Protocol(ProtocolState), Shifts(Rules, Protocol)
    {
        Window.Count = &Shifts.ShiftSlotCount;
        Window.Shifts = &Shifts;
        Shifts.View.Set(&Window);
        // Every slide names its origin (written row by row through the Hidden twin).
        THiddenRefreshPause pause(T(), nullptr);
        TSQLMemTable& slots = T().TableSlideHidden;
        for (slots.First(); !slots.Eof(); slots.Next()) {
            if (!slots.FieldByName("Occupied").AsBoolean())
                continue;
            slots.Edit();
            slots.FieldByName("SlideComment").SetValue(
                Name(TSlidePos(slots.FieldByName("MagNo").AsInteger(), slots.FieldByName("SlideNo").AsInteger())));
            slots.Post();
        }
    }
    static QString Name(const TSlidePos& p) { return QString("%1/%2").arg(p.MagNo).arg(p.SlideNo); }

    struct TWindow : TSlideShiftsView {
        void ShowShiftSlides(const QString& caption) override
        {
            Captions << caption;
            *Count = Answer;
        }
        int SelectMagType(int preset) override
        {
            Presets.push_back(preset);
            return MagType;
        }
        int ShowMoveSlideGroup() override
        {
            const TSlideShifts::TGroupMove move = Shifts->MoveSlideGroup(Shifts->SelectedGroup(), Target.MagNo, Target.SlideNo);
            return move.MovedCount;
        }
        void Progress(const QString& text) override { Texts << text; }
        int32_t* Count = nullptr;
        int Answer = 0;
        int MagType = 1;
        TSlidePos Target;
        TSlideShifts* Shifts = nullptr;
        QStringList Captions, Texts;
        std::vector<int> Presets;
    };

    int Rows() { return T().TableSlideHidden.RecordCount(); }
    // The slide in the slot: its origin, "" for an empty slot.
    QString At(int m, int s)
    {
        return Slot(m, s, "Occupied").toBool() ? Slot(m, s, "SlideComment").toString() : QString();
    }
    QString AtRow(int row) { const TSlidePos p = T().GetSlidePosOfRow(row); return At(p.MagNo, p.SlideNo); }
    // The slides of rows first..last, "-" for an empty slot.
    QString Layout(int first, int last)
    {
        QStringList out;
        for (int row = first; row <= last; ++row) {
            const QString s = AtRow(row);
            out << (s.isEmpty() ? QString("-") : s);
        }
        return out.join(' ');
    }
    TSlidePos Current() { return T().GetCurrentSlidePos(true); }
    void Shift(bool front, int m, int s, int n)
    {
        GotoSlot(m, s);
        Window.Answer = n;
        if (front)
            Shifts.SlideShiftToFrontExecute();
        else
            Shifts.SlideShiftToRearExecute();
    }

    uint8_t ProtocolState = 0;
    TShiftProtocol Protocol;
    TSlideShifts Shifts;
    TWindow Window;
};
