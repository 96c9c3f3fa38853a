// Window-free rules of the common window services: scaling, balloon titles, help pages, wait
// progress, long-message lines, the Windows-1252 check and the number edits' checks.

#include "app/AxisStretch.h"
#include "app/Balloons.h"
#include "app/LongMessageText.h"
#include "app/NumberEditRules.h"
#include "app/TextElide.h"
#include "app/Cp1252.h"
#include "app/WaitProgress.h"
#include "app/WindowPlacement.h"
#include "app/WindowScaling.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>

// A row "label | field" and a field below it: a label that needs more room pushes its field and
// everything after it on, a control lying across the insertion stretches, a button keeps its
// length and moves with its far edge; nothing that did not overlap overlaps.
TEST(AxisStretch, RoomGoesInAtFarEdgesAndMovesWhatFollows)
{
    TAxisStretch x;
    const TAxisSpan label{12, 336, 520, false};   // needs 520 of its 324
    const TAxisSpan field{344, 404, 60, false};
    const TAxisSpan wide{12, 404, 392, false};    // a list box across the row
    const TAxisSpan button{300, 400, 100, true};  // a button across the label's edge
    const TAxisSpan narrow{12, 100, 50, false};   // needs less than it has
    x.Fit({field, label, wide, button, narrow});
    EXPECT_EQ(x.Place(label), std::make_pair(12, 532));
    EXPECT_EQ(x.Place(field), std::make_pair(540, 600));
    EXPECT_EQ(x.Place(wide), std::make_pair(12, 600));
    EXPECT_EQ(x.Place(button), std::make_pair(496, 596));
    EXPECT_EQ(x.Place(narrow), std::make_pair(12, 100));
    EXPECT_EQ(x.Map(416), 612);   // the window's edge
    EXPECT_EQ(x.Map(0), 0);

    // Two needs at the same edge add up once; a need met by an earlier insertion adds nothing.
    TAxisStretch y;
    y.Fit({{20, 37, 25, false}, {40, 61, 33, false}, {18, 40, 26, false}});
    EXPECT_EQ(y.Place({20, 37, 25, false}), std::make_pair(20, 45));
    EXPECT_EQ(y.Place({40, 61, 33, false}).second - y.Place({40, 61, 33, false}).first, 33);
    EXPECT_GE(y.Place({40, 61, 33, false}).first, 45);
}

// One pixel a character: the cut falls where the words say.
TEST(TextElide, WholeWordsFirstThenCharacters)
{
    const TTextWidth chars = [](const QString& t) { return int(t.size()); };
    const QString footer = QString::fromUtf8("Programm-Nr. 1, Magazin-Nr. 1, Dia-Fach-Nr. 1 (Start-Dia)");
    struct Case {
        QString text;
        int width;
        QString shown;
    };
    const Case cases[] = {
        {footer, 200, footer},                                   // fits: whole
        {footer, int(footer.size()), footer},
        {footer, 40, "Programm-Nr. 1, Magazin-Nr. 1..."},          // the comma goes with the cut
        {footer, 31, "Programm-Nr. 1, Magazin-Nr...."},
        {footer, 20, "Programm-Nr. 1..."},
        {footer, 15, "Programm-Nr...."},                          // first word whole
        {"Anzahl: 12", 8, "Anzah..."},                            // no whole word fits
        {"Anzahl: 12", 3, "..."},
        {"Anzahl: 12", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElideWords(c.text, c.width, chars), c.shown) << c.width;
}

TEST(WindowScaling, ScreenFactors)
{
    const TScreenFactors ref = ComputeScreenFactors(1920, 1200, 96);
    EXPECT_DOUBLE_EQ(ref.WindowScale, 1.0);
    EXPECT_DOUBLE_EQ(ref.BitmapScale, 1.0);

    const TScreenFactors big = ComputeScreenFactors(2560, 1440, 144);
    EXPECT_NEAR(big.ScreenFactorX, 1.3333, 1e-4);
    EXPECT_DOUBLE_EQ(big.ScreenFactorY, 1.2);
    EXPECT_DOUBLE_EQ(big.PixelsPerInchFactor, 1.5);
    EXPECT_DOUBLE_EQ(big.WindowScale, 0.8);
    EXPECT_DOUBLE_EQ(big.BitmapScale, 1.2);
}

TEST(WindowScaling, RatioOverThousand)
{
    struct Case { int w, h; double dpi; int main, other; };
    const Case cases[] = {
        {1920, 1200, 96, 1000, 1000},
        {1280, 1024, 96, 667, 1111}, // min(0.6667, 0.8533); 1.333 - 0.222
        {1440, 900, 96, 750, 1083},  // 1.333 - 0.333 x 0.75 = 1.08325
        {2400, 1500, 96, 1250, 917}, // 1.333 - 0.333 x 1.25 = 0.91675
    };
    for (const Case& c : cases) {
        const double scale = ComputeScreenFactors(c.w, c.h, c.dpi).WindowScale;
        EXPECT_EQ(FormScaleNumerator(true, scale), c.main) << c.w << "x" << c.h;
        EXPECT_EQ(FormScaleNumerator(false, scale), c.other) << c.w << "x" << c.h;
    }
}

TEST(Balloons, TitlesByKind)
{
    EXPECT_EQ(BalloonTitle(blnInfo), "Hinweis!");
    EXPECT_EQ(BalloonTitle(blnError), "Fehler!");
    EXPECT_EQ(BalloonTitle(blnWarning), "Warnung!");
    EXPECT_EQ(BalloonTitle(7), "Fehler!");
    EXPECT_EQ(BalloonTitle(-1), "Fehler!");
}

// A balloon that points at a control never lies over it, and where it can, over no window the
// user works in; its arrow stays on the point it marks.
TEST(Balloons, APlacementKeepsItsControlAndTheOtherWindowsClear)
{
    const QRect area(0, 0, 1000, 700);
    const QSize size(200, 80);
    const QRect button(400, 300, 90, 25);
    const auto box = [&](const TBalloonPlacement& p) { return QRect(p.TopLeft, size); };
    const auto tip = [&](const TBalloonPlacement& p) {
        const bool below = p.Corner == blnArrowTopLeft || p.Corner == blnArrowTopRight;
        return p.TopLeft + QPoint(p.ArrowX, below ? 0 : size.height() - 1);
    };
    const QRect inside = button.adjusted(1, 1, -1, -1);

    // At the button's bottom middle, asked above: above, the balloon would cover the button;
    // it stands below, its arrow on the point.
    TBalloonPlacement p = PlaceBalloon(QPoint(445, 324), size, blnArrowBottomLeft, area, 18, button, {});
    EXPECT_FALSE(box(p).intersects(inside));
    EXPECT_EQ(tip(p), QPoint(445, 324));
    EXPECT_TRUE(p.Corner == blnArrowTopLeft || p.Corner == blnArrowTopRight);

    // At the top-right corner of a tool button, asked below and leftwards: below and to the
    // right of the corner, the arrow at the balloon's end.
    p = PlaceBalloon(QPoint(490, 300), size, blnArrowTopRight, area, 18, button, {});
    EXPECT_FALSE(box(p).intersects(inside));
    EXPECT_EQ(tip(p), QPoint(490, 300));
    EXPECT_EQ(p.Corner, blnArrowTopLeft);
    EXPECT_EQ(p.ArrowX, 0);

    // An anchor within the button: the arrow on the button's edge.
    const QRect high(400, 40, 90, 25);
    p = PlaceBalloon(QPoint(445, 52), size, blnArrowBottomLeft, area, 18, high, {});
    EXPECT_FALSE(box(p).intersects(high.adjusted(1, 1, -1, -1)));
    EXPECT_EQ(tip(p), QPoint(445, high.bottom() + 1));

    // A window below the button (the next thing to click) and the point on the button's lower
    // edge: no corner at the point is clear, so the arrow goes to the button's upper edge.
    const QRect wizard(300, 330, 400, 300);
    p = PlaceBalloon(QPoint(445, 324), size, blnArrowTopLeft, area, 18, button, TBalloonSurroundings{{}, {}, {wizard}});
    EXPECT_FALSE(box(p).intersects(inside));
    EXPECT_FALSE(box(p).intersects(wizard));
    EXPECT_EQ(tip(p), QPoint(445, button.top() - 1));

    // No room but over the window: the control stays clear all the same, the arrow on the point.
    const QRect everywhere(0, 0, 1000, 700);
    p = PlaceBalloon(QPoint(445, 324), size, blnArrowTopLeft, area, 18, button, TBalloonSurroundings{{}, {}, {everywhere}});
    EXPECT_FALSE(box(p).intersects(inside));
    EXPECT_EQ(tip(p), QPoint(445, 324));

    // A button at the top of the work area: below it.
    const QRect top(400, 0, 90, 25);
    p = PlaceBalloon(QPoint(445, 12), size, blnArrowBottomLeft, area, 18, top, {});
    EXPECT_FALSE(box(p).intersects(top.adjusted(1, 1, -1, -1)));
    EXPECT_TRUE(area.contains(box(p)));
}

// The corner of a balloon at a control of a dialog (the input-error balloon at the top-right
// corner of "Standzeit:" in a light-function window): the first, in the order asked, whose
// balloon covers nothing around with its arrow on the point; where each covers something, the
// one that covers the least of the controls, then of the texts.
TEST(Balloons, TheCornerCoversNothingAroundWhereOneDoes)
{
    const QRect area(0, 0, 1366, 768);
    const QSize size(200, 60);
    const QRect edit(310, 427, 70, 22);
    const QPoint point(edit.right(), edit.top());
    // The row above ("Überblendzeit:", its value, "sec", "Cut"), the edit's own row (its label,
    // "sec", "Pause") and the hint and buttons below.
    const TBalloonSurroundings above{{{310, 400, 70, 22}, {440, 402, 45, 19}}, {{115, 403, 90, 15}, {385, 403, 20, 15}}};
    const TBalloonSurroundings row{{{440, 429, 55, 19}}, {{115, 430, 60, 15}, {385, 430, 20, 15}}};
    const TBalloonSurroundings below{{{115, 495, 100, 27}, {507, 495, 100, 27}}, {{115, 458, 330, 15}}};
    const auto join = [](std::initializer_list<TBalloonSurroundings> parts) {
        TBalloonSurroundings all;
        for (const TBalloonSurroundings& part : parts) {
            all.Controls.insert(all.Controls.end(), part.Controls.begin(), part.Controls.end());
            all.Texts.insert(all.Texts.end(), part.Texts.begin(), part.Texts.end());
        }
        return all;
    };
    struct Case {
        const char* name;
        TBalloonSurroundings around;
        TBalloonPosition corner;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"nothing around: the corner asked", {}, blnArrowBottomLeft, {361, 368}},
        {"a row above: below, right of the edit, the arrow at the balloon's end", above, blnArrowTopLeft,
         {379, 427}},
        {"texts above, a button below: above, over the texts",
         {{{379, 450, 100, 27}}, above.Texts}, blnArrowBottomLeft, {361, 368}},
        {"the whole dialog: below, over the least of the controls", join({above, row, below}), blnArrowTopLeft,
         {379, 427}},
        {"the whole dialog and another window at its right: over the window, not over a field",
         {join({above, row, below}).Controls, join({above, row, below}).Texts, {{379, 0, 987, 768}}},
         blnArrowTopLeft, {379, 427}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBalloonPlacement p = PlaceBalloon(point, size, blnArrowBottomLeft, area, 18, edit, c.around);
        EXPECT_EQ(p.Corner, c.corner);
        EXPECT_EQ(p.TopLeft, c.topLeft);
        const bool below = p.Corner == blnArrowTopLeft || p.Corner == blnArrowTopRight;
        EXPECT_EQ(p.TopLeft + QPoint(p.ArrowX, below ? 0 : size.height() - 1), point);
        EXPECT_FALSE(QRect(p.TopLeft, size).adjusted(0, below ? BalloonArrowHeight : 0, 0,
                                                     below ? 0 : -BalloonArrowHeight)
                         .intersects(edit.adjusted(1, 1, -1, -1)));
    }
}

// A balloon stays within the work area and its arrow on the anchor: it goes to the other side
// of the anchor when only that fits, and slides sideways with the arrow moving along.
TEST(Balloons, PlacementKeepsTheBalloonInTheWorkArea)
{
    const QRect area(0, 0, 1000, 700);
    const QSize size(200, 80);
    const struct {
        const char* name;
        QPoint anchor;
        TBalloonPosition corner;
        QPoint topLeft;
        TBalloonPosition placed;
        int arrowX;
    } cases[] = {
        {"room everywhere", {500, 300}, blnArrowTopLeft, {482, 300}, blnArrowTopLeft, 18},
        {"room everywhere, arrow right", {500, 300}, blnArrowBottomRight, {318, 221}, blnArrowBottomRight, 182},
        {"left edge: slides right", {5, 300}, blnArrowBottomRight, {0, 221}, blnArrowBottomLeft, 5},
        {"right edge: slides left", {995, 300}, blnArrowTopLeft, {800, 300}, blnArrowTopRight, 195},
        {"top edge: goes below", {500, 10}, blnArrowBottomLeft, {482, 10}, blnArrowTopLeft, 18},
        {"bottom edge: goes above", {500, 690}, blnArrowTopRight, {318, 611}, blnArrowBottomRight, 182},
        {"corner: both", {2, 698}, blnArrowTopRight, {0, 619}, blnArrowBottomLeft, 2},
        {"anchor outside: the arrow stays on the balloon", {-40, 300}, blnArrowTopLeft, {0, 300}, blnArrowTopLeft, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBalloonPlacement p = PlaceBalloon(c.anchor, size, c.corner, area, 18);
        EXPECT_EQ(p.TopLeft, c.topLeft);
        EXPECT_EQ(p.Corner, c.placed);
        EXPECT_EQ(p.ArrowX, c.arrowX);
        EXPECT_TRUE(area.contains(QRect(p.TopLeft, size)));
    }
}

TEST(Help, PagesByCommandAndEveryTopicShipped)
{
    EXPECT_EQ(HelpPageName(HelpContext, 63), "topic63.html");
    EXPECT_EQ(HelpPageName(HelpContents, 99), "index.html");
    EXPECT_EQ(HelpPageName(HelpKeywordSearch, 5), "index.html#stichwoerter");
    EXPECT_TRUE(HelpPageName(2, 5).isEmpty());

    const QDir help(QStringLiteral(CARVELIN_SOURCE_DIR "/data/help"));
    ASSERT_TRUE(help.exists("index.html")) << help.absolutePath().toStdString();
    int count = 0;
    const int* topics = HelpTopicNumbers(&count);
    EXPECT_EQ(count, 34);
    for (int i = 0; i < count; ++i) {
        QFile page(help.filePath(HelpPageName(HelpContext, topics[i])));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topics[i];
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("lang=\"de\""))) << topics[i];
        EXPECT_TRUE(html.contains(QStringLiteral("index.html"))) << topics[i];
    }
}

TEST(WaitProgress, RoundsHalvesUpAndSurvivesZeroTotal)
{
    struct Case { int done, total, percent; };
    const Case cases[] = {{1, 3, 33}, {1, 8, 13}, {3, 3, 100}, {0, 5, 0}, {2, 3, 67},
                          {0, 0, 0},  {5, 0, 0},  {7, -1, 0}, {9, 3, 100}, {-1, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(LongMessageText, LinesStartEmptyAndKeepInnerBlankLines)
{
    EXPECT_EQ(MessageTextLines("a\nb\n"), (QStringList{"", "a", "b"}));
    EXPECT_EQ(MessageTextLines("a\n\nb"), (QStringList{"", "a", "", "b"}));
    EXPECT_EQ(MessageTextLines(""), (QStringList{""}));
    EXPECT_EQ(MessageTextLines("\n"), (QStringList{"", ""}));
    // Notes are stored with CR LF: one break each, not two.
    EXPECT_EQ(MessageTextLines("a\r\nb\r\n"), (QStringList{"", "a", "b"}));
    EXPECT_EQ(MessageTextLines("a\r\n\r\nb"), (QStringList{"", "a", "", "b"}));
    EXPECT_EQ(MessageTextLines("a\rb\n\rc"), (QStringList{"", "a", "b", "", "c"}));
}

TEST(LongMessageText, ReportLinesLeadToMagazineOrStep)
{
    using J = TLongMessageJump;
    struct Case { const char* line; J::Kind kind; int number; };
    const Case cases[] = {
        {"# Fehler: Magazin-Nr. 12 ist leer", J::Magazine, 12},
        {"# Programm-Nr. 345: Dia fehlt", J::ProgStep, 345},
        {"# Programm-Nr. 3, Magazin-Nr. 7", J::Magazine, 7}, // magazine wins
        {"# Magazin-Nr. 4", J::Magazine, 4},                  // number up to the end
        {"# siehe Magazin-Editor", J::Magazine, 1},
        {"# siehe Timeline-Editor", J::TimelineEditor, 1},
        {"  Magazin-Nr. 12", J::None, 0},                     // not a "#" line
        {"# Magazin-Nr. x", J::None, 0},                      // no number: ignored
        {"# Magazin-Nr.", J::None, 0},
        {"# nichts", J::None, 0},
    };
    for (const Case& c : cases) {
        const J j = ParseReportLine(QString::fromUtf8(c.line));
        EXPECT_EQ(j.Target, c.kind) << c.line;
        EXPECT_EQ(j.Number, c.number) << c.line;
    }
}

TEST(LongMessageText, CaptionsAndFolderLines)
{
    EXPECT_TRUE(IsTimelineCheckCaption("Fehler - Die Timeline ist nicht in Ordnung! (3)"));
    EXPECT_FALSE(IsTimelineCheckCaption("Meldung"));
    EXPECT_TRUE(IsFolderListCaption("Datei-Pfade"));
    EXPECT_FALSE(IsFolderListCaption("Datei-Pfade "));
    EXPECT_EQ(FolderLineIndex(0), 0);
    EXPECT_EQ(FolderLineIndex(1), 1);
    EXPECT_EQ(FolderLineIndex(5), 5);
    EXPECT_EQ(FolderLineIndex(6), 0);
}

TEST(Cp1252Input, RefusesWhatStoredTextsCannotHold)
{
    EXPECT_TRUE(CanEncodeCp1252(QString::fromUtf8("Größe: 5 € – „Dias“ ÿ\t")));
    EXPECT_TRUE(CanEncodeCp1252(QString()));
    EXPECT_FALSE(CanEncodeCp1252(QString::fromUtf8("Łódź")));
    EXPECT_FALSE(CanEncodeCp1252(QString::fromUtf8("Ω")));
    EXPECT_FALSE(CanEncodeCp1252(QString::fromUtf8("🙂")));
    EXPECT_EQ(FirstNonCp1252Char(QString(QChar(0x81))), QChar(0x81));
    EXPECT_EQ(FirstNonCp1252Char(QString::fromUtf8("abcŁd")), QChar(0x0141));
    EXPECT_TRUE(FirstNonCp1252Char(QStringLiteral("abc")).isNull());
}

TEST(NumberEditRules, RangeTexts)
{
    TFloatRange r{0.1, 25.0, true, true, "#0.0"};
    EXPECT_EQ(FloatRangeText(r), QString::fromUtf8("Zulässige Werte: Gleitkommazahlen [0,1 ... 25,0]."));
    r.MinValueIncluded = false;
    r.MaxValueIncluded = false;
    EXPECT_EQ(FloatRangeText(r), QString::fromUtf8("Zulässige Werte: Gleitkommazahlen (0,1 ... 25,0)."));
    EXPECT_EQ(IntegerRangeText(1, 999), QString::fromUtf8("Zulässige Werte: Ganzzahlen 1 ... 999."));
    EXPECT_EQ(IntegerRangeText(-5, 5), QString::fromUtf8("Zulässige Werte: Ganzzahlen -5 ... 5."));
}

TEST(NumberEditRules, RangeChecks)
{
    struct Case { double min, max; bool minIn, maxIn; double value; bool out; };
    const Case cases[] = {
        {0.1, 25.0, true, true, 30, true},   {0.1, 25.0, true, true, 25, false},
        {0.1, 25.0, true, true, 0.1, false}, {0.1, 25.0, false, true, 0.1, true},
        {0.1, 25.0, true, false, 25, true},  {0.1, 25.0, true, false, 24.99, false},
        {5, 1, true, true, -1e9, false},     {5, 1, false, false, 3, false}, // no range
        {0, 0, true, true, 0, false},        {0, 0, true, true, 0.001, true}, // defaults: only 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatOutOfRange({c.min, c.max, c.minIn, c.maxIn, ""}, c.value), c.out)
            << c.min << ".." << c.max << " " << c.value;
    EXPECT_TRUE(IntegerOutOfRange(1, 999, 1000));
    EXPECT_FALSE(IntegerOutOfRange(1, 999, 999));
    EXPECT_FALSE(IntegerOutOfRange(10, 1, 12345));
}

TEST(NumberEditRules, TextsAndKeys)
{
    double d = -1;
    EXPECT_EQ(ParseFloatText("", &d), TNumberText::Empty);
    EXPECT_EQ(ParseFloatText(" ", &d), TNumberText::Invalid);
    EXPECT_EQ(ParseFloatText("abc", &d), TNumberText::Invalid);
    EXPECT_EQ(ParseFloatText("inf", &d), TNumberText::Invalid);
    EXPECT_EQ(ParseFloatText("2,56", &d), TNumberText::Number);
    EXPECT_DOUBLE_EQ(d, 2.56);
    int i = -1;
    EXPECT_EQ(ParseIntegerText("", &i), TNumberText::Empty);
    EXPECT_EQ(ParseIntegerText("1,5", &i), TNumberText::Invalid);
    EXPECT_EQ(ParseIntegerText("99999999999", &i), TNumberText::Invalid);
    EXPECT_EQ(ParseIntegerText("+12", &i), TNumberText::Number);
    EXPECT_EQ(i, 12);

    struct Key { QChar key; bool neg, isFloat, passes; };
    const Key keys[] = {
        {'7', false, false, true},  {'a', false, true, false},  {'+', false, false, true},
        {'-', false, true, false},  {'-', true, true, true},    {',', false, true, true},
        {',', false, false, false}, {'.', false, true, false},  {QChar(8), false, false, true},
        {QChar(3), false, false, true}, {QChar(22), false, false, true},
        {QChar(24), false, false, true}, {' ', false, true, false},
    };
    for (const Key& k : keys)
        EXPECT_EQ(NumberKeyPasses(k.key, k.neg, k.isFloat), k.passes)
            << int(k.key.unicode()) << " neg " << k.neg << " float " << k.isFloat;
}

TEST(ComboBoxRules, HintAndFittedWidth)
{
    EXPECT_EQ(ComboBoxHint("Projektor", true, "Twin"), "Projektor: Twin");
    EXPECT_EQ(ComboBoxHint("Projektor", false, ""), "Projektor");
    EXPECT_EQ(ComboBoxHint("", true, "Twin"), "Twin");
    EXPECT_EQ(ComboBoxHint("", false, ""), "");

    const int wide[] = {60, 150, 90};
    EXPECT_EQ(FitDropDownWidth(100, wide, 3), 170);
    const int narrow[] = {70, 79};
    EXPECT_EQ(FitDropDownWidth(100, narrow, 2), 100);
    EXPECT_EQ(FitDropDownWidth(100, nullptr, 0), 100);
}

TEST(WindowPlacement, RememberedPositionsPlaceTheShowWindows)
{
    using P = std::array<bool, DialogPositionCount>;
    EXPECT_EQ(WindowsToPlace(false, true, true, true), (P{false, false, false, false, false}));
    EXPECT_EQ(WindowsToPlace(true, false, false, false), (P{true, false, false, false, false}));
    EXPECT_EQ(WindowsToPlace(true, true, true, true), (P{true, true, true, false, true}));
    EXPECT_EQ(WindowsToPlace(true, false, true, false), (P{true, false, true, false, false}));

    const QRect area(0, 0, 1920, 1160);
    EXPECT_EQ(KeepInside({100, 50}, {400, 300}, area), QPoint(100, 50));
    EXPECT_EQ(KeepInside({1800, 1100}, {400, 300}, area), QPoint(1520, 860));
    EXPECT_EQ(KeepInside({-3000, -20}, {400, 300}, area), QPoint(0, 0));
    EXPECT_EQ(KeepInside({500, 10}, {2500, 1300}, area), QPoint(0, 0));
    EXPECT_EQ(KeepInside({-50, 7}, {10, 10}, QRect()), QPoint(-50, 7));
}

// A computed place stays when the window lies whole in the work area; else the first
// alternative where it does; else the least move into the area.
TEST(WindowPlacement, ComputedPlacesStayWholeInTheWorkArea)
{
    const QRect area(0, 0, 1366, 740); // a task bar of 28 at the foot
    struct Case {
        const char* what;
        QRect wanted;
        std::vector<QPoint> alternatives;
        QPoint expected;
    } cases[] = {
        {"fits: kept", QRect(120, 400, 634, 340), {{0, 0}}, {120, 400}},
        {"the last row is the area's", QRect(0, 400, 1366, 340), {}, {0, 400}},
        {"one row below: moved up by one", QRect(0, 401, 1366, 340), {}, {0, 400}},
        {"the first alternative that fits", QRect(120, 676, 634, 360), {{900, 500}, {600, 316}, {0, 0}},
         {600, 316}},
        {"no alternative fits: the least move", QRect(120, 676, 634, 360), {{1016, 316}}, {120, 380}},
        {"above the screen", QRect(366, -25, 500, 410), {}, {366, 0}},
        {"left and below", QRect(-40, 900, 300, 200), {}, {0, 540}},
        {"larger than the area: its corner inside", QRect(300, 200, 1400, 800), {}, {0, 0}},
    };
    for (const Case& c : cases) {
        QPoint at;
        switch (c.alternatives.size()) {
        case 0: at = FitIntoWorkArea(c.wanted, area); break;
        case 1: at = FitIntoWorkArea(c.wanted, area, {c.alternatives[0]}); break;
        default: at = FitIntoWorkArea(c.wanted, area, {c.alternatives[0], c.alternatives[1], c.alternatives[2]}); break;
        }
        EXPECT_EQ(at, c.expected) << c.what;
        if (c.wanted.width() <= area.width() && c.wanted.height() <= area.height()) {
            EXPECT_TRUE(LiesWholeIn(QRect(at, c.wanted.size()), area)) << c.what;
        }
    }
    // Without a work area nothing moves.
    EXPECT_EQ(FitIntoWorkArea(QRect(-5, -5, 10, 10), QRect()), QPoint(-5, -5));

    // The player joins the remote control: below it, else right of it with the bottoms level,
    // else below it moved up the least.
    const QSize player(634, 360);
    EXPECT_EQ(BelowElseBeside(QRect(120, 0, 826, 380), player, area), QPoint(120, 380));
    EXPECT_EQ(BelowElseBeside(QRect(0, 0, 700, 676), player, area), QPoint(700, 316));
    EXPECT_EQ(BelowElseBeside(QRect(120, 0, 896, 676), player, area), QPoint(120, 380));
}

// A window that may be shortened is cut to the work area and keeps its least height.
TEST(WindowPlacement, ShortenedWindowsKeepTheirLeastHeight)
{
    const QRect area(0, 0, 1366, 768);
    struct Case {
        const char* what;
        QRect wanted;
        QRect expected;
    } cases[] = {
        {"fits: kept", QRect(0, 400, 1366, 300), QRect(0, 400, 1366, 300)},
        {"reaches below: cut at the foot", QRect(0, 600, 1366, 300), QRect(0, 600, 1366, 168)},
        {"squeezed to nothing: grows upward from its foot", QRect(0, 706, 1366, 7), QRect(0, 613, 1366, 100)},
        {"negative height", QRect(QPoint(0, 1036), QPoint(1365, 712)), QRect(0, 613, 1366, 100)},
        {"below the screen", QRect(0, 900, 1366, 300), QRect(0, 668, 1366, 100)},
        {"taller than the area", QRect(-50, -10, 1366, 1000), QRect(0, 0, 1366, 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitShortenedIntoWorkArea(c.wanted, 100, area), c.expected) << c.what;
    // A least height above the area's: the area's.
    EXPECT_EQ(FitShortenedIntoWorkArea(QRect(0, 700, 800, 10), 1000, area), QRect(0, 0, 800, 768));
}

// The free rectangles around the windows a window must not cover: each as large as it can be.
TEST(WindowPlacement, FreeRectanglesReachTheObstaclesAndTheEdges)
{
    const QRect area(0, 0, 100, 100);
    const auto sorted = [](std::vector<QRect> rects) {
        std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
            return std::tuple(a.x(), a.y(), a.width(), a.height()) < std::tuple(b.x(), b.y(), b.width(), b.height());
        });
        return rects;
    };
    EXPECT_EQ(FreeRectangles(area, {}), std::vector<QRect>{area});
    EXPECT_EQ(sorted(FreeRectangles(area, {QRect(40, 40, 20, 20)})),
              sorted({QRect(0, 0, 40, 100), QRect(60, 0, 40, 100), QRect(0, 0, 100, 40), QRect(0, 60, 100, 40)}));
    // A window at the top left reaching beyond the area, and one that covers it all.
    EXPECT_EQ(sorted(FreeRectangles(area, {QRect(-10, -10, 60, 40)})),
              sorted({QRect(50, 0, 50, 100), QRect(0, 30, 100, 70)}));
    EXPECT_TRUE(FreeRectangles(area, {QRect(-1, -1, 200, 200)}).empty());
}

// A window that covers buttons moves to the nearest place that covers none, whole in the area.
TEST(WindowPlacement, TheNearestPlaceThatCoversNoButton)
{
    const QRect area(0, 0, 1366, 768);
    // The remote control's foot: its start-number group at the left, its bottom row at the right.
    const std::vector<QRect> buttons{QRect(130, 500, 380, 130), QRect(532, 641, 475, 28), QRect(532, 9, 168, 394)};
    const QRect player(120, 408, 633, 360);
    const std::optional<QPoint> at = NearestPlaceCoveringNone(player, area, buttons);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, QPoint(700, 281));
    EXPECT_FALSE(CoversAny(QRect(*at, player.size()), buttons));
    // Kept where it covers nothing; none where no place is free.
    EXPECT_EQ(NearestPlaceCoveringNone(QRect(0, 0, 100, 100), area, buttons), QPoint(0, 0));
    EXPECT_EQ(NearestPlaceCoveringNone(player, area, {QRect(0, 200, 1366, 300)}), std::nullopt);
    EXPECT_EQ(NearestPlaceCoveringNone(QRect(0, 0, 1400, 100), area, {}), std::nullopt);
}

// The graph and the ticker give way: kept, moved down or shortened, beside, narrowed in their rows,
// or behind.
TEST(WindowPlacement, AWindowGivesWayToTheOnesItWouldCover)
{
    const QRect area(0, 0, 1920, 1080);
    const QRect remote(120, 0, 826, 623), player(120, 623, 616, 336);
    struct Case {
        const char* what;
        QRect wanted;
        QSize least;
        std::vector<QRect> keepFree;
        bool keepRows;
        TGiveWayPlace expected;
    } cases[] = {
        {"covers nothing: kept", QRect(0, 700, 1920, 300), {700, 88}, {remote}, false, {QRect(0, 700, 1920, 300), false}},
        {"hanging: moved down below the remote control", QRect(0, 500, 1920, 300), {700, 88}, {remote}, false,
         {QRect(0, 623, 1920, 300), false}},
        {"standing on the ticker: shortened below the remote control", QRect(0, 600, 1920, 417), {700, 88},
         {remote, QRect(0, 1017, 1920, 63)}, false, {QRect(0, 623, 1920, 394), false}},
        {"too low below the player: beside it, where most of it shows", QRect(0, 683, 1924, 334), {770, 88},
         {remote, player, QRect(0, 1017, 1920, 63)}, false, {QRect(736, 683, 1184, 334), false}},
        {"no room beside: behind, at its least height on its foot", QRect(0, 683, 1924, 334), {1300, 88},
         {remote, player, QRect(0, 1017, 1920, 63)}, false, {QRect(0, 929, 1924, 88), true}},
        {"the ticker narrowed in its rows", QRect(0, 1017, 1920, 61), {640, 61}, {QRect(0, 0, 900, 1040)}, true,
         {QRect(900, 1017, 1020, 61), false}},
        {"the ticker behind where its rows leave too little", QRect(0, 1017, 1920, 61), {640, 61},
         {QRect(0, 0, 1400, 1040)}, true, {QRect(0, 1017, 1920, 61), true}},
    };
    for (const Case& c : cases) {
        TGiveWayInput in;
        in.Area = area;
        in.Wanted = c.wanted;
        in.Least = c.least;
        in.KeepFree = c.keepFree;
        in.KeepRows = c.keepRows;
        const TGiveWayPlace place = GiveWay(in);
        EXPECT_EQ(place.Frame, c.expected.Frame) << c.what;
        EXPECT_EQ(place.Behind, c.expected.Behind) << c.what;
        if (!place.Behind) {
            EXPECT_FALSE(CoversAny(place.Frame, c.keepFree)) << c.what;
        }
    }
}
