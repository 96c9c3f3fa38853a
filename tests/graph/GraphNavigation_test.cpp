// The graph's navigation without its window: the highlight's figures, the scrolling, the run
// start, picking by click, the menus by row, the key routing, the texts, the colour and font-size
// settings.

#include "graph/GraphShow.h"

#include "graph/GraphNavigation.h"
#include "graph/GraphPicture.h"

#include <gtest/gtest.h>

namespace {

// A normal dissolve holding a swing, a normal step, the closing null row.
struct SwingShow : TGraphShow {
    // Building in the constructor means each test starts with finished curves. Steps count from 1:
    // step 1 holds the swing of step 2, steps 3 and 4 are normal, and step 5 is the null row.
    SwingShow() : TGraphShow("0 D=2 T=20 | 5 D=1 S=2 C=2 | 0 D=2 T=5 | 0 D=2 T=5 | -") { Build(); }
};

// front() and back() need a non-empty column list, so n must be a step whose curve has been built.
int First(const TGraphShow& s, int n) { return s.Columns(n).front(); }
int Last(const TGraphShow& s, int n) { return s.Columns(n).back(); }

} // namespace

TEST(GraphNavigation, ContrastColourInvertsAndAvoidsMidGrey)
{
    // Each channel is inverted by itself: 0xFF - 0xE0 = 0x1F.
    EXPECT_EQ(ContrastColor(0xE0E0E0), 0x1F1F1Fu);
    // Plain inversion would give 0x7F7F7F, which can't be told from the ground, so mid grey gets
    // black instead. The next case comes at the same limit from the other side.
    EXPECT_EQ(ContrastColor(0x808080), 0u);
    EXPECT_EQ(ContrastColor(0x7F7F7F), 0u);
    EXPECT_EQ(ContrastColor(0x0000FF), 0xFFFF00u);
}

// PickStep takes the alternate flag by reference and both reads and writes it. The flag is what
// lets a second click on the same column reach the outer curve, so each case checks the step
// picked and the flag left behind.
TEST(GraphNavigation, PickingAlternatesBetweenNestedCurves)
{
    SwingShow show;
    TTimelineGraph& g = show.Graph;
    // The whole table rests on step 2 lying inside step 1, so the test stops here if the embedding
    // isn't found.
    ASSERT_TRUE(g.IsEmbeddedStep(2));
    // The middle of the swing lies under two curves at once, step 2's and the one of step 1 around
    // it.
    const int inSwing = (First(show, 2) + Last(show, 2)) / 2;
    // The plateau of step 1 after the swing, before step 3's curve begins.
    const int plateau = Last(show, 2) + 2;
    // These two checks keep the chosen columns where the table assumes them. If a change in the
    // layout moved the curves, the cases below would otherwise test other situations than their
    // remarks say.
    ASSERT_GT(inSwing, First(show, 1));
    ASSERT_LT(plateau, First(show, 3));
    const int inStep3 = (First(show, 3) + Last(show, 3)) / 2;

    struct Click {
        int X;
        bool AlternateBefore;
        int Picked;
        bool AlternateAfter;
    };
    // A hit on an inner or plain step sets the flag, and falling back to the outer step clears it.
    // A click beside the graph picks 0 and leaves the flag as it was, as the row left of the graph
    // shows with true.
    const Click table[] = {
        {inSwing, false, 2, true},  // inner first
        {inSwing, true, 1, false},  // then the outer
        {inSwing, false, 2, true},  // and the inner again
        {inStep3, false, 3, true},  // a curve followed by a plain step
        {inStep3, true, 3, true},
        {plateau, false, 0, false}, // outside the nested curve: nothing while clear
        {plateau, true, 1, false},  // the outer step while set
        {First(show, 1) - 1, true, 0, true}, // left of the graph
        {Last(show, 5) + 1, false, 0, false}, // right of it
    };
    for (const Click& c : table) {
        SCOPED_TRACE(testing::Message() << "x " << c.X << " alternate " << c.AlternateBefore);
        // A copy is needed because the call changes the flag while the table row is const.
        bool alternate = c.AlternateBefore;
        EXPECT_EQ(PickStep(g, c.X, alternate), c.Picked);
        EXPECT_EQ(alternate, c.AlternateAfter);
    }
    // Three clicks in a row on one spot.
    bool alternate = false;
    std::vector<int> picked;
    // The flag carries over from call to call: false picks 2 and sets it, true picks 1 and clears
    // it, and the third click is back at 2.
    for (int k = 0; k < 3; ++k)
        picked.push_back(PickStep(g, inSwing, alternate));
    EXPECT_EQ(picked, (std::vector<int>{2, 1, 2}));
}

TEST(GraphNavigation, PickColumnTakesTheCentringOff)
{
    // The picture (1000) is wider than the box (800), so there is no margin to take off and only
    // the scroll position is added: 10 + 200 = 210.
    EXPECT_EQ(PickColumn(10, 200, 1000, 800), 210);
    // The picture is narrower than the box, so half the spare width comes off: 300 - 150 = 150.
    // The odd width of 801 pins the integer division, which drops the half.
    EXPECT_EQ(PickColumn(300, 0, 500, 801), 150); // (801 - 500) / 2 = 150
}

TEST(GraphNavigation, RunStartSkipsTheLastStepAndMovesEmbeddedSteps)
{
    SwingShow show;
    TTimelineGraph& g = show.Graph;
    // A step that isn't embedded starts the run itself.
    EXPECT_EQ(RunStartStep(g, 1, false), 1);
    EXPECT_EQ(RunStartStep(g, 2, false), 1); // the swing starts with its embedding step
    EXPECT_EQ(RunStartStep(g, 2, true), 2);  // not while the remote control is shown
    EXPECT_EQ(RunStartStep(g, 4, false), 4);
    // An empty optional means that no run can start, which keeps this apart from a step number.
    // Step 0, which is no step, gives the same answer.
    EXPECT_EQ(RunStartStep(g, 5, false), std::nullopt); // the closing null row
    EXPECT_EQ(RunStartStep(g, 0, false), std::nullopt);
}

TEST(GraphNavigation, ScrollPositions)
{
    // The base input shows columns 300 to 900 of the picture, while the step spans 1000 to 1200
    // and so lies outside on the right. Each case changes only what it needs.
    TGraphScrollInput base;
    base.LastProgNo = 20;
    base.Left = 1000;
    base.Right = 1200;
    base.Position = 300;
    // The range is the part of the picture that doesn't fit the box: 3600 - 600 = 3000. It is also
    // the position expected for the last step.
    base.Range = 3000;
    base.BoxWidth = 600;
    base.PictureWidth = 3600;
    struct Case {
        const char* Name;
        int Step;
        int Position;
        bool Link;
        int PictureWidth;
        int Expected;
    };
    // Centring puts the step's middle, 1100, in the middle of the box: 1100 - 300 = 800. Without
    // the link the view moves just far enough to show the step with 25 columns to spare, so the
    // left end gives 1000 - 25 = 975. From 900 the box shows up to 1500 and nothing moves. A
    // picture that fits keeps its position even for step 1, so that check outranks the rule for
    // the first step.
    const Case table[] = {
        {"first step", 1, 300, false, 3600, 0},
        {"last step", 20, 300, false, 3600, 3000},
        {"centred while linked", 5, 300, true, 3600, 800},
        {"right end comes into view", 5, 300, false, 3600, 1200 + 25 - 600},
        {"left end comes into view", 5, 1100, false, 3600, 975},
        {"already in view", 5, 900, false, 3600, 900},
        {"picture fits the box", 1, 300, false, 500, 300},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.Name);
        // Working on a fresh copy keeps one case's changes out of the next.
        TGraphScrollInput in = base;
        in.Step = c.Step;
        in.Position = c.Position;
        in.LinkActive = c.Link;
        in.PictureWidth = c.PictureWidth;
        EXPECT_EQ(GraphScrollPosition(in), c.Expected);
    }
}

TEST(GraphNavigation, HighlightFigures)
{
    SwingShow show;
    TTimelineGraph& g = show.Graph;
    const LightCurve& c = g.LightCurves[3];
    const TGraphMark rect = HighlightMark(c, THighlightForm::Rectangle, 0xE0E0E0);
    // The rectangle takes only its left and right from the curve; its rows 5 and 70 are fixed. The
    // corners run round from the top left, and QPolygon compares them in order.
    EXPECT_EQ(rect.Points, QPolygon({QPoint(c.CurveExtent.Left, 5), QPoint(c.CurveExtent.Right, 5),
                                     QPoint(c.CurveExtent.Right, 70), QPoint(c.CurveExtent.Left, 70)}));
    // The outline takes the contrast colour of the ground, while the hatch below is given the
    // ground colour itself.
    EXPECT_EQ(rect.Colour, 0x1F1F1Fu);
    EXPECT_EQ(rect.PenWidth, 2);
    EXPECT_EQ(rect.Brush, Qt::DiagCrossPattern);
    EXPECT_EQ(rect.BrushColour, 0xE0E0E0u);

    const TGraphMark poly = HighlightMark(c, THighlightForm::Polygon, 0xE0E0E0);
    // A curve of n sections has n + 1 points. The size is asserted because the loop then indexes
    // the polygon by that count.
    ASSERT_EQ(poly.Points.size(), c.SectionCount + 1);
    // Curve points count from 1 and polygon points from 0, hence the shift by one.
    for (int i = 1; i <= c.SectionCount + 1; ++i)
        EXPECT_EQ(poly.Points[i - 1], QPoint(c.CurvePoints[i].X, c.CurvePoints[i].Y));

    // A null row: its base line and a box 100 rows above it.
    const LightCurve& nullRow = g.LightCurves[5];
    ASSERT_TRUE(nullRow.NullRowFlag);
    // The polygon form is asked for here too, but a null row gets a box instead of the outline of
    // its curve.
    const TGraphMark box = HighlightMark(nullRow, THighlightForm::Polygon, 0xE0E0E0);
    const QPoint a(nullRow.CurvePoints[1].X, nullRow.CurvePoints[1].Y);
    const LightCurveSection& e = nullRow.CurvePoints[nullRow.SectionCount + 1];
    // Rows grow downwards, so subtracting 100 goes up. The order is start, end, above the end,
    // above the start, which closes the box without crossing lines.
    EXPECT_EQ(box.Points, QPolygon({a, QPoint(e.X, e.Y), QPoint(e.X, e.Y - 100), a - QPoint(0, 100)}));
}

// Highlighting works as a toggle: the same mark drawn a second time must bring back each pixel, so
// no copy of the picture has to be kept to remove it.
TEST(GraphNavigation, HighlightDrawnTwiceLeavesThePictureAsItWas)
{
    SwingShow show;
    const LightCurve& c = show.Graph.LightCurves[1];
    // The canvas reaches 40 columns past the curve and below row 70, so that the right and lower
    // edges of the rectangle are drawn and compared too.
    TImageGraphCanvas canvas(QSize(c.CurveExtent.Right + 40, 120), 0xE0E0E0);
    // A line crosses the area first, so that restoring is tested over drawn pixels and not just
    // over an even ground.
    canvas.DrawPolyline(QPolygon({QPoint(0, 65), QPoint(c.CurveExtent.Right, 5)}), 0x0000FF, 2);
    const QImage before = canvas.Shown(QRect(QPoint(0, 0), canvas.Size()));
    for (THighlightForm form : {THighlightForm::Rectangle, THighlightForm::Polygon}) {
        const TGraphMark mark = HighlightMark(c, form, 0xE0E0E0);
        canvas.ToggleMark(mark);
        const QImage shown = canvas.Shown(QRect(QPoint(0, 0), canvas.Size()));
        EXPECT_NE(shown, before);
        // The hatch leaves gaps: most of the ground inside stays as it is.
        int changed = 0;
        // The sample is 40 by 40 pixels, rows 20 to 59 and starting 10 columns inside the left
        // edge. It stays clear of the outline at rows 5 and 70, so in the rectangle it counts the
        // hatch alone.
        for (int y = 20; y < 60; ++y)
            for (int x = c.CurveExtent.Left + 10; x < c.CurveExtent.Left + 50; ++x)
                changed += shown.pixel(x, y) != before.pixel(x, y);
        // Only the rectangle is sure to cover the whole sample; how much of it the polygon covers
        // depends on the curve. Fewer than 800 of the 1600 pixels may change.
        if (form == THighlightForm::Rectangle) {
            EXPECT_GT(changed, 0);
            EXPECT_LT(changed, 40 * 40 / 2);
        }
        // The same mark object must be used again. This also hands the second form an untouched
        // picture.
        canvas.ToggleMark(mark);
        EXPECT_EQ(canvas.Shown(QRect(QPoint(0, 0), canvas.Size())), before);
    }
}

TEST(GraphNavigation, MenuByRowAndAudioState)
{
    // The top rows of the two audio bands. The limits in the table follow from them: 250 - 20 =
    // 230 without audio, and 320 - 20 = 300 with audio on track 1 only.
    const int a1 = 250, a2 = 320;
    struct Case {
        int Y;
        bool T1, T2;
        TGraphMenu Menu;
    };
    using M = TGraphMenu;
    // The cases sit on both sides of each limit, since an exchange of < and <= would show only
    // there. Rows up to and including 20 open the options whatever the audio state.
    const Case table[] = {
        {10, false, false, M::Options}, {10, true, true, M::Options}, {0, true, false, M::Options},
        {20, false, true, M::Options},
        // No audio: the light band reaches 20 rows short of the first band.
        {21, false, false, M::Light}, {229, false, false, M::Light}, {230, false, false, M::AudioTrack1},
        {400, false, false, M::AudioTrack1},
        // Track 1 only: its band up to 20 short of the second; the first band's top row itself
        // opens track 2's menu.
        {249, true, false, M::Light}, {250, true, false, M::AudioTrack2}, {251, true, false, M::AudioTrack1},
        {299, true, false, M::AudioTrack1}, {300, true, false, M::AudioTrack2},
        // Track 2 holds audio.
        {249, false, true, M::Light}, {251, false, true, M::AudioTrack1}, {319, true, true, M::AudioTrack1},
        {320, true, true, M::AudioTrack2}, {250, true, true, M::AudioTrack2},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "y " << c.Y << " T1 " << c.T1 << " T2 " << c.T2);
        EXPECT_EQ(GraphMenuAtRow(c.Y, c.T1, c.T2, a1, a2), c.Menu);
    }
    EXPECT_EQ(OptionsMenuCaption(), "===== Allgemeine Einstellungen =====");
    EXPECT_EQ(LightMenuCaption(7), "===== Licht-Kurven, Programm-Nummer: 7 =====");
    // The track is passed counting from 0 and shown counting from 1, so track 1 reads as 2. The
    // programme number is shown unchanged.
    EXPECT_EQ(AudioMenuCaption(1, 7), "===== Audio-Spur: 2, Programm-Nummer: 7 =====");
}

TEST(GraphNavigation, KeysIdleAndRunning)
{
    using C = TGraphKeyCommand;
    struct Case {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Run, RcExists, RcShown, Player, Next;
        C Command;
        bool Consumed;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // The order of the rules matters: during a run a shown remote control takes even F8, although
    // the player is shown as well. In these cases Consumed is true only where Space itself
    // triggers next or pause; a key that is passed on isn't consumed.
    const Case table[] = {
        {"right", Qt::Key_Right, none, false, false, false, false, false, C::NextStep, false},
        {"left", Qt::Key_Left, none, false, false, false, false, false, C::PriorStep, false},
        {"home", Qt::Key_Home, none, false, false, false, false, false, C::FirstStep, false},
        {"end", Qt::Key_End, none, false, false, false, false, false, C::LastStep, false},
        {"page up", Qt::Key_PageUp, none, false, false, false, false, false, C::FiveForward, false},
        {"page down", Qt::Key_PageDown, none, false, false, false, false, false, C::FiveBack, false},
        {"ctrl page up, no remote control", Qt::Key_PageUp, ctrl, false, false, false, false, true, C::None, false},
        {"ctrl page up, hidden remote, next", Qt::Key_PageUp, ctrl, false, true, false, false, true,
         C::SimulationNext, false},
        {"ctrl page up, shown remote", Qt::Key_PageUp, ctrl, false, true, true, false, true, C::ToRemoteControl, false},
        {"space without next", Qt::Key_Space, none, false, false, false, false, false, C::None, false},
        {"space with next", Qt::Key_Space, none, false, false, false, false, true, C::SimulationNext, true},
        {"space to the shown remote", Qt::Key_Space, none, false, true, true, false, true, C::ToRemoteControl, false},
        {"F8 to the player", Qt::Key_F8, none, false, false, false, true, false, C::ToPlayer, false},
        {"F8 player hidden", Qt::Key_F8, none, false, false, false, false, false, C::None, false},
        {"ctrl F12 not the player's", Qt::Key_F12, ctrl, false, false, false, true, false, C::None, false},
        {"ctrl F9 is the player's", Qt::Key_F9, ctrl, false, false, false, true, false, C::ToPlayer, false},
        {"shift F10 not the player's", Qt::Key_F10, shift, false, false, false, true, false, C::None, false},
        // running
        {"run: every key to the shown remote", Qt::Key_F8, none, true, true, true, true, true, C::ToRemoteControl, false},
        {"run: space is next", Qt::Key_Space, none, true, false, false, false, true, C::SimulationNext, true},
        {"run: space is pause without next", Qt::Key_Space, none, true, false, false, false, false,
         C::SimulationPause, true},
        {"run: page up is next", Qt::Key_PageUp, none, true, false, false, false, true, C::SimulationNext, false},
        {"run: page down is prev", Qt::Key_PageDown, none, true, false, false, false, true, C::SimulationPrev, false},
        {"run: pause", Qt::Key_Pause, none, true, false, false, false, true, C::SimulationPause, false},
        {"run: end", Qt::Key_End, none, true, false, false, false, true, C::SimulationEnd, false},
        {"run: arrows do nothing", Qt::Key_Right, none, true, false, false, false, true, C::None, false},
        {"run: home does nothing", Qt::Key_Home, none, true, false, false, false, true, C::None, false},
        {"run: F11 to the player", Qt::Key_F11, none, true, false, false, true, true, C::ToPlayer, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.Name);
        TGraphKeyInput in;
        in.Key = c.Key;
        in.Modifiers = c.Mods;
        in.RunStarted = c.Run;
        in.RemoteControlExists = c.RcExists;
        in.RemoteControlShown = c.RcShown;
        in.PlayerShown = c.Player;
        in.NextEnabled = c.Next;
        // Only the next action varies in the table. The others stay enabled, so a result of None
        // for Space or Ctrl+PgUp doesn't come from them.
        in.PrevEnabled = in.PauseEnabled = in.EndEnabled = true;
        const TGraphKeyDecision d = DecideGraphKey(in);
        EXPECT_EQ(d.Command, c.Command);
        EXPECT_EQ(d.Consumed, c.Consumed);
    }
    // Ctrl+PgUp goes to the remote control as a plain PgUp; a disabled action does nothing.
    TGraphKeyInput in;
    in.Key = Qt::Key_PageUp;
    in.Modifiers = Qt::ControlModifier;
    in.RemoteControlExists = in.RemoteControlShown = true;
    // The decision carries the modifiers to pass on, and Control has been taken off them here.
    EXPECT_EQ(DecideGraphKey(in).Modifiers, Qt::NoModifier);
    in = {};
    in.RunStarted = true;
    in.Key = Qt::Key_End;
    // The input was reset, so EndEnabled is back at its default and End has no action to trigger,
    // although a run is on.
    EXPECT_EQ(DecideGraphKey(in).Command, C::None);

    // While a program-controlled recording runs, End is the recorder's Stop (the run's End is
    // disabled then), also where the shown remote control takes every other key; Space stays the
    // graph's.
    for (const bool remoteShown : {false, true}) {
        SCOPED_TRACE(remoteShown);
        in = {};
        in.RunStarted = true;
        in.RemoteControlExists = in.RemoteControlShown = remoteShown;
        // This flag diverts End alone. The second half of the loop changes just the key, to show
        // that Space still follows the usual rules: to the remote control if shown, otherwise
        // nothing, as neither next nor pause is enabled.
        in.ProgramRecording = true;
        in.Key = Qt::Key_End;
        EXPECT_EQ(DecideGraphKey(in).Command, C::ToRecorder);
        in.Key = Qt::Key_Space;
        EXPECT_EQ(DecideGraphKey(in).Command, remoteShown ? C::ToRemoteControl : C::None);
    }
}

TEST(GraphNavigation, WheelStandsForKeys)
{
    // The wheel is turned into a key, so it can share the key rules. True gives the keys that lead
    // forward in the table above, and Control changes single steps into the paging keys.
    EXPECT_EQ(WheelKey(true, Qt::NoModifier), Qt::Key_Right);
    EXPECT_EQ(WheelKey(false, Qt::NoModifier), Qt::Key_Left);
    EXPECT_EQ(WheelKey(true, Qt::ControlModifier), Qt::Key_PageUp);
    EXPECT_EQ(WheelKey(false, Qt::ControlModifier), Qt::Key_PageDown);
}

TEST(GraphNavigation, Texts)
{
    // The formatted time is passed in ready made, while the seconds are formatted by the function,
    // with a decimal comma.
    EXPECT_EQ(TimeReadoutText(QStringLiteral("00:00:12,5"), 12.5), "Zeitachse: 00:00:12,5 ( 12,5 sec )");
    EXPECT_EQ(StepLabelText(12, 2, 37), "PN: 12, MN: 2, BN: 37");
}

TEST(GraphNavigation, CustomColoursRoundTrip)
{
    const QString factory = TDefaultValues().CustomColors;
    const auto colours = CustomColorsOfText(factory);
    EXPECT_EQ(colours[0], 0xE0E0E0u);
    for (int k = 1; k < 16; ++k)
        EXPECT_EQ(colours[size_t(k)], 0x404040u);
    // Comparing the whole text pins the exact format, including letter case and separators, and
    // not just the colour values.
    EXPECT_EQ(CustomColorsText(colours), factory);

    auto changed = colours;
    changed[3] = 0x00A0FF;
    const QString text = CustomColorsText(changed);
    // An entry has 13 characters and a separator, so entry 3 starts at 14 * 3 = 42. Its letter
    // follows from its place (A, B, C, D), and the hex digits are written in lower case.
    EXPECT_EQ(text.mid(14 * 3, 13), "ColorD=00a0ff");
    EXPECT_EQ(CustomColorsOfText(text), changed);

    // Short, foreign or broken texts (an older settings file): what cannot be read is white.
    const auto shortText = CustomColorsOfText(QStringLiteral("ColorA=FFFFFF ColorB=00FF00"));
    // Upper-case digits are read as well, although the writer uses lower case. Entries missing at
    // the end turn white without disturbing those before them.
    EXPECT_EQ(shortText[0], 0xFFFFFFu);
    EXPECT_EQ(shortText[1], 0x00FF00u);
    EXPECT_EQ(shortText[2], 0xFFFFFFu);
    EXPECT_EQ(CustomColorsOfText(QStringLiteral("ColorA=zzzzzz"))[0], 0xFFFFFFu);
    EXPECT_EQ(CustomColorsOfText(QStringLiteral("ColorB=123456"))[0], 0xFFFFFFu); // wrong letter
    EXPECT_EQ(CustomColorsOfText(QString())[15], 0xFFFFFFu);
}

TEST(GraphNavigation, FontSizes)
{
    // An optional keeps a refused text apart from a size. Both limits, 6 and 24, are themselves
    // valid, blanks around the number are ignored, and fractions are refused instead of rounded.
    const struct {
        const char* Text;
        std::optional<int> Size;
    } table[] = {{"8", 8}, {" 12 ", 12}, {"6", 6}, {"24", 24}, {"5", std::nullopt}, {"25", std::nullopt},
                 {"0", std::nullopt}, {"-8", std::nullopt}, {"acht", std::nullopt}, {"8,5", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseGraphFontSize(QString::fromLatin1(c.Text)), c.Size);
    }
    // Unlike the parser, which refuses 25, clamping moves a size outside the range to the nearer
    // limit.
    EXPECT_EQ(ClampGraphFontSize(4), 6);
    EXPECT_EQ(ClampGraphFontSize(96), 24);
    EXPECT_EQ(ClampGraphFontSize(10), 10);
    // The message names the limits, so it must change together with the ones checked above.
    EXPECT_EQ(GraphFontSizeRangeMessage(), QString::fromUtf8("Die Schriftgröße muss zwischen 6 und 24 liegen!"));
}
