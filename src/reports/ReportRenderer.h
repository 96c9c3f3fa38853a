#pragma once
// The report engine: lays a report out in bands on A4 pages and paints them. A page starts with
// the page header (the file, the date and time, the page number), the first page then has the
// title; a tabular report repeats its column headers on every page, prints one detail row per
// record (texts of stretching columns wrap and make the row taller) and ends with the summary
// and its row count; a text report prints its lines, word-wrapped. The layout of the pages is
// plain data (TReportPage), so it is tested without painting; painting goes to any paged
// device (a printer, a PDF writer).

#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include <QColor>
#include <QRectF>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Text sizes in layout units (1/96 inch) in the report font.
class TReportMetrics {
public:
    virtual ~TReportMetrics() = default;
    virtual int TextWidth(const QString& text, bool bold, double pointSize) = 0;
    // The height of a text laid into `width` units; wrapped or on one line.
    virtual int TextHeight(const QString& text, bool bold, double pointSize, int width, bool wrap) = 0;
    TTextWidth WidthFunction()
    {
        return [this](const QString& text, bool bold, double size) { return TextWidth(text, bold, size); };
    }
};

// Measures with the report font ("Arial") at a device's resolution.
class TDeviceReportMetrics : public TReportMetrics {
public:
    explicit TDeviceReportMetrics(QPaintDevice& device) : device_(device) {}
    int TextWidth(const QString& text, bool bold, double pointSize) override;
    int TextHeight(const QString& text, bool bold, double pointSize, int width, bool wrap) override;

private:
    QPaintDevice& device_;
};

enum class TReportBand { PageHeaderFile, PageHeaderDateTime, PageHeaderPageNo, Title, ColumnHeader, Detail, Summary, Text };

// One thing on a page: a band's background (no text) or a text in its box.
struct TReportItem {
    TReportBand Band = TReportBand::Detail;
    QRectF Rect;            // layout units on the page's printable area
    QString Text;
    QColor Color;           // the text's colour, or the band's background
    double PointSize = ReportFontSize;
    bool Bold = false;
    int Flags = 0;          // Qt alignment and wrapping flags
    bool Background = false;
    bool IsBackground() const { return Background; }
};

struct TReportPage {
    std::vector<TReportItem> Items;
};

struct TReportPages {
    TReportLayout Layout;
    std::vector<TReportPage> Pages;
    int DetailCount = 0;
};

// Page size of a report: A4 in its orientation with 10 mm margins.
void SetReportPageLayout(QPagedPaintDevice& device, bool landscape);
// The printable area of a device in layout units.
QSizeF ReportPageSize(QPaintDevice& device);

// Lays the report out on pages of the given printable size (layout units).
TReportPages PaginateReport(const TReportData& report, QSizeF pageSize, TReportMetrics& metrics);
// Paints one laid-out page; `scale` is device pixels per layout unit.
void PaintReportPage(const TReportPage& page, QPainter& painter, double scale);
// Lays the report out on the device's pages (SetReportPageLayout first) and paints every page.
// Returns the number of pages, 0 when the device could not be painted on.
int RenderReport(const TReportData& report, QPagedPaintDevice& device);
