// The ticker band on a main window: its texts through the run state, rebuilding only when
// asked, the layout, the marquee set-up with an injected text width, the ticks, the blink
// colour and the fatal-error stop.

#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a real main window of its own with the ticker that belongs to it, so settings,
// run state and table edits made in one test do not carry over to the next.
class TickerFixture : public ::testing::Test {
protected:
    TCarvelin window;
    TFormTimelineInfo& ticker = *window.FormTimelineInfo;

    void SetUp() override
    {
        // Steps 1 to 11 show slots 1 to 11 of magazine 1, and steps 12 and 13 show 2/5 and 2/6.
        // Step 12 therefore reads "12-2-5" in the band's text, three different numbers that cannot
        // be mistaken for one another.
        TShowBuilder(window.Session->ShowTables)
            .Build("mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 2/5 2/6");
        window.Session->ShowTables.SetProgStepField(12, "SlideComment", true, "Abendrot");
        window.Session->ShowTables.SetProgStepField(13, "SlideComment", true, "Morgenrot");
        window.RemoteControlState.Connected = true;
        window.RemoteControlState.ShowState = stReady;
        window.RemoteControlState.ProgStepCount = 13;
        // The settings go in before show(), because showing the band is what lays it out from
        // them. A later change to the preview or the font needs a hide() and show() to be seen in
        // the layout.
        window.DefaultValues.ShowTimelineInfoPreview = true;
        window.DefaultValues.TimelineInfoFontSize = 16;
        window.DefaultValues.TimelineInfoSoftScrolling = true;
        ticker.show();
    }

    // Read from the label each time, so that widths can be chosen relative to the line on whatever
    // screen the tests run.
    int LineWidth() const { return ticker.LabelTimelineInfoCurr->width(); }
};

TEST_F(TickerFixture, LayoutAndStartHints)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The expected rectangles come from the geometry function itself, so this test checks that the
    // window and its labels apply them, not the figures.
    const TTimelineInfoGeometry g = TimelineInfoGeometry(window.GetWorkArea(), 16, 16, true, screen->logicalDotsPerInch());
    EXPECT_EQ(ticker.geometry(), g.Window);
    // The lines are inset by 2 pixels on the left and right, hence the width less 4, and the lower
    // line starts exactly where the upper one ends.
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->geometry(), QRect(2, 2, g.Window.width() - 4, g.CurrentHeight));
    EXPECT_EQ(ticker.LabelTimelineInfoNext->geometry(), QRect(2, 2 + g.CurrentHeight, g.Window.width() - 4, g.NextHeight));
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->font().pointSize(), 16);
    EXPECT_EQ(ticker.ShownProgNo, 0);
    EXPECT_EQ(ticker.CurrText, QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der Projektor-Fernbedienung +++"));
    EXPECT_EQ(ticker.NextText, "+++ oder mit der Leertaste der PC-Tastatur starten!");
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->Background, QColor(255, 255, 0));
    EXPECT_EQ(ticker.LabelTimelineInfoNext->Background, QColor(0, 255, 255));

    // a centred line blinks through its background; forced, it stays yellow
    ticker.SetTimelineInfo(12, false);
    // Only a centred line shows the blink through its background alone, so the checks below rest
    // on this text fitting the line.
    ASSERT_FALSE(ticker.CurrMarquee);
    window.RemoteControlState.BlinkPhase = true;
    ticker.UpdateBlinkColor(false);
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->Background, QColor(0, 255, 0));
    // A null bitmap shows that blinking has not drawn a marquee picture for a line that does not
    // scroll.
    EXPECT_TRUE(ticker.LabelTimelineInfoCurr->Bitmap.isNull());
    // The blink phase is still on here, so yellow can come only from the forcing argument.
    ticker.UpdateBlinkColor(true);
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->Background, QColor(255, 255, 0));
    ticker.FormPaint();  // the layout takes the blink phase too
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->Background, QColor(0, 255, 0));
    window.RemoteControlState.BlinkPhase = false;

    // without the preview: one line, the lower band
    ticker.hide();
    // The band is hidden while the settings change, because the next show() is what takes them
    // over.
    window.DefaultValues.ShowTimelineInfoPreview = false;
    window.DefaultValues.TimelineInfoBoldFont = true;
    ticker.show();
    const TTimelineInfoGeometry one = TimelineInfoGeometry(window.GetWorkArea(), 16, 16, false, screen->logicalDotsPerInch());
    EXPECT_EQ(ticker.geometry(), one.Window);
    EXPECT_FALSE(ticker.LabelTimelineInfoNext->isVisible());
    EXPECT_TRUE(ticker.LabelTimelineInfoCurr->font().bold());
}

// A panel at the screen's foot (or at its side) takes its room from the work area: the band stands
// on the panel, across the work area, both its lines in sight.
TEST_F(TickerFixture, TheBandStandsAtTheFootOfTheWorkArea)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The first area loses 30 pixels at its foot. The second loses 48 at the left and 52 at the
    // foot, so a band placed by the screen's left edge or full width would fail there.
    for (const QRect area : {screen.adjusted(0, 0, 0, -30), screen.adjusted(48, 0, 0, -52)}) {
        window.WorkAreaSource = [area] { return area; };
        ticker.hide();
        ticker.show();
        const QRect band = ticker.geometry();
        // QRect::bottom() is top + height - 1, so both sides add 1 to get the edge itself. The
        // band then ends TimelineInfoBorder pixels above the foot of the work area.
        EXPECT_EQ(band.bottom() + 1 + TimelineInfoBorder, area.bottom() + 1) << band.y() << " in " << area.height();
        EXPECT_EQ(band.left(), area.left());
        EXPECT_EQ(band.width(), area.width());
        EXPECT_EQ(ticker.RulesFrame(), band);
        // The label's geometry is relative to the band, so it is moved by the band's corner before
        // it is compared with the area in screen coordinates.
        const QRect lower = ticker.LabelTimelineInfoNext->geometry().translated(band.topLeft());
        EXPECT_TRUE(area.contains(lower)) << lower.y() << '+' << lower.height();
    }
}

TEST_F(TickerFixture, RebuildsOnlyWhenAsked)
{
    ticker.SetTimelineInfo(12, false);
    EXPECT_EQ(ticker.CurrText, "Aktuell: 12-2-5: Abendrot");
    EXPECT_EQ(ticker.NextText, "Folgend: 13-2-6: Morgenrot");
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->TextColor, QColor(0, 0, 0));

    // The comment changes in the table while step 12 is already on show. The unforced call that
    // follows must not pick it up.
    window.Session->ShowTables.SetProgStepField(12, "SlideComment", true, "Nachtblau");
    ticker.SetTimelineInfo(12, false);
    EXPECT_EQ(ticker.CurrText, "Aktuell: 12-2-5: Abendrot");  // the shown step: nothing rebuilt
    // No step has the number -1, so the next call sees a different step and rebuilds the texts
    // even without the forcing argument.
    ticker.ShownProgNo = -1;
    ticker.SetTimelineInfo(12, false);
    EXPECT_EQ(ticker.CurrText, "Aktuell: 12-2-5: Nachtblau");

    ticker.MagazineChangePending = true;
    // Step 12 is still shown, so the new flag reaches the text only because the call is forced.
    ticker.SetTimelineInfo(12, true);
    EXPECT_EQ(ticker.CurrText, "Aktuell: 12-2-5: Nachtblau +++ Magazinwechsel vorbereiten +++ ");
    EXPECT_EQ(ticker.LabelTimelineInfoCurr->TextColor, QColor(255, 0, 0));

    // hidden: nothing; hiding clears the magazine flags
    ticker.hide();
    EXPECT_FALSE(ticker.MagazineChangePending);
    ticker.SetTimelineInfo(13, false);
    // The call for step 13 came while the band was hidden, so the number still names the last step
    // that was really shown.
    EXPECT_EQ(ticker.ShownProgNo, 12);
}

TEST_F(TickerFixture, MarqueeSetUpWithInjectedTextWidth)
{
    // Both widths are captured by reference, so the loop below can change them for each case
    // without setting the function again.
    int textWidth = 0, widthOfA = 12;
    ticker.TextWidth = [&](const QString& text) {
        if (text == u"A")
            return widthOfA;
        // The marquee text is the plain one with a lead of "   +++   ", and the fake makes it 60
        // pixels wider. This tells the bitmap's width from that of the plain text.
        return text.startsWith(u"   +++   ") ? textWidth + 60 : textWidth;
    };
    struct Case {
        // With a line of 1000 pixels, 0 gives a text of 980, which stays centred, and 1 gives 981,
        // which scrolls.
        int overhang;  // text width - line width + 20
        int a;
        bool soft, scrolls;
        int step, interval;
    };
    // Soft scrolling moves one pixel a tick and ticks faster for a wide "A": 20 ms at 12 pixels,
    // 10 ms at 30. Without it, each tick moves by the width of "A", every 250 ms.
    const Case cases[] = {
        {0, 12, true, false, 0, 0},    // exactly 20 pixels narrower than the line
        {1, 12, true, true, 1, 20},    // one pixel wider
        {1, 30, true, true, 1, 10},
        {1, 12, false, true, 12, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overhang << " A " << c.a << " soft " << c.soft);
        textWidth = LineWidth() - 20 + c.overhang;
        widthOfA = c.a;
        window.DefaultValues.TimelineInfoSoftScrolling = c.soft;
        window.DefaultValues.ShowTimelineInfoPreview = false;  // only the current line
        // All cases use step 12, so the call has to be forced or the second case would keep the
        // first one's set-up.
        ticker.SetTimelineInfo(12, true);
        EXPECT_EQ(ticker.CurrMarquee, c.scrolls);
        EXPECT_EQ(ticker.TimerMarquee->isActive(), c.scrolls);
        // The zeros for step and interval in the centred case are placeholders and are not
        // compared.
        if (!c.scrolls)
            continue;
        EXPECT_EQ(ticker.ScrollStep, c.step);
        EXPECT_EQ(ticker.TimerMarquee->interval(), c.interval);
        EXPECT_EQ(ticker.CurrMarqueeText, "   +++   Aktuell: 12-2-5: Abendrot");
        EXPECT_EQ(ticker.LabelTimelineInfoCurr->Bitmap.width(), textWidth + 60);
        // A newly set-up marquee starts from the beginning of its bitmap.
        EXPECT_EQ(ticker.LabelTimelineInfoCurr->Position, 0);
    }
}

TEST_F(TickerFixture, MarqueeTicksBlinksAndStopsOnFatalError)
{
    window.DefaultValues.TimelineInfoSoftScrolling = false;
    // 400 wide letters overflow the current line, while step 13 keeps its short comment. One line
    // scrolls and the other stays centred.
    window.Session->ShowTables.SetProgStepField(12, "SlideComment", true, QString(400, u'W'));
    ticker.SetTimelineInfo(12, true);
    ASSERT_TRUE(ticker.CurrMarquee);
    EXPECT_FALSE(ticker.NextMarquee);
    TTimelineInfoLine* line = ticker.LabelTimelineInfoCurr;
    const int step = ticker.ScrollStep;
    EXPECT_EQ(step, ticker.TextWidth("A"));

    // Calling the handler directly gives exactly two ticks without waiting for the timer, so the
    // position is known.
    ticker.TimerMarqueeTimer();
    ticker.TimerMarqueeTimer();
    EXPECT_EQ(line->Position, 2 * step);
    // the line shows the bitmap from the position on
    const QImage shown = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Every seventh pixel of the middle row is compared. The bound stops at the label's edge or at
    // the end of the bitmap, whichever comes first, so no pixel past the bitmap is read.
    for (int x = 0; x < std::min(line->width(), line->Bitmap.width() - 2 * step); x += 7)
        ASSERT_EQ(shown.pixel(x, line->height() / 2), line->Bitmap.pixel(x + 2 * step, line->height() / 2)) << x;
    // the end runs into the start
    line->Position = line->Bitmap.width() - 1;
    // From the last column the position goes to 0, not to the remainder of the step: with a step
    // of 12 it would otherwise be 11.
    ticker.TimerMarqueeTimer();
    EXPECT_EQ(line->Position, 0);

    // blinking colours the bitmap
    window.RemoteControlState.BlinkPhase = true;
    // A scrolling line shows a ready-drawn picture, so the new colour has to reach the bitmap as
    // well as the background. Its corner pixel lies outside the letters and gives the plain
    // background.
    ticker.UpdateBlinkColor(false);
    EXPECT_EQ(line->Background, QColor(0, 255, 0));
    EXPECT_EQ(QColor(line->Bitmap.pixel(0, 0)), QColor(0, 255, 0));
    ticker.UpdateBlinkColor(true);
    EXPECT_EQ(QColor(line->Bitmap.pixel(0, 0)), QColor(255, 255, 0));

    // a fatal error stops the marquee at its next tick
    window.FatalError = true;
    ticker.TimerMarqueeTimer();
    EXPECT_FALSE(ticker.TimerMarquee->isActive());
    // An ordinary tick would have moved the position on from 0 by one step, so 0 shows that this
    // one did not scroll.
    EXPECT_EQ(line->Position, 0);
    window.FatalError = false;
}

TEST_F(TickerFixture, KeysGoToTheRemoteControl)
{
    std::vector<int> keys;
    // The test's own handler takes the place of the window's and notes each key.
    ticker.FormKeyDown = [&](QKeyEvent* event) { keys.push_back(event->key()); };
    QTest::keyClick(&ticker, Qt::Key_Space);
    QTest::keyClick(&ticker, Qt::Key_Right);
    // keyClick sends a press and a release, yet each key is noted once, so releases do not reach
    // the handler.
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Space, Qt::Key_Right}));
}

} // namespace
