/*
 * Turns layout state into short texts of separated numbers and back, without touching a window. In
 * a grid text the sign of a width carries the visibility, and the row factor behind the widths is
 * recognised only by there being more numbers than columns. The readers differ on bad items: the
 * grid plan refuses the whole text, the user-sized marks skip the item, and the dialog positions
 * stop there.
 */
#include "app/LayoutTexts.h"

#include "app/Numbers.h"

#include <QStringList>
#include <algorithm>
#include <climits>

QString GridColWidthsToText(const std::vector<TGridColumnState>& columns, int bandHeight,
                            int defaultBandHeight)
{
    QString text;
    for (const TGridColumnState& column : columns) {
        // The 3 also replaces zero and negative widths of a visible column, so that a negative
        // item can only mean hidden.
        const int width = !column.Visible ? -1 : column.Width < 4 ? 3 : column.Width;
        text += QString::number(width) + u',';
    }
    // Without a positive default height there is nothing to divide by, and the factor is 1. A
    // height of 45 over a default of 20 is 2.25 and gives 2.
    int factor = defaultBandHeight > 0 ? RoundToInt(double(bandHeight) / defaultBandHeight) : 1;
    if (factor < 2)
        factor = 1;
    return text + QString::number(factor);
}

TGridLayoutPlan PlanGridColWidths(const QString& text, int columnCount, int defaultBandHeight)
{
    TGridLayoutPlan plan;
    if (text.isEmpty() || columnCount < 0)
        return plan;

    // Items between commas; the rest behind the last comma counts only when not empty.
    QStringList items = text.split(u',');
    // "40,3," gives two values; an empty item elsewhere, as in "40,,3", still fails the number
    // test below.
    if (items.last().isEmpty())
        items.removeLast();
    std::vector<int> values;
    for (const QString& item : items) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        if (!ok)
            return plan;   // a text we cannot read counts as no text at all
        values.push_back(value);
    }

    plan.LayoutMissing = false;
    plan.Columns.resize(size_t(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        TGridColumnState& column = plan.Columns[size_t(i)];
        if (i < int(values.size())) {
            int width = values[size_t(i)];
            if (width >= 0 && width <= 3)
                width = 3;
            column.Visible = width > 0;
            column.Width = column.Visible ? width : 0;
        } else {
            column.Visible = true;
            column.Width = 0;
        }
    }
    // With three columns "40,3,-1,2" holds a fourth value, the factor, and a default height of 20
    // becomes 40. "40,3,-1" holds none, so the columns are fitted and BandHeight stays -1.
    if (int(values.size()) > columnCount) {
        const qint64 factor = values.back();
        // The product is formed in 64 bits, as a large stored factor would overflow int before the
        // limit applies.
        plan.BandHeight = factor >= 2
                              ? int(std::min<qint64>(factor * defaultBandHeight, INT_MAX))
                              : defaultBandHeight;
    } else {
        plan.FitColumns = true;
    }
    return plan;
}

QString UserSizedColumnsToText(const std::vector<bool>& userSized)
{
    QStringList items;
    for (size_t i = 0; i < userSized.size(); ++i)
        if (userSized[i])
            items << QString::number(i);
    return items.join(u',');
}

std::vector<bool> TextToUserSizedColumns(const QString& text, int columnCount)
{
    std::vector<bool> marks(size_t(std::max(columnCount, 0)), false);
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = item.trimmed().toInt(&ok);
        if (ok && index >= 0 && index < columnCount)
            marks[size_t(index)] = true;
    }
    return marks;
}

QString DialogPositionsToText(const TDialogPositions& positions)
{
    QStringList numbers;
    for (const QPoint& p : positions) {
        numbers << QString::number(p.x());
        numbers << QString::number(p.y());
    }
    return numbers.join(u' ');
}

int TextToDialogPositions(const QString& text, TDialogPositions& positions)
{
    const QStringList items = text.split(u' ', Qt::SkipEmptyParts);
    int read = 0;
    for (const QString& item : items) {
        // Ends the scan before read / 2 would index past the last position.
        if (read == 2 * DialogPositionCount)
            break;
        bool ok = false;
        const int value = item.toInt(&ok);
        if (!ok)
            break;
        QPoint& p = positions[size_t(read / 2)];
        if (read % 2 == 0)
            p.setX(value);
        else
            p.setY(value);
        ++read;
    }
    return read;
}
