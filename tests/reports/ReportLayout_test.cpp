/*
 * Places report columns and breaks reports into pages with made-up font metrics, so that widths
 * and heights can be worked out by hand and do not depend on installed fonts. ReportDefinition
 * gives the columns of a report kind, LayoutReport places them across a band of given width, and
 * PaginateReport turns the rows or lines into pages of items, each marked with its band. The first
 * tests check places and font sizes, and the later ones read the finished pages back through Bands
 * and Texts. Layout and pagination measure with the same FakeWidth, so column widths from one hold
 * for the other.
 */
#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 297 mm less 20 is 277 mm, and 277 / 25.4 * 96 = 1046.9, cut to 1046.
constexpr int Landscape = 1046; // A4 landscape less 2 x 10 mm, in 1/96 inch
// 210 mm less 20 is 190 mm, and 190 / 25.4 * 96 = 718.1, cut to 718.
constexpr int Portrait = 718;

// A font of fixed-width characters: 5 units (bold 6) at 8 pt, in proportion to the size; lines
// 12 units high at 8 pt.
int FakeWidth(const QString& text, bool bold, double size)
{
    // Rounding up keeps a text from being measured narrower than it is: nine bold characters are
    // 54 units at 8 pt and 48 at 7 pt, from 47.25.
    return int(std::ceil(text.size() * (bold ? 6.0 : 5.0) * size / 8.0));
}

// Gives the paginator the same widths as the layout and adds heights, counted in whole lines.
struct TFakeMetrics : TReportMetrics {
    int TextWidth(const QString& text, bool bold, double size) override { return FakeWidth(text, bold, size); }
    int TextHeight(const QString& text, bool bold, double size, int width, bool wrap) override
    {
        const int line = int(std::ceil(12.0 * size / 8.0));
        if (!wrap)
            return line;
        // At least one unit, so that an empty text still counts as one line and keeps its height.
        const int w = std::max(1, TextWidth(text, bold, size));
        // Wrapping is by width alone, without regard to word ends: a text of 250 units in a column
        // of 100 takes (250 + 99) / 100 = 3 lines. The column must be at least one unit wide, or
        // this would divide by zero.
        return line * std::max(1, (w + width - 1) / width);
    }
};

TReportLayout Layout(TReportKind kind, int band) { return LayoutReport(kind, band, FakeWidth); }

// Every column has a positive width, stays inside the band and leaves a gap to the next.
void ExpectOrdered(const TReportLayout& l, const char* what)
{
    for (size_t i = 0; i < l.Columns.size(); ++i) {
        EXPECT_GE(l.Columns[i].Width, 1) << what << " column " << i;
        EXPECT_GE(l.Columns[i].Left, 0) << what << " column " << i;
        EXPECT_LE(l.Columns[i].Right(), l.BandWidth) << what << " column " << i;
        if (i > 0) {
            // The index is unsigned, so the first column has to be left out before i - 1 is
            // formed.
            EXPECT_GE(l.Columns[i].Left, l.Columns[i - 1].Right() + 1) << what << " column " << i;
        }
    }
}

} // namespace

TEST(ReportLayoutRule, TimelineLandscapeColumns)
{
    const TReportLayout l = Layout(TReportKind::Timeline, Landscape);
    ASSERT_EQ(l.Columns.size(), 14u);
    EXPECT_EQ(l.FontSize, 8.0);
    EXPECT_FALSE(l.Squeezed);
    // From the left: "Prog.-Nr." at 5, each caption's width, 5 units apart; "Dia-Format" takes
    // the widest "X" + format + "X" ("XQuadratformatX", 15 characters).
    const int expectedWidths[9] = {9 * 6, 8 * 6, 12 * 6, 7 * 6, 10 * 6, 15 * 5, 11 * 6, 9 * 6, 10 * 6};
    // Running left edge: the first column starts at 5 and is 54 wide, so the second starts at 64,
    // and the third at 64 + 48 + 5 = 117.
    int left = 5;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(l.Columns[size_t(i)].Left, left) << i;
        EXPECT_EQ(l.Columns[size_t(i)].Width, expectedWidths[i]) << i;
        left += expectedWidths[i] + 5;
    }
    // From the right: "Lautstärke" ends 5 before the edge, "E-/A-Zeit" 5 before it, and
    // "Audio-Funktion" takes " Ton ausbl. v.P., a.E. " (23 characters).
    EXPECT_EQ(l.Columns[13].Right(), Landscape - 5);
    EXPECT_EQ(l.Columns[13].Width, 10 * 6);
    EXPECT_EQ(l.Columns[12].Right(), l.Columns[13].Left - 5);
    EXPECT_EQ(l.Columns[12].Width, 9 * 6);
    EXPECT_EQ(l.Columns[11].Right(), l.Columns[12].Left - 5);
    // The widest entry, 23 * 5 = 115, beats the caption, whose 14 bold characters need only 84.
    EXPECT_EQ(l.Columns[11].Width, 23 * 5);
    // "Kommentar" and "Audio-Datei" share the free space, with a gap around each.
    const int free = l.Columns[11].Left - l.Columns[8].Right();
    EXPECT_EQ(l.Columns[9].Left, l.Columns[8].Right() + 5);
    // Here column 8 ends at 576 and column 11 starts at 802, so 226 units are free. Less three
    // gaps of 5 that makes 211, or 105 for each column, and the odd unit widens the gap between
    // the two.
    EXPECT_EQ(l.Columns[9].Width, (free - 15) / 2);
    EXPECT_EQ(l.Columns[10].Width, l.Columns[9].Width);
    EXPECT_EQ(l.Columns[10].Right(), l.Columns[11].Left - 5);
    ExpectOrdered(l, "timeline");
}

TEST(ReportLayoutRule, OtherTabularReportsInLandscape)
{
    const TReportLayout mags = Layout(TReportKind::Magazines, Landscape);
    ASSERT_EQ(mags.Columns.size(), 9u);
    // The type column takes the widest "X" + name + "X": "XRollei-Koppelmagazin CM 55/50X".
    EXPECT_EQ(mags.Columns[2].Width, 31 * 5);
    EXPECT_EQ(mags.Columns[2].Left, 5 + 8 * 6 + 5 + 10 * 6 + 5);
    EXPECT_EQ(mags.Columns[8].Right(), Landscape - 5);
    EXPECT_EQ(mags.Columns[8].Width, 14 * 6);
    // Columns 4 to 8 are chained from the right edge inwards, each ending 5 units before the next
    // one starts.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(mags.Columns[size_t(i)].Right(), mags.Columns[size_t(i + 1)].Left - 5) << i;
    // Column 3 is held by its neighbours on both sides, so its width is whatever they leave over.
    EXPECT_EQ(mags.Columns[3].Left, mags.Columns[2].Right() + 5);
    EXPECT_EQ(mags.Columns[3].Right(), mags.Columns[4].Left - 5);
    ExpectOrdered(mags, "magazines");

    const TReportLayout slides = Layout(TReportKind::Slides, Landscape);
    ASSERT_EQ(slides.Columns.size(), 7u);
    EXPECT_EQ(slides.Columns[4].Width, 15 * 5);
    EXPECT_EQ(slides.Columns[5].Left, slides.Columns[4].Right() + 5);
    // Only one gap of 5 is taken off before halving, and it is used up between the two columns.
    // The last column may therefore reach the edge of the band, unlike in the other reports.
    const int half = (Landscape - 5 - slides.Columns[5].Left) / 2;
    EXPECT_EQ(slides.Columns[5].Width, half);
    EXPECT_EQ(slides.Columns[6].Left, slides.Columns[5].Right() + 5);
    EXPECT_EQ(slides.Columns[6].Width, half);
    ExpectOrdered(slides, "slides");

    const TReportLayout first = Layout(TReportKind::FirstSlides, Landscape);
    ASSERT_EQ(first.Columns.size(), 5u);
    EXPECT_EQ(first.Columns[4].Left, first.Columns[3].Right() + 5);
    // The last column is the only one to stretch here, from its left neighbour to 5 units before
    // the edge.
    EXPECT_EQ(first.Columns[4].Right(), Landscape - 5);
    ExpectOrdered(first, "start slides");
}

TEST(ReportLayoutRule, PortraitKeepsTheLeftColumnsAndMovesTheRightOnes)
{
    // The timeline is left out, because in portrait its font shrinks and its columns cannot be
    // compared with those in landscape.
    for (TReportKind kind : {TReportKind::Magazines, TReportKind::Slides, TReportKind::FirstSlides}) {
        const TReportLayout wide = Layout(kind, Landscape), narrow = Layout(kind, Portrait);
        const TReportData d = ReportDefinition(kind);
        // Widths can be compared between the two bands only at the same font size, so a smaller
        // font ends the test here.
        ASSERT_EQ(narrow.FontSize, 8.0) << d.FormName.toStdString();
        for (size_t i = 0; i < d.Columns.size(); ++i) {
            const QString& c = d.Columns[i].Caption;
            // These captions mark the columns that take up the free space, so they must become
            // narrower. A column that keeps its left edge enters neither branch.
            if (c == "Kommentar" || c == "Bild-Datei") {
                EXPECT_LT(narrow.Columns[i].Width, wide.Columns[i].Width) << c.toStdString();
            } else if (narrow.Columns[i].Left != wide.Columns[i].Left) {
                // A right-hand column moves with the band's edge and keeps its width.
                EXPECT_EQ(wide.Columns[i].Left - narrow.Columns[i].Left, Landscape - Portrait) << c.toStdString();
                EXPECT_EQ(narrow.Columns[i].Width, wide.Columns[i].Width) << c.toStdString();
            }
        }
        ExpectOrdered(narrow, "portrait");
    }
}

TEST(ReportLayoutRule, TimelineOnNarrowPagesPrintsSmallerThenSqueezesNeverNegative)
{
    // Narrower bands leave less, then less than nothing between "Sonderfkt." and
    // "Audio-Funktion" at 8 pt: the columns are printed a point smaller at a time.
    struct Case {
        int band;
        double size;
        bool squeezed;
    };
    // At 900 and 8 pt only 80 units are free, and (80 - 15) / 2 = 32 is less than the 54 of
    // "Kommentar". At 7 pt 170 are free, giving 77 each, which is enough. At 850 the same sum
    // gives 52 against the 58 of "Audio-Datei", so 6 pt is used. In portrait even 6 pt leaves 34
    // against 50, and as the size goes no lower, the columns are squeezed.
    for (const Case& c : {Case{Landscape, 8.0, false}, Case{900, 7.0, false}, Case{850, 6.0, false},
                          Case{Portrait, 6.0, true}, Case{300, 6.0, true}}) {
        const TReportLayout l = Layout(TReportKind::Timeline, c.band);
        EXPECT_EQ(l.FontSize, c.size) << c.band;
        EXPECT_EQ(l.Squeezed, c.squeezed) << c.band;
        // The shared columns keep at least their captions' widths; the others keep their places
        // from the left and the right.
        EXPECT_GE(l.Columns[9].Width, FakeWidth("Kommentar", true, l.FontSize)) << c.band;
        EXPECT_GE(l.Columns[10].Width, FakeWidth("Audio-Datei", true, l.FontSize)) << c.band;
        EXPECT_EQ(l.Columns[0].Left, 5) << c.band;
        // The outer margins of 5 units hold at each of these widths, squeezed or not.
        EXPECT_EQ(l.Columns[13].Right(), c.band - 5) << c.band;
        ExpectOrdered(l, "narrow");
        // Without squeezing, the first column still fits its caption at the reduced size. When
        // squeezed it must be narrower than that, which shows that the fixed columns give way too.
        if (!c.squeezed)
            EXPECT_EQ(l.Columns[0].Width, FakeWidth("Prog.-Nr.", true, l.FontSize)) << c.band;
        else
            EXPECT_LT(l.Columns[0].Width, FakeWidth("Prog.-Nr.", true, l.FontSize)) << c.band;
    }
    // Even a band too narrow for anything gives no column less than one unit.
    for (int band : {120, 20, 0}) {
        // Only the width is checked for these bands, neither the order nor the band's edges: a
        // band of 0 units cannot hold 14 columns of at least one unit.
        const TReportLayout l = Layout(TReportKind::Timeline, band);
        for (const TColumnPlace& c : l.Columns)
            EXPECT_GE(c.Width, 1) << band;
    }
}

TEST(ReportLayoutRule, TextReportsAndTitles)
{
    for (TReportKind kind : {TReportKind::Description, TReportKind::TimelineAbstract, TReportKind::Info})
        for (int band : {Landscape, Portrait}) {
            const TReportLayout l = Layout(kind, band);
            EXPECT_TRUE(l.Columns.empty());
            EXPECT_EQ(l.Text.Left, 5);
            // The text leaves 5 units free on each side, while the title spans the whole band.
            EXPECT_EQ(l.Text.Width, band - 10);
            EXPECT_EQ(l.Title.Left, 0);
            EXPECT_EQ(l.Title.Width, band);
        }
}

namespace {

// Lists the bands of a page in printing order by their background items. Neighbouring repeats
// become one entry, so a run of detail rows counts once, and a band without a background does not
// appear.
std::vector<TReportBand> Bands(const TReportPage& page)
{
    std::vector<TReportBand> bands;
    for (const TReportItem& item : page.Items)
        if (item.IsBackground() && (bands.empty() || bands.back() != item.Band))
            bands.push_back(item.Band);
    return bands;
}

// Collects the texts of one band in page order and skips the backgrounds, which are not texts of
// their own.
QStringList Texts(const TReportPage& page, TReportBand band)
{
    QStringList texts;
    for (const TReportItem& item : page.Items)
        if (!item.IsBackground() && item.Band == band)
            texts << item.Text;
    return texts;
}

// Builds a timeline report in which each cell of row r holds the number r, so every row puts 14
// texts on a page. The fixed time of printing lets the page header be compared word for word.
TReportData Timeline(int rows)
{
    TReportData d = ReportDefinition(TReportKind::Timeline);
    d.Title = "/shows/Reise.cvl";
    d.PrintedAt = QDateTime(QDate(2026, 12, 7), QTime(10, 11, 12));
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (size_t c = 0; c < d.Columns.size(); ++c)
            row << QString::number(r);
        d.Rows.push_back(row);
    }
    return d;
}

using B = TReportBand;

} // namespace

TEST(ReportPages, AnEmptySourcePrintsHeaderTitleColumnHeadersAndTheSummaryWithZero)
{
    TFakeMetrics metrics;
    const TReportPages pages = PaginateReport(Timeline(0), QSizeF(Landscape, 700), metrics);
    ASSERT_EQ(pages.Pages.size(), 1u);
    const TReportPage& p = pages.Pages[0];
    // No detail band may appear between the column headers and the summary when there are no rows.
    EXPECT_EQ(Bands(p), (std::vector<B>{B::PageHeaderFile, B::PageHeaderDateTime, B::PageHeaderPageNo, B::Title,
                                        B::ColumnHeader, B::Summary}));
    EXPECT_EQ(Texts(p, B::PageHeaderFile), QStringList{"   Datei: /shows/Reise.cvl"});
    EXPECT_EQ(Texts(p, B::PageHeaderDateTime), QStringList{"   Datum / Uhrzeit: 07.12.2026 10:11:12"});
    EXPECT_EQ(Texts(p, B::PageHeaderPageNo), QStringList{"Seite 1"});
    EXPECT_EQ(Texts(p, B::Title), QStringList{" Timeline "});
    EXPECT_EQ(Texts(p, B::ColumnHeader).size(), 14);
    EXPECT_EQ(Texts(p, B::Summary), QStringList{"Zahl der Programm-Schritte: 0"});
}

TEST(ReportPages, RowsRunOverPagesWithTheirHeadersAndAreCountedInTheSummary)
{
    TFakeMetrics metrics;
    const TReportPages pages = PaginateReport(Timeline(100), QSizeF(Landscape, 700), metrics);
    ASSERT_GE(pages.Pages.size(), 3u);
    EXPECT_EQ(pages.DetailCount, 100);
    int rows = 0;
    for (size_t i = 0; i < pages.Pages.size(); ++i) {
        const TReportPage& p = pages.Pages[i];
        const std::vector<B> bands = Bands(p);
        EXPECT_EQ(bands[2], B::PageHeaderPageNo);
        EXPECT_EQ(Texts(p, B::PageHeaderPageNo), QStringList{QString("Seite %1").arg(i + 1)});
        // The title stands on the first page only, whereas the column headers are repeated on each
        // page.
        EXPECT_EQ(Texts(p, B::Title).size(), i == 0 ? 1 : 0);
        EXPECT_EQ(Texts(p, B::ColumnHeader).size(), 14);
        // Each of the 14 columns adds one text to a row, so dividing gives the number of whole
        // rows on the page.
        rows += int(Texts(p, B::Detail).size()) / 14;
        for (const TReportItem& item : p.Items)
            EXPECT_LE(item.Rect.bottom(), 700.0);
    }
    // Adding up to exactly 100 shows that no row is lost or printed twice at a page break.
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(Texts(pages.Pages.back(), B::Summary), QStringList{"Zahl der Programm-Schritte: 100"});
}

TEST(ReportPages, LongCommentsWrapAndStretchTheirRow)
{
    TFakeMetrics metrics;
    TReportData d = Timeline(2);
    // 200 characters are 1000 units, and the comment column is 105 wide, which makes about ten
    // lines against the single line of the other row.
    d.Rows[0][9] = QString(200, 'k');
    const TReportPages pages = PaginateReport(d, QSizeF(Landscape, 700), metrics);
    std::vector<QRectF> comments, progNos;
    // An item is matched to its column by its left edge. The column's place is a whole number, so
    // the comparison can be exact.
    for (const TReportItem& item : pages.Pages[0].Items)
        if (item.Band == B::Detail && item.Rect.left() == pages.Layout.Columns[9].Left)
            comments.push_back(item.Rect);
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_GT(comments[0].height(), 3 * comments[1].height());
    // The next row starts below the whole comment.
    EXPECT_GE(comments[1].top(), comments[0].bottom());
}

TEST(ReportPages, TextReportsPrintTheirLinesWithEmptyOnesKeepingALine)
{
    TFakeMetrics metrics;
    TReportData d = ReportDefinition(TReportKind::Description);
    d.Lines = {"Beschreibung: x", "", "Ort:"};
    const TReportPages pages = PaginateReport(d, QSizeF(Portrait, 1000), metrics);
    ASSERT_EQ(pages.Pages.size(), 1u);
    // The text band has no background and is therefore missing from this list. Its lines are read
    // through Texts instead.
    EXPECT_EQ(Bands(pages.Pages[0]), (std::vector<B>{B::PageHeaderFile, B::PageHeaderDateTime, B::PageHeaderPageNo, B::Title}));
    EXPECT_EQ(Texts(pages.Pages[0], B::Text), d.Lines);
    std::vector<QRectF> lines;
    for (const TReportItem& item : pages.Pages[0].Items)
        if (item.Band == B::Text)
            lines.push_back(item.Rect);
    // The empty second line must take as much height as a written one, or the blank lines between
    // the paragraphs would vanish.
    EXPECT_EQ(lines[1].height(), lines[0].height());
    EXPECT_EQ(lines[0].left(), 5);
    EXPECT_EQ(lines[0].width(), Portrait - 10);
}
