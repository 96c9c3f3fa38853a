// The ticker without its window: the texts of a step, the band's geometry and the marquee.

#include "common/ShowFixture.h"
#include "projector/TimelineInfo.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Steps 1 to 11 in magazine 1; step 12 shows magazine 2, slot 5, step 13 slot 6.
const char* const UnitShow = "mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 2/5 2/6";

// Crosses the step number with the link, the PC-only start and the preview. A step is written as
// step-magazine-slot: comment, so step 12 with magazine 2, slot 5 reads 12-2-5, and a step without
// a comment keeps the trailing space after the colon.
TEST(TimelineInfoTexts, CurrentAndNextLine)
{
    TShowFixture show(UnitShow);
    show.Set(12, "SlideComment", "Abendrot");
    show.Set(13, "SlideComment", "Morgenrot");

    const QString greenKey = QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der Projektor-Fernbedienung +++");
    const QString greenKeyPC = QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der virtuellen Fernbedienung +++");
    const QString space = QStringLiteral("+++ oder mit der Leertaste der PC-Tastatur starten!");
    const QString spacePC = space + QStringLiteral(" Nicht die Projektor-Fernbedienung verwenden!");
    struct Case {
        int progNo;
        bool connected, fromPC, preview;
        QString current, next;
    };
    // The link decides the prompts but not the step texts: step 12 reads the same with and without
    // it, while at steps 0, -1 and 13 the prompt lines go empty once it is missing. Without the
    // preview the next line is empty even though step 13 follows.
    const Case cases[] = {
        {12, true, false, true, "Aktuell: 12-2-5: Abendrot", "Folgend: 13-2-6: Morgenrot"},
        {12, false, false, true, "Aktuell: 12-2-5: Abendrot", "Folgend: 13-2-6: Morgenrot"},
        {1, true, false, true, "Aktuell: 1-1-1: ", "Folgend: 2-1-2: "},
        {12, true, false, false, "Aktuell: 12-2-5: Abendrot", ""},
        {0, true, false, true, greenKey, space},
        {-1, true, false, true, greenKey, space},
        {0, true, true, true, greenKeyPC, spacePC},
        {0, false, false, true, "", ""},
        {0, false, true, true, "", ""},
        {13, true, false, true, "Aktuell: 13-2-6: Morgenrot", space},  // the last step
        {13, true, true, true, "Aktuell: 13-2-6: Morgenrot", spacePC},
        {13, false, false, true, "Aktuell: 13-2-6: Morgenrot", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.progNo << " link " << c.connected << " pc " << c.fromPC);
        TTimelineInfoInput input;
        input.Connected = c.connected;
        // The rows for steps 0 and -1 depend on this state, because the start prompt is shown for
        // a ready or ended show and not for an idle one.
        input.ShowState = stReady;
        // Matches the 13 steps of UnitShow. This count makes step 13 the last one, where the next
        // line turns from a step text into the space-bar hint.
        input.ProgStepCount = 13;
        input.StartFromPCOnly = c.fromPC;
        input.Preview = c.preview;
        const TTimelineInfoTexts texts = BuildTimelineInfoTexts(show.Tables, c.progNo, input);
        EXPECT_EQ(texts.Current, c.current);
        EXPECT_EQ(texts.Next, c.next);
        EXPECT_FALSE(texts.Alert);
    }
}

TEST(TimelineInfoTexts, StartPromptOnlyWhileARunCanStart)
{
    // Before the first step the start prompt stands only while the projector holds a complete
    // program that can be started: a transfer finished (ready) or a run of it ended. Not before
    // any transfer, during one, nor after a cancelled or failed one (idle); at the last step of a
    // run the next line keeps its space-bar hint.
    TShowFixture show(UnitShow);
    const QString greenKey = QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der Projektor-Fernbedienung +++");
    const QString space = QStringLiteral("+++ oder mit der Leertaste der PC-Tastatur starten!");
    const struct {
        TShowState state;
        bool prompt;
    } cases[] = {
        {stIdle, false},  {stTransfer, false}, {stCancelTransfer, false}, {stReady, true},
        {stRunning, false}, {stPaused, false}, {stEnded, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        for (bool connected : {true, false}) {
            SCOPED_TRACE(connected);
            EXPECT_EQ(TimelineInfoStartPrompt(connected, c.state), connected && c.prompt);
            // The third argument overrides both others: even a ready or ended show with an active
            // link gets no prompt.
            EXPECT_FALSE(TimelineInfoStartPrompt(connected, c.state, true)) << "the projector is silent";
            TTimelineInfoInput input;
            input.Connected = connected;
            input.ShowState = c.state;
            input.ProgStepCount = 13;
            input.Preview = true;
            // StartFromPCOnly keeps its default here, and the expected wording is the one for the
            // projector's remote control.
            const TTimelineInfoTexts before = BuildTimelineInfoTexts(show.Tables, 0, input);
            EXPECT_EQ(before.Current, connected && c.prompt ? greenKey : QString());
            EXPECT_EQ(before.Next, connected && c.prompt ? space : QString());
            // Unlike the start prompt, the hint at the last step follows the link alone. An idle
            // show with a link has no prompt at step 0 but still has this hint at step 13.
            const TTimelineInfoTexts last = BuildTimelineInfoTexts(show.Tables, 13, input);
            EXPECT_EQ(last.Next, connected ? space : QString());
        }
    }
}

TEST(TimelineInfoTexts, MagazineChangeHintsInRed)
{
    TShowFixture unit(UnitShow);
    unit.Set(12, "SlideComment", "Abendrot");
    TShowFixture coupled("mags: 2 2; steps: 1/1 2/5");
    coupled.Set(2, "SlideComment", "Abendrot");
    struct Case {
        // The rows point at the two fixtures above, so both must outlive the table.
        TShowFixture* show;
        int progNo;
        bool pending, detach;
        QString current;
    };
    // The pending hint is worded by the show's magazines: "mags: 0 0" asks to prepare the change,
    // "mags: 2 2" to couple the new magazine. Each hint brings its own space at both ends, which
    // is why two hints in a row are two spaces apart.
    const Case cases[] = {
        {&unit, 12, true, true,
         "Aktuell: 12-2-5: Abendrot +++ Magazinwechsel vorbereiten +++  +++ Altes Magazin abkoppeln +++ "},
        {&unit, 12, true, false, "Aktuell: 12-2-5: Abendrot +++ Magazinwechsel vorbereiten +++ "},
        {&unit, 12, false, true, "Aktuell: 12-2-5: Abendrot +++ Altes Magazin abkoppeln +++ "},
        {&coupled, 2, true, false, "Aktuell: 2-2-5: Abendrot +++ Neues Magazin ankoppeln +++ "},
        {&coupled, 2, true, true,
         "Aktuell: 2-2-5: Abendrot +++ Neues Magazin ankoppeln +++  +++ Altes Magazin abkoppeln +++ "},
        {&unit, 0, true, false, " +++ Magazinwechsel vorbereiten +++ "},  // no link: only the hint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        TTimelineInfoInput input;
        input.ProgStepCount = 13;
        input.MagazineChangePending = c.pending;
        input.DetachOldMagazine = c.detach;
        const TTimelineInfoTexts texts = BuildTimelineInfoTexts(c.show->Tables, c.progNo, input);
        EXPECT_EQ(texts.Current, c.current);
        // Every row sets at least one of the two flags, and either one alone is enough to raise
        // the alert.
        EXPECT_TRUE(texts.Alert);
        EXPECT_EQ(TimelineInfoTextColor(texts.Alert), QColor(255, 0, 0));
    }
    EXPECT_EQ(TimelineInfoTextColor(false), QColor(0, 0, 0));
}

TEST(TimelineInfoGeometry, BandAtTheBottomOfTheWorkArea)
{
    struct Case {
        QRect area;
        int fontSize;
        bool preview;
        double ppi;
        QRect window;
        int current, next;
    };
    // In each row the window ends 2 pixels above the bottom of the area, for example 1139 + 59 =
    // 1198 of 1200. Its height is the line heights plus 5 with two lines (27 + 27 + 5 = 59) and
    // plus 4 with one (28 + 4 = 32). Left edge and width are those of the area, also when it does
    // not begin at 0.
    const Case cases[] = {
        {{0, 0, 1920, 1200}, 16, true, 96, {0, 1139, 1920, 59}, 27, 27},
        {{0, 0, 1920, 1200}, 16, false, 96, {0, 1166, 1920, 32}, 28, 0},
        {{0, 0, 2560, 1440}, 16, true, 144, {0, 1351, 2560, 87}, 41, 41},
        {{1920, 100, 1280, 1024}, 4, false, 96, {1920, 1111, 1280, 11}, 7, 0},
        // a panel of 30 pixels at the foot of 1366 x 768, one of 48 left of 1280 x 1024
        {{0, 0, 1366, 738}, 16, true, 96, {0, 677, 1366, 59}, 27, 27},
        {{48, 0, 1232, 1024}, 16, true, 96, {48, 963, 1232, 59}, 27, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontSize << " " << c.preview << " " << c.ppi);
        // The one font size is passed for both size parameters, so with the preview the two line
        // heights come out equal.
        const TTimelineInfoGeometry g = TimelineInfoGeometry(c.area, c.fontSize, c.fontSize, c.preview, c.ppi);
        EXPECT_EQ(g.Window, c.window);
        EXPECT_EQ(g.CurrentHeight, c.current);
        EXPECT_EQ(g.NextHeight, c.next);
    }
}

TEST(TimelineInfoMarquee, WhenAndHowATextScrolls)
{
    struct Case {
        int textWidth, lineWidth, widthOfA;
        bool soft, scrolls;
        int step, interval;
    };
    // Soft scrolling moves 1 pixel per tick, at an interval of 250 divided by the width of the A:
    // 250 / 12 gives 20, while 250 / 30 gives 8 and is raised to 10. Otherwise the text jumps by
    // one width of the A every 250.
    const Case cases[] = {
        {480, 500, 12, true, false, 0, 250},  // exactly 20 pixels narrower: centred
        {481, 500, 12, true, true, 1, 20},    // one pixel wider: scrolls
        {481, 500, 30, true, true, 1, 10},    // the shortest interval
        {481, 500, 200, true, true, 1, 10},
        {481, 500, 12, false, true, 12, 250},
        {900, 500, 30, false, true, 30, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textWidth << " A " << c.widthOfA << " soft " << c.soft);
        const TMarqueeSetup setup = MarqueeSetup(c.textWidth, c.lineWidth, c.widthOfA, c.soft);
        EXPECT_EQ(setup.Scrolls, c.scrolls);
        // Step and interval are compared just for texts that scroll; the 0 and 250 in the first
        // row are placeholders.
        if (c.scrolls) {
            EXPECT_EQ(setup.Step, c.step);
            EXPECT_EQ(setup.Interval, c.interval);
        }
    }
    // The separator stands in front of the text, so when the bitmap wraps it parts the end of the
    // text from its next beginning.
    EXPECT_EQ(MarqueeText("Abendrot"), "   +++   Abendrot");
}

TEST(TimelineInfoMarquee, CopyRangesAndWrap)
{
    using Spans = std::vector<TMarqueeSpan>;
    struct Case {
        int bitmap, line, position;
        Spans spans;
    };
    // A span is the first source column, the column after the last one, and the target x. At
    // position 800 of 1000 the remaining 200 columns go to x 0, then columns 0 to 99 follow at x
    // 200 to fill the 300. An empty bitmap must yield no spans, since no number of repeats would
    // fill the line.
    const Case cases[] = {
        {1000, 300, 0, {{0, 300, 0}}},
        {1000, 300, 100, {{100, 400, 0}}},
        {1000, 300, 700, {{700, 1000, 0}}},
        {1000, 300, 800, {{800, 1000, 0}, {0, 100, 200}}},
        {1000, 300, 1000, {{0, 300, 0}}},
        {200, 300, 50, {{50, 200, 0}, {0, 150, 150}}},  // a bitmap narrower than the line repeats
        {0, 300, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitmap << " " << c.line << " " << c.position);
        EXPECT_EQ(MarqueeSpans(c.bitmap, c.line, c.position), c.spans);
    }
    EXPECT_EQ(NextMarqueePosition(100, 1, 1000), 101);
    // Landing exactly on the width is kept as a position. MarqueeSpans gives the same spans for
    // 1000 as for 0, so it shows the start of the bitmap.
    EXPECT_EQ(NextMarqueePosition(988, 12, 1000), 1000);
    // The overshoot is dropped, not carried over: 999 + 2 gives 0 and not 1.
    EXPECT_EQ(NextMarqueePosition(999, 2, 1000), 0);  // past the end: from the start
    EXPECT_EQ(NextMarqueePosition(1000, 1, 1000), 0);
}

TEST(TimelineInfoMarquee, PaintCopiesTheColumns)
{
    // A bitmap whose column x has the blue value x.
    QImage bitmap(250, 4, QImage::Format_RGB32);
    // The width of 250 stays below 256, so each column has its own blue value and a misplaced
    // column shows up.
    for (int x = 0; x < bitmap.width(); ++x)
        for (int y = 0; y < bitmap.height(); ++y)
            bitmap.setPixel(x, y, qRgb(0, 0, x));
    QImage line(100, 4, QImage::Format_RGB32);
    // White has the blue value 255, which no bitmap column has, so a column left unpainted fails
    // the comparison.
    line.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the pixels are
        // read.
        QPainter painter(&line);
        PaintMarquee(painter, bitmap, line.width(), 200);
    }
    // From position 200 the last 50 columns fill x 0 to 49, then the bitmap starts again: x 49
    // expects 249 and x 50 expects 0. Reading row 3, the lowest, also shows that the copy reaches
    // the full height.
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(qBlue(line.pixel(x, 3)), x < 50 ? 200 + x : x - 50) << x;
}

} // namespace
