// Rearranging slots without a window: all slides shifted towards the front or the rear (with
// magazines appended and the shift protocol's entries), every gap closed, a slide group moved.
// Each slide carries its origin "m/s" as comment, so a layout shows where every slide went.

#include "editing/SlideShifts.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace

// ---- towards the front ------------------------------------------------------------------------

TEST(SlideShiftToFront, MovesEverySlideFromTheCurrentOneIntoTheFreeSlotsBeforeIt)
{
    struct Case {
        const char* show;
        TSlidePos from;
        int n;
        // Layout of rows first..last afterwards.
        int first, last;
        const char* layout;
        bool emptyMagazineNote;
    } cases[] = {
        // By exactly the free slots: the slide before the gap and the current one are neighbours.
        {"mags: 0; empty: 1/3-5", {1, 6}, 3, 1, 4, "1/1 1/2 1/6 1/7", false},
        // By fewer: a gap stays before them.
        {"mags: 0; empty: 1/3-5", {1, 6}, 2, 1, 5, "1/1 1/2 - 1/6 1/7", false},
        // Across the border: the later magazine's slides fill the earlier one's last slots.
        {"mags: 0 0; empty: 1/35-36", {2, 1}, 2, 34, 38, "1/34 2/1 2/2 2/3 2/4", false},
        // The last magazine's only slide moves out: it is empty now.
        {"mags: 0 0; empty: 1/10-36 2/2-36", {2, 1}, 27, 8, 11, "1/8 1/9 2/1 -", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TShiftShow s(c.show);
        const int rows = s.Rows();
        ScriptedDialogs dialogs;
        if (c.emptyMagazineNote)
            dialogs.Answer(mrOk, "leere Magazine entstanden");
        dialogs.Answer(mrOk, "erfolgreich nach vorn verschoben");
        s.Shift(true, c.from.MagNo, c.from.SlideNo, c.n);
        EXPECT_EQ(s.Layout(c.first, c.last), c.layout);
        // The last n slots of the show are empty, the number of slots is the same.
        EXPECT_EQ(s.Rows(), rows);
        EXPECT_EQ(s.Layout(rows - c.n + 1, rows), QStringList(c.n, "-").join(' '));
        // The cursor stands on the current slide in its new place.
        EXPECT_EQ(s.At(s.Current().MagNo, s.Current().SlideNo), TShiftShow::Name(c.from));
        EXPECT_EQ(s.Undo.UndoCount, 1);
        EXPECT_EQ(s.Window.Captions, QStringList{"Dias nach vorn verschieben"});
        EXPECT_TRUE(s.T().RulesActive);
        // The magazine counts follow.
        int occupied = 0;
        for (int m = 1; m <= s.T().TableMagazineHidden.RecordCount(); ++m)
            occupied += s.Magazine(m, "OccupiedCount").toInt();
        EXPECT_EQ(occupied, s.T().GetTotalOccupiedCount());
    }
}

TEST(SlideShiftToFront, StepsFollowTheirSlidesWithNewAbsoluteNumbers)
{
    TShiftShow s("mags: 0 0; empty: 1/30-36; steps: 2/1 1/1 2/3");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "erfolgreich nach vorn verschoben");
    s.Shift(true, 2, 1, 7);
    EXPECT_EQ(s.StepSlots(), (QStringList{"1/30", "1/1", "1/32"}));
    EXPECT_EQ(s.Step(1, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(1, 30));
    EXPECT_EQ(s.Step(3, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(1, 32));
    EXPECT_EQ(s.Slot(1, 30, "Used").toBool(), true);
    EXPECT_EQ(s.Slot(2, 1, "Used").toBool(), false);
    // The progress goes from the first moved row to the end of the show, then the emptied ones.
    EXPECT_EQ(s.Window.Texts.front(), "Dias nach vorn verschieben: 2 % erledigt ... ");
    EXPECT_TRUE(s.Window.Texts.contains("Dias nach vorn verschieben: 100 % erledigt ... "));
    EXPECT_EQ(s.Window.Texts.back(), QString::fromUtf8("Leere Dia-Fächer erzeugen: 100 % erledigt ... "));
}

TEST(SlideShiftToFront, RefusalsChangeNothing)
{
    struct Case {
        const char* show;
        TSlidePos from;
        int n;           // the answer in the count dialog
        const char* error; // empty: no dialog at all
    } cases[] = {
        {"mags: 0; empty: 1/3-5", {1, 4}, 1, "Der Datensatz-Cursor darf nicht\nauf einem leeren Dia-Fach stehen!\n"},
        {"mags: 0; empty: 1/30-36", {1, 5}, 1, "Es sind keine freien Dia-Fächer vorhanden!\n\nBitte zuerst"},
        {"mags: 0; empty: 1/3-5", {1, 6}, 4,
         "Die Zahl der Dia-Fächer, um die verschoben werden soll (4),\nist größer, als die Zahl der freien "
         "Dia-Fächer (3).\n\nEs müssen genügend freie Dia-Fächer vor den zu verschiebenden\nDias geschaffen"},
        {"mags: 0; empty: 1/3-5", {1, 6}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TShiftShow s(c.show);
        const QByteArray before = ShowContentBytes(s.T());
        ScriptedDialogs dialogs;
        if (*c.error)
            dialogs.Answer(mrOk, QString::fromUtf8(c.error));
        s.Shift(true, c.from.MagNo, c.from.SlideNo, c.n);
        EXPECT_EQ(ShowContentBytes(s.T()), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
        ASSERT_EQ(dialogs.Shown().size(), *c.error ? 1u : 0u);
        if (*c.error) {
            EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        }
    }
}

// ---- towards the rear -------------------------------------------------------------------------

TEST(SlideShiftToRear, WithinTheFreeSlotsAtTheEndNothingIsAppended)
{
    TShiftShow s("mags: 1; empty: 1/40-50; steps: 1/5 1/39");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "erfolgreich nach hinten verschoben");
    s.Shift(false, 1, 5, 3);
    EXPECT_EQ(s.T().TableMagazineHidden.RecordCount(), 1);
    EXPECT_EQ(s.Layout(4, 9), "1/4 - - - 1/5 1/6");
    EXPECT_EQ(s.At(1, 42), "1/39");
    EXPECT_EQ(s.Current(), TSlidePos(1, 8));
    EXPECT_EQ(s.StepSlots(), (QStringList{"1/8", "1/42"}));
    EXPECT_EQ(s.Window.Captions, QStringList{"Dias nach hinten verschieben"});
    EXPECT_TRUE(s.Window.Presets.empty());
}

TEST(SlideShiftToRear, AppendsTheFewestMagazinesOfTheChosenTypeAndUndoesThemInOneStep)
{
    // 40 slides in a 50-slot magazine: T = 10 free slots at the end; the chosen type has 50.
    struct Case {
        int n;
        int appended;
        bool emptyMagazineNote; // the first magazine lost every slide
    } cases[] = {{11, 1, false}, {60, 1, true}, {61, 2, true}, {110, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TShiftShow s("mags: 1; empty: 1/41-50; steps: 1/1 1/40 -");
        const QByteArray magazines = TableContentBytes(s.T().TableMagazineHidden);
        const QByteArray slots = TableContentBytes(s.T().TableSlideHidden);
        const QByteArray steps = TableContentBytes(s.T().TableTimelineHidden);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QString("soll (%1),\nist größer, als die Zahl der freien Dia-Fächer (10).").arg(c.n));
        dialogs.Answer(mrOk, QString::fromUtf8("Es wurden leere Magazine hinten angefügt.\n\nAnzahl: %1").arg(c.appended));
        if (c.emptyMagazineNote)
            dialogs.Answer(mrOk, "leere Magazine entstanden");
        dialogs.Answer(mrOk, "erfolgreich nach hinten verschoben");
        s.Window.MagType = 1;
        s.Shift(false, 1, 1, c.n);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(s.Window.Presets, std::vector<int>{1});
        ASSERT_EQ(s.T().TableMagazineHidden.RecordCount(), 1 + c.appended);
        // The first n slots are empty, the slides follow in order; the last appended magazine
        // holds the last shifted slide.
        EXPECT_EQ(s.Layout(c.n, c.n + 2), "- 1/1 1/2");
        EXPECT_EQ(s.AtRow(40 + c.n), "1/40");
        EXPECT_EQ(s.T().GetSlidePosOfRow(40 + c.n).MagNo, 1 + c.appended);
        EXPECT_EQ(s.Step(2, "MagNo").toInt(), s.T().GetSlidePosOfRow(40 + c.n).MagNo);
        EXPECT_EQ(s.Current(), s.T().GetSlidePosOfRow(1 + c.n));
        // One step for the appended magazines and the shift together.
        EXPECT_EQ(s.Undo.UndoCount, 1);
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(TableContentBytes(s.T().TableMagazineHidden), magazines);
        EXPECT_EQ(TableContentBytes(s.T().TableSlideHidden), slots);
        EXPECT_EQ(TableContentBytes(s.T().TableTimelineHidden), steps);
    }
}

TEST(SlideShiftToRear, NoAtTheQuestionAndTheHundredthMagazineChangeNothing)
{
    {
        TShiftShow s("mags: 1; empty: 1/41-50; steps: 1/1");
        const QByteArray before = ShowContentBytes(s.T());
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, "Sollen ein oder mehrere leere Magazine hinten angefügt werden?");
        s.Shift(false, 1, 1, 11);
        EXPECT_EQ(ShowContentBytes(s.T()), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
    }
    {
        // 99 magazines of 36 slots, 7 free at the end: 44 slots need two more magazines.
        QString mags = "mags:";
        for (int m = 0; m < 99; ++m)
            mags += " 0";
        TShiftShow s(mags + "; empty: 99/30-36");
        s.Window.MagType = 0;
        const QByteArray before = ShowContentBytes(s.T());
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, "(44),\nist größer, als die Zahl der freien Dia-Fächer (7)");
        dialogs.Answer(mrOk, "Es sind maximal 100 Magazine möglich!");
        s.Shift(false, 99, 1, 44);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(ShowContentBytes(s.T()), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
    }
}

// ---- what moves with a slide, what an emptied slot gets --------------------------------------

TEST(SlideMoves, PicturesMoveAliasNamesStayAndEmptiedSlotsGetTheirFormat)
{
    // 0 front shift, 1 close gaps, 2 group move: the first two keep the row's alias name and
    // give emptied slots the default format, the group takes its alias along and leaves
    // "Querformat" behind.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        TShiftShow s("mags: 0; empty: 1/2-3; formats: 1/4=1");
        s.Show.Settings.SlideFormat = 2;
        for (int slot = 1; slot <= 36; ++slot)
            s.Show.SetSlot(1, slot, "PictureAliasName", QString("alias%1").arg(slot));
        for (int slot = 1; slot <= 5; ++slot) {
            s.Show.SetSlot(1, slot, "PictureFileName", QString("file%1").arg(slot));
            s.Show.SetSlot(1, slot, "Picture", QByteArray(QByteArray("jpeg-of-") + QByteArray::number(slot)));
        }
        ScriptedDialogs dialogs;
        if (kind == 0) {
            dialogs.Answer(mrOk, "erfolgreich nach vorn verschoben");
            s.Shift(true, 1, 4, 2);
        } else if (kind == 1) {
            dialogs.Answer(mrOk, QString::fromUtf8("insgesamt 2 Lücke(n)"));
            s.GotoSlot(1, 1);
            s.Shifts.SlideCloseGapsExecute();
        } else {
            dialogs.Answer(mrOk, "Es wurden 33 Dia(s) erfolgreich verschoben!");
            s.Select(1, 4);
            for (int slot = 5; slot <= 36; ++slot)
                s.Select(1, slot);
            s.Window.Target = {1, 2};
            s.Shifts.SlideMoveSlideGroupExecute();
        }
        EXPECT_EQ(s.Slot(1, 2, "Picture").toByteArray(), "jpeg-of-4");
        EXPECT_EQ(s.Slot(1, 2, "PictureFileName").toString(), "file4");
        EXPECT_EQ(s.Slot(1, 2, "SlideFormat").toString(), "1");
        EXPECT_EQ(s.Slot(1, 2, "PictureAliasName").toString(), kind == 2 ? "alias4" : "alias2");
        // The last two slots were emptied.
        EXPECT_EQ(s.At(1, 35), "");
        EXPECT_TRUE(s.Slot(1, 36, "Picture").isNull());
        EXPECT_TRUE(s.Slot(1, 36, "SlideComment").isNull());
        EXPECT_TRUE(s.Slot(1, 36, "PictureFileName").isNull());
        EXPECT_EQ(s.Slot(1, 36, "SlideFormat").toString(), kind == 2 ? "0" : "2");
        EXPECT_EQ(s.Slot(1, 36, "PictureAliasName").isNull(), kind == 2);
        EXPECT_EQ(s.Magazine(1, "PortraitCount").toInt(), 1);
    }
}

// ---- the shift protocol -----------------------------------------------------------------------

TEST(ShiftProtocolEntries, RecordingShiftsAppendTheirEntriesAndTellTheCount)
{
    TShiftShow s("mags: 0 0; empty: 2/2-4");
    s.ProtocolState = 1;
    s.BalloonTips = true;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "nach vorn verschoben");
    s.Shift(true, 2, 5, 3);
    ASSERT_EQ(s.Protocol.Count(), 1);
    const TShiftProtocol::ShiftAction& first = *s.Protocol.Actions[0];
    EXPECT_EQ(first.MagNo, 2);
    EXPECT_EQ(first.SlideNo, 5);
    EXPECT_EQ(first.ShiftCount, -3);
    EXPECT_EQ(first.MagazineDelta, 0);
    ASSERT_FALSE(s.Balloons.empty());
    EXPECT_EQ(s.Balloons.back().Text, "Verschiebe-Protokoll aktiv: 1 Eintrag");
    EXPECT_EQ(s.Balloons.back().Action, "SlideShiftToFront");
    EXPECT_EQ(s.Balloons.back().Seconds, 0);
    EXPECT_EQ(s.Balloons.back().Corner, blnArrowTopRight);

    dialogs.Answer(mrOk, "nach hinten verschoben");
    s.Shift(false, 2, 2, 2);
    ASSERT_EQ(s.Protocol.Count(), 2);
    EXPECT_EQ(s.Protocol.Actions[1]->ShiftCount, 2);
    EXPECT_EQ(s.Balloons.back().Text, QString::fromUtf8("Verschiebe-Protokoll aktiv: 2 Einträge"));
    EXPECT_EQ(s.Balloons.back().Action, "SlideShiftToRear");

    // Without balloon tips the entry is kept and nothing shows.
    s.BalloonTips = false;
    const size_t balloons = s.Balloons.size();
    dialogs.Answer(mrOk, "nach hinten verschoben");
    s.Shift(false, 2, 4, 1);
    EXPECT_EQ(s.Protocol.Count(), 3);
    EXPECT_EQ(s.Balloons.size(), balloons);
}

TEST(ShiftProtocolEntries, FrontShiftCountsTheMagazinesItFreedAndOtherStatesRecordNothing)
{
    // 50-slot magazines; 20 slides at the start of magazine 3 moved into magazine 1's free
    // slots leave 120 empty slots at the end: two magazines freed.
    TShiftShow s("mags: 1 1 1; empty: 1/11-50 2/1-50 3/21-50");
    s.ProtocolState = 1;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "leere Magazine entstanden");
    dialogs.Answer(mrOk, "nach vorn verschoben");
    s.Shift(true, 3, 1, 90);
    ASSERT_EQ(s.Protocol.Count(), 1);
    EXPECT_EQ(s.Protocol.Actions[0]->ShiftCount, -90);
    EXPECT_EQ(s.Protocol.Actions[0]->MagazineDelta, -2);

    for (uint8_t state : {uint8_t(0), uint8_t(2)}) {
        s.ProtocolState = state;
        dialogs.Answer(mrOk, "leere Magazine entstanden");
        dialogs.Answer(mrOk, "nach hinten verschoben");
        // The first of these shifts empties slot 1; slot 2 holds its slide.
        s.Shift(false, 1, state == 0 ? 1 : 2, 1);
        EXPECT_EQ(s.Protocol.Count(), 1);
    }
}

// ---- closing gaps -----------------------------------------------------------------------------

TEST(SlideCloseGaps, SlidesKeepTheirOrderAndMoveToTheFront)
{
    struct Case {
        const char* show;
        int currentMag;
        const char* layout; // rows 1..5 afterwards
        int closed;
        bool emptyMagazineNote;
    } cases[] = {
        {"mags: 0; empty: 1/2 1/4 1/6-36", 1, "1/1 1/3 1/5 - -", 2, false},
        {"mags: 0 0; empty: 1/2 2/2-36", 2, "1/1 1/3 1/4 1/5 1/6", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        TShiftShow s(c.show);
        s.GotoSlot(c.currentMag, 3);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8("Es wurde(n) insgesamt %1 Lücke(n) geschlossen!").arg(c.closed));
        if (c.emptyMagazineNote)
            dialogs.Answer(mrOk, QString::fromUtf8("Durch das Schließen der Lücken sind ein"));
        EXPECT_EQ(s.Shifts.SlideCloseGapsExecute(), c.closed);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(s.Layout(1, 5), c.layout);
        EXPECT_EQ(s.T().CountTrailingEmptySlots(), s.T().GetTotalSlideCount() - s.T().GetTotalOccupiedCount());
        // The current magazine stays; the slide editor shows its first slot.
        EXPECT_EQ(s.T().GetCurrentMagNo(true), c.currentMag);
        EXPECT_EQ(s.Current(), TSlidePos(c.currentMag, 1));
        EXPECT_EQ(s.Undo.UndoCount, 1);
    }
}

TEST(SlideCloseGaps, StepsOfAPulledSlideNameItsNewSlotAndNoGapsIsNoStep)
{
    TShiftShow s("mags: 0 0; empty: 1/36 2/3-36; steps: 2/1 2/2 1/35");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("insgesamt 1 Lücke(n)"));
    s.Shifts.SlideCloseGapsExecute();
    EXPECT_EQ(s.StepSlots(), (QStringList{"1/36", "2/1", "1/35"}));
    EXPECT_EQ(s.Step(1, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(1, 36));
    EXPECT_EQ(s.Step(2, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(2, 1));

    const QByteArray after = ShowContentBytes(s.T());
    dialogs.Answer(mrOk, QString::fromUtf8("Es sind keine Lücken vorhanden!"));
    EXPECT_EQ(s.Shifts.SlideCloseGapsExecute(), 0);
    EXPECT_EQ(ShowContentBytes(s.T()), after);
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

// ---- moving a slide group ---------------------------------------------------------------------

TEST(SlideMoveSlideGroup, MovesTheGroupOrRefusesTheTarget)
{
    struct Case {
        const char* show;
        int first, size;       // the group: slots first.. of magazine 1
        TSlidePos target;
        const char* message;   // the refusal, or "" for a move
        const char* layout;    // rows 7..15 afterwards
    } cases[] = {
        // Overlapping towards the rear: the two slots behind the group must be free.
        {"mags: 0; empty: 1/13-14", 10, 3, {1, 12}, "", "1/7 1/8 1/9 - - 1/10 1/11 1/12 1/15"},
        {"mags: 0; empty: 1/13", 10, 3, {1, 12}, "Es sind keine oder nicht genügend freie Dia-Fächer vorhanden!", ""},
        // Overlapping towards the front: the two slots before it.
        {"mags: 0; empty: 1/8-9", 10, 3, {1, 8}, "", "1/7 1/10 1/11 1/12 - - 1/13 1/14 1/15"},
        {"mags: 0; empty: 1/9", 10, 3, {1, 8}, "Es sind keine oder nicht genügend freie Dia-Fächer vorhanden!", ""},
        // Apart: the target slots.
        {"mags: 0; empty: 1/7-8 1/14-15", 10, 2, {1, 14}, "", "- - 1/9 - - 1/12 1/13 1/10 1/11"},
        // Beyond the show's last slot, though the grid shows only this magazine.
        {"mags: 0; empty: 1/34-36", 10, 3, {1, 35}, "Es sind keine oder nicht genügend Dia-Fächer vorhanden!", ""},
        {"mags: 0", 10, 3, {1, 10}, "Alte und neue Position sind identisch, es wird nichts verschoben!", ""},
        {"mags: 0", 10, 3, {2, 1}, "Die eingegebene Magazin-Nummer ist ungültig!", ""},
        {"mags: 0", 10, 3, {1, 37}, "Die eingegebene Dia-Fach-Nummer ist ungültig!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.show) + " -> " + std::to_string(c.target.SlideNo));
        TShiftShow s(c.show);
        for (int slot = c.first; slot < c.first + c.size; ++slot)
            s.Select(1, slot);
        s.Window.Target = c.target;
        const QByteArray before = ShowContentBytes(s.T());
        ScriptedDialogs dialogs;
        const bool moves = *c.message == 0;
        dialogs.Answer(mrOk, moves ? QString("Es wurden %1 Dia(s) erfolgreich verschoben!").arg(c.size)
                                   : QString::fromUtf8(c.message));
        EXPECT_EQ(s.Shifts.SlideMoveSlideGroupExecute(), moves ? c.size : 0);
        if (moves) {
            EXPECT_EQ(s.Layout(7, 15), c.layout);
            EXPECT_EQ(s.Undo.UndoCount, 1);
            EXPECT_TRUE(s.Selection.empty());
            EXPECT_EQ(s.Current(), c.target);
        } else {
            EXPECT_EQ(ShowContentBytes(s.T()), before);
            EXPECT_EQ(s.Undo.UndoCount, 0);
            EXPECT_EQ(dialogs.Shown()[0].Type, c.message[0] == 'A' ? mtWarning : mtError);
        }
    }
}

TEST(SlideMoveSlideGroup, AcrossAMagazineBorderTheStepsFollowAndBadSelectionsAreRefused)
{
    {
        TShiftShow s("mags: 0 0; empty: 1/35-36 2/1-2; steps: 1/33 1/34 2/3");
        s.Select(1, 33);
        s.Select(1, 34);
        s.Window.Target = {1, 36};
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Es wurden 2 Dia(s) erfolgreich verschoben!");
        s.Shifts.SlideMoveSlideGroupExecute();
        EXPECT_EQ(s.At(1, 36), "1/33");
        EXPECT_EQ(s.At(2, 1), "1/34");
        EXPECT_EQ(s.StepSlots(), (QStringList{"1/36", "2/1", "2/3"}));
        EXPECT_EQ(s.Step(1, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(1, 36));
        EXPECT_EQ(s.Step(2, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(2, 1));
        EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 33);
        EXPECT_EQ(s.Magazine(2, "OccupiedCount").toInt(), 35);
        EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 2);
    }
    struct Case {
        const char* show;
        std::vector<int> selected;
        const char* error;
    } cases[] = {
        {"mags: 0", {3, 5}, "Die selektierten Zeilen müssen zusammenhängend sein!"},
        {"mags: 0", {}, "Die selektierten Zeilen müssen zusammenhängend sein!"},
        {"mags: 0; empty: 1/4", {3, 4, 5}, "Nicht besetzte Dia-Fächer können nicht verschoben werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TShiftShow s(c.show);
        for (int slot : c.selected)
            s.Select(1, slot);
        s.Window.Target = {1, 20};
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8(c.error));
        EXPECT_EQ(s.Shifts.SlideMoveSlideGroupExecute(), 0);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(s.Undo.UndoCount, 0);
    }
}
