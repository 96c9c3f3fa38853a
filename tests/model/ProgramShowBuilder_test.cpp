// A show made from the lines of a projector program: the magazine types the slide numbers allow,
// the end of a program, the magazines and slots of the steps, and the values of every field.

#include "model/ProgramShowBuilder.h"

#include "common/RulesShow.h"
#include "model/CodeTables.h"
#include "model/ShowNumbering.h"

#include <gtest/gtest.h>

namespace {

using Line = TProgramStepValues;

// The builder run over program lines as the read-back runs it: the first pass with the rules off,
// the magazines of the type (the proposed one when none is given), the second pass.
struct TBuiltShow {
    explicit TBuiltShow(int projectorType = 1) : Show(QString(), projectorType), Builder(Show.Show.Tables) {}

    void Build(const std::vector<Line>& lines, std::optional<TMagType> chosen = std::nullopt)
    {
        TShowTables& t = Show.Show.Tables;
        {
            TTableHandlerBracket bracket(t, nullptr, true);
            for (size_t i = 0; i < lines.size(); ++i)
                if (!Builder.AddLine(int(i) + 1, lines[i].SlideNoAbs))
                    break;
            Builder.CloseProgram();
        }
        Type = chosen.value_or(Builder.Offer().Proposed);
        Builder.CreateMagazines(Show.Rules, Type);
        TTableHandlerBracket bracket(t, nullptr, true);
        Builder.BeginPlacing(Type);
        for (int k = 1; k <= Builder.StepCount(); ++k)
            Builder.PlaceStep(k, k <= int(lines.size()) ? lines[size_t(k) - 1] : Line{});
    }
    TShowTables& Tables() { return Show.Show.Tables; }
    std::vector<int> Slides()
    {
        std::vector<int> slides;
        for (int n = 1; n <= Builder.StepCount(); ++n)
            slides.push_back(Tables().GetSlideNoAbs(n));
        return slides;
    }
    QVariant Field(int n, const char* name) { return Tables().TableTimelineHidden.Lookup("ProgNo", n, name); }

    RulesShow Show;
    TProgramShowBuilder Builder;
    TMagType Type = 0;
};

Line Slide(int slide) { return {slide, 25, 50, 0}; }

TEST(ProgramShowBuilder, OfferedMagazineTypes)
{
    struct Case {
        int nullRows, largest, firstLargest;
        std::vector<TMagType> offered;
        TMagType proposed;
    };
    const Case cases[] = {
        // One magazine, by its largest slide number.
        {1, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {1, 36, 36, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {1, 37, 37, {1, 2, 3, 4, 5, 6, 7}, 5},
        {1, 40, 40, {1, 2, 3, 4, 5, 6, 7}, 5},
        {1, 41, 41, {1, 2, 3, 4, 6, 7}, 1},
        {1, 51, 51, {2, 3, 4, 6, 7}, 3},
        {1, 60, 60, {2, 3, 4, 6, 7}, 3},
        {1, 61, 61, {2, 4, 6, 7}, 4},
        {1, 100, 100, {2, 6, 7}, 6},
        {1, 101, 100, {2, 7}, 2},
        {1, 250, 100, {2, 7}, 2},
        // Several magazines (or none), by the first magazine's largest slide number.
        {0, 0, 0, {0, 1, 3, 4, 5, 6}, 0},
        {2, 150, 36, {0, 1, 3, 4, 5, 6}, 0},
        {3, 150, 38, {1, 3, 4, 5, 6}, 5},
        {2, 150, 45, {1, 3, 4, 6}, 1},
        {2, 150, 60, {3, 4, 6}, 3},
        {2, 150, 80, {4, 6}, 4},
        {2, 250, 81, {6}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nullRows << " null rows, largest " << c.largest << ", first " << c.firstLargest);
        const TMagTypeOffer offer = OfferedMagTypes(c.nullRows, c.largest, c.firstLargest);
        EXPECT_EQ(offer.Types, c.offered);
        EXPECT_EQ(offer.Proposed, c.proposed);
        if (c.nullRows != 1) {
            for (TMagType t : offer.Types)
                EXPECT_FALSE(IsCoupledMagType(t));
        }
    }
}

TEST(ProgramShowBuilder, TheEndOfAProgram)
{
    struct Case {
        const char* name;
        std::vector<int> lines;     // slide numbers, in line order
        std::vector<int> steps;     // slide numbers of the steps made
        int nullRows;
    };
    const Case cases[] = {
        {"end markers after the show's null row", {3, 4, 0, 5, 0, 0, 0, 0, 0, 7}, {3, 4, 0, 5, 0}, 2},
        {"five null lines end a program without markers", {3, 0, 0, 0, 0, 0, 9}, {3, 0}, 1},
        {"a last slide gets a closing null row", {3, 4, 5}, {3, 4, 5, 0}, 1},
        {"end markers cut short leave one null row", {3, 4, 0, 0, 0, 0}, {3, 4, 0}, 1},
        {"the first two lines with slide 0", {0, 0, 0, 0, 0}, {}, 0},
        {"no line at all", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBuiltShow s;
        std::vector<Line> lines;
        for (int slide : c.lines)
            lines.push_back(Slide(slide));
        s.Build(lines);
        EXPECT_EQ(s.Slides(), c.steps);
        EXPECT_EQ(s.Builder.NullRowCount, c.nullRows);
        for (int n = 1; n <= s.Builder.StepCount(); ++n)
            EXPECT_EQ(s.Field(n, "ProgNo").toInt(), n);
    }
}

TEST(ProgramShowBuilder, MagazinesAndSlots)
{
    // A coupled magazine type numbers on: slides up to 120 on "Rollei-Koppelmagazin CM 55/50" are
    // three magazines of 50 slots; the null row closes the last one.
    {
        TBuiltShow s;
        s.Build({Slide(1), Slide(55), Slide(100), Slide(120)}, TMagType(2));
        EXPECT_EQ(s.Tables().TableMagazineHidden.RecordCount(), 3);
        for (int m = 1; m <= 3; ++m)
            EXPECT_EQ(s.Tables().GetSlideCount(m), 50);
        const std::vector<std::pair<int, int>> places = {{1, 1}, {2, 5}, {2, 50}, {3, 20}, {3, 0}};
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(s.Tables().GetMagNoOfProgNo(n), places[size_t(n - 1)].first) << n;
            EXPECT_EQ(s.Tables().GetSlideNoOfProgNo(n), places[size_t(n - 1)].second) << n;
        }
    }
    // Other types count their magazines by the null rows; the slot is the number within its unit
    // (slide 105 of the second magazine of 36 slots: slot 5).
    {
        TBuiltShow s;
        s.Build({Slide(3), Slide(7), Slide(0), Slide(105), Slide(136), Slide(0), Slide(201)}, TMagType(0));
        EXPECT_EQ(s.Tables().TableMagazineHidden.RecordCount(), 3);
        const std::vector<std::pair<int, int>> places = {{1, 3}, {1, 7}, {1, 0}, {2, 5}, {2, 36}, {2, 0}, {3, 1}, {3, 0}};
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(s.Tables().GetMagNoOfProgNo(n), places[size_t(n - 1)].first) << n;
            EXPECT_EQ(s.Tables().GetSlideNoOfProgNo(n), places[size_t(n - 1)].second) << n;
        }
        // The magazines are there with every slot occupied and none used; no undo step of their own.
        EXPECT_EQ(s.Tables().GetOccupiedCount(2), 36);
        EXPECT_EQ(s.Show.Undo.UndoCount, 0);
    }
    // 100-slot types number by 100.
    EXPECT_EQ(SlotUnitOfMagType(0), 50);
    EXPECT_EQ(SlotUnitOfMagType(2), 50);
    EXPECT_EQ(SlotUnitOfMagType(6), 100);
    EXPECT_EQ(SlotUnitOfMagType(7), 100);
}

TEST(ProgramShowBuilder, ValuesOfStepsAndNullRows)
{
    // The cut follows the shortest dissolve of the projector type, the pause a standing time of 0;
    // the code decodes; everything the line does not carry is the setting or fixed.
    struct Case {
        int projectorType;
        Line line;
        bool cut, pause;
        double dissolve, timer;
    };
    const Case cases[] = {
        {1, {4, 1, 55, 0}, true, false, 0.1, 5.5},
        {0, {4, 1, 0, 0}, true, true, 0.1, 0.0},
        {1, {4, 5, 30, 0}, false, false, 0.5, 3.0},
        {2, {4, 5, 0, 0}, true, true, 0.5, 0.0},
        {2, {4, 1, 30, 0}, false, false, 0.1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.projectorType << " dissolve " << c.line.Dissolve << " timer " << c.line.Timer);
        TBuiltShow s(c.projectorType);
        s.Show.Show.Settings.SetProjectorLimits(TProjectorType(c.projectorType));
        s.Build({c.line});
        EXPECT_EQ(s.Field(1, "Cut").toBool(), c.cut);
        EXPECT_EQ(s.Field(1, "Pause").toBool(), c.pause);
        EXPECT_DOUBLE_EQ(s.Field(1, "Dissolve").toDouble(), c.dissolve);
        EXPECT_DOUBLE_EQ(s.Field(1, "Timer").toDouble(), c.timer);
    }

    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        TBuiltShow s(type);
        TDefaultValues& d = s.Show.Show.Settings;
        d.SetProjectorLimits(TProjectorType(type));
        d.SlideFormat = 1;
        d.Brightness = 87;
        d.Pause = true;
        d.Dissolve = 2.0;
        d.SpecialTimer = 3;
        d.Counter = 2;
        const int code = EncodeSpecialFunction(type, 2, 0, 4, 1);
        s.Build({{12, 25, 40, code}, {0, 25, 40, 0}, {13, 25, 40, 0}});
        const TSpecialFunction f = DecodeSpecialFunction(type, d.MinSpecialTimer, code);
        EXPECT_EQ(s.Field(1, "LightFunction").toInt(), f.Light);
        EXPECT_EQ(s.Field(1, "MechFunction").toInt(), f.Mech);
        EXPECT_EQ(s.Field(1, "SpecialTimer").toInt(), f.SpecialTimer);
        EXPECT_EQ(s.Field(1, "Counter").toInt(), f.Counter);
        EXPECT_EQ(s.Field(1, "SlideFormat").toInt(), 0);
        EXPECT_EQ(s.Field(1, "SlideNoAbs").toInt(), 12);
        for (int n : {1, 2, 3, 4}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(s.Field(n, "Brightness").toInt(), 87);
            EXPECT_FALSE(s.Field(n, "PositionMarker").toBool());
            for (const char* suffix : {"", "_1"}) {
                const auto audio = [&](const char* name) { return s.Field(n, QByteArray(QByteArray(name) + suffix).constData()); };
                EXPECT_EQ(audio("AudioFunction").toInt(), 0);
                EXPECT_EQ(audio("AudioVolume").toInt(), 100);
                EXPECT_DOUBLE_EQ(audio("AudioDissolve").toDouble(), 0.0);
                EXPECT_TRUE(audio("AudioStartPos").isNull());
                EXPECT_TRUE(audio("AudioSyncPoint").isNull());
                EXPECT_FALSE(audio("AudioLooping").toBool());
            }
        }
        // Null rows (the program's and the closing one) take the settings.
        for (int n : {2, 4}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(s.Field(n, "SlideNo").toInt(), 0);
            EXPECT_EQ(s.Field(n, "SlideFormat").toInt(), 1);
            EXPECT_TRUE(s.Field(n, "Pause").toBool());
            EXPECT_DOUBLE_EQ(s.Field(n, "Timer").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(s.Field(n, "Dissolve").toDouble(), 2.0);
            EXPECT_EQ(s.Field(n, "SpecialTimer").toInt(), 3);
            EXPECT_EQ(s.Field(n, "Counter").toInt(), 2);
        }
        EXPECT_EQ(s.Field(2, "MagNo").toInt(), 1);
        EXPECT_EQ(s.Field(4, "MagNo").toInt(), 2);
    }
}

} // namespace
