/*
 * Turns a filled report into pages of positioned items and paints them on a paged device. The
 * paginator builds all pages first, in layout units of 1/96 inch, by moving a vertical position
 * down the page: a band is measured, its items are stored and its height is added. Painting then
 * scales the stored items to device pixels and decides nothing about their places. Measuring and
 * painting use the same font and wrapping helpers, so a change to either helper affects both. The
 * device's page layout must be set beforehand, because the page size is read from the device.
 */
#include "reports/ReportRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr double UnitsPerInch = 96.0;
constexpr int BandPadding = 2;  // above and below the texts of every band
constexpr int TitlePadding = 6;

// The band colours (the Windows system colours the reports name).
const QColor InfoTipColour(0xFF, 0xFF, 0xE1);
const QColor Light3DColour(0xE3, 0xE3, 0xE3);
const QColor ActiveBorderColour(0xB4, 0xB4, 0xB4);
const QColor GreyTextColour(0x6D, 0x6D, 0x6D);
const QColor SilverColour(0xC0, 0xC0, 0xC0);
const QColor ScrollBarColour(0xC8, 0xC8, 0xC8);

QFont ReportFont(bool bold, double pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Wrapping texts break between words, and inside a word (a long path) only where a word alone
// is wider than its column.
int WrapFlags(bool wrap) { return wrap ? Qt::TextWordWrap : Qt::TextSingleLine; }

QTextOption WrapOption(int flags)
{
    // The flags also carry vertical alignment and wrapping bits; the mask keeps only the
    // horizontal part, and the text starts at the top of its box.
    QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Holds references to the report and the metrics, so both must outlive it. Run moves the result
// out and is meant to be called once per object.
class TPaginator {
public:
    TPaginator(const TReportData& report, QSizeF pageSize, TReportMetrics& metrics)
        : report_(report), pageSize_(pageSize), metrics_(metrics)
    {
        // The width is rounded down to whole units so that no band is wider than the page: 1046.9
        // units give a band of 1046.
        result_.Layout = LayoutReport(report.Kind, int(std::floor(pageSize.width())), metrics.WidthFunction());
        size_ = result_.Layout.FontSize;
    }

    TReportPages Run()
    {
        // The first page must exist before anything is added, since Page() takes the last one. It
        // also gives a report without rows or lines a page with its headers and title.
        NewPage();
        if (report_.IsTextReport()) {
            for (const QString& line : report_.Lines)
                AddTextLine(line);
        } else {
            for (const QStringList& row : report_.Rows)
                AddRow(row);
            AddSummary();
        }
        return std::move(result_);
    }

private:
    const TReportData& report_;
    QSizeF pageSize_;
    TReportMetrics& metrics_;
    TReportPages result_;
    double size_ = ReportFontSize;
    double y_ = 0;
    // Counts the detail rows or text lines on the current page, not its headers; Room relies on
    // it.
    int rowsOnPage_ = 0;

    TReportPage& Page() { return result_.Pages.back(); }
    double Width() const { return result_.Layout.BandWidth; }

    void Background(TReportBand band, double height, const QColor& colour)
    {
        // Items are painted in the order they are stored, so a band's background has to be added
        // before its texts or it would cover them.
        Page().Items.push_back({band, QRectF(0, y_, Width(), height), QString(), colour, 0, false, 0, true});
    }
    void Text(TReportBand band, const QRectF& rect, const QString& text, bool bold, double size, int flags,
              const QColor& colour = Qt::black)
    {
        Page().Items.push_back({band, rect, text, colour, size, bold, flags, false});
    }

    // A band of one line of text across the page.
    void LineBand(TReportBand band, const QColor& colour, const QString& text, int alignment)
    {
        const int h = metrics_.TextHeight(text, false, ReportFontSize, int(Width()), false) + 2 * BandPadding;
        Background(band, h, colour);
        Text(band, QRectF(0, y_ + BandPadding, Width(), h - 2 * BandPadding), text, false, ReportFontSize,
             alignment | Qt::AlignVCenter | Qt::TextSingleLine);
        y_ += h;
    }

    void NewPage()
    {
        // The page is added before it is numbered, so the count of pages is the number of the new
        // one, starting at 1.
        result_.Pages.emplace_back();
        y_ = 0;
        rowsOnPage_ = 0;
        const int number = int(result_.Pages.size());
        LineBand(TReportBand::PageHeaderFile, InfoTipColour, QStringLiteral("   Datei: ") + report_.Title, Qt::AlignLeft);
        LineBand(TReportBand::PageHeaderDateTime, Light3DColour,
                 QStringLiteral("   Datum / Uhrzeit: ") + report_.PrintedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                 Qt::AlignLeft);
        LineBand(TReportBand::PageHeaderPageNo, ActiveBorderColour, QStringLiteral("Seite ") + QString::number(number),
                 Qt::AlignHCenter);
        if (number == 1)
            AddTitle();
        if (!report_.IsTextReport())
            AddColumnHeader();
    }

    void AddTitle()
    {
        const TColumnPlace& t = result_.Layout.Title;
        const int textHeight = metrics_.TextHeight(report_.TitleCaption, true, ReportTitleFontSize, t.Width, false);
        const int h = textHeight + 2 * TitlePadding;
        Background(TReportBand::Title, h, GreyTextColour);
        const QRectF label(t.Left, y_ + TitlePadding, t.Width, textHeight);
        // The timeline abstract gets a silver box behind its title, stored between the grey band
        // and the text so that it lies over the one and under the other.
        if (report_.Kind == TReportKind::TimelineAbstract)
            Page().Items.push_back({TReportBand::Title, label, QString(), SilverColour, 0, false, 0, true});
        Text(TReportBand::Title, label, report_.TitleCaption, true, ReportTitleFontSize,
             Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Qt::blue);
        y_ += h;
    }

    // The height of a row of cells and whether each cell wraps.
    int CellsHeight(const QStringList& texts, bool bold, bool header)
    {
        // The height of one line is the least a row can have, so a row of empty texts still takes
        // up space; after that the tallest cell decides.
        int h = metrics_.TextHeight(QStringLiteral("X"), bold, size_, 10, false);
        for (int i = 0; i < texts.size() && i < int(report_.Columns.size()); ++i)
            h = std::max(h, metrics_.TextHeight(texts.at(i), bold, size_, result_.Layout.Columns[size_t(i)].Width,
                                                Wraps(i, header)));
        return h;
    }
    bool Wraps(int column, bool header) const
    {
        // In a squeezed layout all cells wrap, headers included. Otherwise headers stay on one
        // line and only the stretching columns wrap in the rows.
        return result_.Layout.Squeezed || (!header && report_.Columns[size_t(column)].Stretch);
    }
    void Cells(TReportBand band, const QStringList& texts, bool bold, bool header, int height)
    {
        // Stops at the shorter of the two lists: missing texts leave their columns blank, and
        // texts beyond the last column are not printed.
        for (int i = 0; i < texts.size() && i < int(report_.Columns.size()); ++i) {
            const TColumnPlace& c = result_.Layout.Columns[size_t(i)];
            const int align = report_.Columns[size_t(i)].AlignLeft ? Qt::AlignLeft : Qt::AlignHCenter;
            // Each box gets the height of the whole row and its text is aligned to the top, so
            // short cells line up with the first line of a wrapped one.
            Text(band, QRectF(c.Left, y_ + BandPadding, c.Width, height), texts.at(i), bold, size_,
                 align | Qt::AlignTop | WrapFlags(Wraps(i, header)));
        }
    }

    void AddColumnHeader()
    {
        QStringList captions;
        for (const TReportColumn& c : report_.Columns)
            captions << c.Caption;
        const int h = CellsHeight(captions, true, true);
        Background(TReportBand::ColumnHeader, h + 2 * BandPadding, ScrollBarColour);
        Cells(TReportBand::ColumnHeader, captions, true, true, h);
        y_ += h + 2 * BandPadding;
    }

    // Starts a new page when a band of the height does not fit below what the page holds.
    void Room(double height)
    {
        // With a page height of 700 and the position at 690, a band of 17 would end at 707 and
        // moves to a new page. A page without rows is never left, so a band taller than a page
        // cannot open one page after another.
        if (y_ + height > pageSize_.height() && rowsOnPage_ > 0)
            NewPage();
    }

    void AddRow(const QStringList& row)
    {
        const int h = CellsHeight(row, false, false);
        // Room comes before the cells are stored because a new page resets the position they are
        // placed at. A row is kept whole and never divided between pages.
        Room(h + 2 * BandPadding);
        Cells(TReportBand::Detail, row, false, false, h);
        y_ += h + 2 * BandPadding;
        ++rowsOnPage_;
        ++result_.DetailCount;
    }

    void AddSummary()
    {
        // The count covers the rows of all pages, unlike rowsOnPage_, and is 0 for a report
        // without rows.
        const QString text = report_.SummaryText + QString::number(result_.DetailCount);
        const int h = metrics_.TextHeight(text, true, size_, int(Width()), false) + 2 * BandPadding;
        Room(h);
        Background(TReportBand::Summary, h, ScrollBarColour);
        Text(TReportBand::Summary, QRectF(ReportGap, y_ + BandPadding, Width() - 2 * ReportGap, h - 2 * BandPadding),
             text, true, size_, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        y_ += h;
    }

    void AddTextLine(const QString& line)
    {
        const TColumnPlace& t = result_.Layout.Text;
        // An empty line keeps the height of one line.
        const int h = std::max(metrics_.TextHeight(QStringLiteral("X"), false, ReportFontSize, t.Width, false),
                               metrics_.TextHeight(line, false, ReportFontSize, t.Width, true));
        Room(h + 2 * BandPadding);
        Text(TReportBand::Text, QRectF(t.Left, y_ + BandPadding, t.Width, h), line, false, ReportFontSize,
             Qt::AlignLeft | Qt::AlignTop | WrapFlags(true));
        y_ += h + 2 * BandPadding;
        // Counted for Room only; DetailCount stays 0 in text reports.
        ++rowsOnPage_;
    }
};

} // namespace

int TDeviceReportMetrics::TextWidth(const QString& text, bool bold, double pointSize)
{
    const QFontMetricsF metrics(ReportFont(bold, pointSize), &device_);
    // Converts device pixels to layout units and rounds up, so a column measured from its text is
    // not narrower than it: at 1200 dpi, 251 pixels are 20.08 units and give 21.
    return int(std::ceil(metrics.horizontalAdvance(text) * UnitsPerInch / device_.logicalDpiX()));
}

int TDeviceReportMetrics::TextHeight(const QString& text, bool bold, double pointSize, int width, bool wrap)
{
    const QFont font = ReportFont(bold, pointSize);
    const QFontMetricsF metrics(font, &device_);
    double height = metrics.height();
    if (wrap && !text.isEmpty()) {
        QTextLayout layout(text, font, &device_);
        layout.setTextOption(WrapOption(Qt::AlignLeft));
        // The opposite conversion, since the layout works in device pixels: 100 units at 1200 dpi
        // are 1250 pixels. The lower limit of 1 avoids an empty line width.
        const double lineWidth = std::max(1, width) * device_.logicalDpiX() / UnitsPerInch;
        double used = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the next line is created, because it determines how
            // much text this line takes.
            line.setLineWidth(lineWidth);
            used += line.height();
        }
        layout.endLayout();
        height = std::max(height, used);
    }
    return int(std::ceil(height * UnitsPerInch / device_.logicalDpiY()));
}

void SetReportPageLayout(QPagedPaintDevice& device, bool landscape)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

QSizeF ReportPageSize(QPaintDevice& device)
{
    // A device of 9600 by 6000 pixels at 1200 dpi gives 768 by 480 units.
    return QSizeF(device.width() * UnitsPerInch / device.logicalDpiX(),
                  device.height() * UnitsPerInch / device.logicalDpiY());
}

TReportPages PaginateReport(const TReportData& report, QSizeF pageSize, TReportMetrics& metrics)
{
    return TPaginator(report, pageSize, metrics).Run();
}

void PaintReportPage(const TReportPage& page, QPainter& painter, double scale)
{
    for (const TReportItem& item : page.Items) {
        const QRectF rect(item.Rect.left() * scale, item.Rect.top() * scale, item.Rect.width() * scale,
                          item.Rect.height() * scale);
        if (item.IsBackground()) {
            painter.fillRect(rect, item.Color);
            continue;
        }
        // The font size is in points, which the painter resolves for its device, so it is not
        // multiplied by the scale as the boxes are.
        painter.setFont(ReportFont(item.Bold, item.PointSize));
        painter.setPen(item.Color);
        // Wrapped texts need the text option, which can also break inside a long word; the plain
        // flags would break only between words.
        if (item.Flags & Qt::TextWordWrap)
            painter.drawText(rect, item.Text, WrapOption(item.Flags));
        else
            painter.drawText(rect, item.Flags, item.Text);
    }
}

int RenderReport(const TReportData& report, QPagedPaintDevice& device)
{
    TDeviceReportMetrics metrics(device);
    const TReportPages pages = PaginateReport(report, ReportPageSize(device), metrics);
    QPainter painter;
    // Pagination is already complete here, so a failure to start leaves no page half painted.
    if (!painter.begin(&device))
        return 0;
    const double scale = device.logicalDpiX() / UnitsPerInch;
    for (size_t i = 0; i < pages.Pages.size(); ++i) {
        // The painter starts on the device's first page; a new page is asked for only between
        // pages, or the output would begin with a blank one.
        if (i > 0)
            device.newPage();
        PaintReportPage(pages.Pages[i], painter, scale);
    }
    painter.end();
    return int(pages.Pages.size());
}
