#include "reports/ReportLayout.h"

#include "model/CodeTables.h"
#include "reports/ReportTexts.h"

#include <algorithm>
#include <cmath>

namespace {

enum class TAnchor { Left, Right, Fill };

// How the fill columns share the space between the left columns and the right columns (or the
// band's right margin).
enum class TFillRule {
    One,          // one column from a gap after the left ones to a gap before the right ones
    HalvesToEdge, // two columns of half the space up to the right margin, a gap between them
    HalvesGapped, // two columns of half the space left after the three gaps around them
};

struct TColumnRule {
    TAnchor Anchor;
    QStringList WidthTexts; // the widest of these in the row font; empty: the caption, bold
};

struct TKindRule {
    std::vector<TColumnRule> Columns; // in page order
    TFillRule Fill = TFillRule::One;
};

QStringList Framed(const QStringList& names)
{
    QStringList framed;
    for (const QString& name : names)
        framed << u'X' + name + u'X';
    return framed;
}

QStringList FormatWidthTexts()
{
    QStringList names;
    for (int f = 0; f < SlideFormatCount; ++f)
        names << SlideFormatText(f);
    return Framed(names);
}

QStringList MagTypeWidthTexts()
{
    QStringList names;
    for (int t = 0; t < MagTypeCount; ++t)
        names << MagTypeText(t);
    return Framed(names);
}

TKindRule RuleOf(TReportKind kind)
{
    const TColumnRule L{TAnchor::Left, {}}, R{TAnchor::Right, {}}, F{TAnchor::Fill, {}};
    switch (kind) {
    case TReportKind::Magazines:
        return {{L, L, {TAnchor::Left, MagTypeWidthTexts()}, F, R, R, R, R, R}, TFillRule::One};
    case TReportKind::Slides:
        return {{L, L, L, L, {TAnchor::Left, FormatWidthTexts()}, F, F}, TFillRule::HalvesToEdge};
    case TReportKind::Timeline:
        return {{L, L, L, L, L, {TAnchor::Left, FormatWidthTexts()}, L, L, L, F, F,
                 {TAnchor::Right, {ReportAudioFunctionWidthText()}}, R, R},
                TFillRule::HalvesGapped};
    case TReportKind::FirstSlides:
        return {{L, L, L, L, F}, TFillRule::One};
    default:
        return {};
    }
}

// Places the columns with the given widths of the fixed columns (fill columns' entries are
// ignored) and gives the fill columns their share.
std::vector<TColumnPlace> Place(const TKindRule& rule, const std::vector<int>& widths, int band)
{
    const int n = int(rule.Columns.size());
    std::vector<TColumnPlace> places(static_cast<size_t>(n));
    int left = ReportGap;
    int firstFill = -1, lastLeft = -1;
    for (int i = 0; i < n && rule.Columns[size_t(i)].Anchor == TAnchor::Left; ++i) {
        places[size_t(i)] = {left, widths[size_t(i)]};
        left += widths[size_t(i)] + ReportGap;
        lastLeft = i;
    }
    int right = band - ReportGap; // the right edge of the next column placed from the right
    for (int i = n - 1; i >= 0 && rule.Columns[size_t(i)].Anchor == TAnchor::Right; --i) {
        places[size_t(i)] = {right - widths[size_t(i)], widths[size_t(i)]};
        right = places[size_t(i)].Left - ReportGap;
    }
    firstFill = lastLeft + 1;
    // The fill columns lie between `from` (a gap after the left columns) and `to` (a gap before
    // the right columns, or the right margin).
    const int from = lastLeft >= 0 ? places[size_t(lastLeft)].Right() + ReportGap : ReportGap;
    const int to = right;
    switch (rule.Fill) {
    case TFillRule::One:
        places[size_t(firstFill)] = {from, to - from};
        break;
    case TFillRule::HalvesToEdge: {
        const int half = (to - from) / 2;
        places[size_t(firstFill)] = {from, half};
        places[size_t(firstFill + 1)] = {from + half + ReportGap, half};
        break;
    }
    case TFillRule::HalvesGapped: {
        const int half = (to - from - ReportGap) / 2;
        places[size_t(firstFill)] = {from, half};
        places[size_t(firstFill + 1)] = {to - half, half};
        break;
    }
    }
    return places;
}

} // namespace

TReportLayout LayoutReport(TReportKind kind, int bandWidth, const TTextWidth& width)
{
    TReportLayout layout;
    layout.BandWidth = bandWidth;
    layout.Title = {0, bandWidth};
    layout.Text = {ReportGap, std::max(1, bandWidth - 2 * ReportGap)};
    const TKindRule rule = RuleOf(kind);
    if (rule.Columns.empty())
        return layout;
    const TReportData definition = ReportDefinition(kind);
    const int n = int(rule.Columns.size());

    auto measure = [&](double size, std::vector<int>& widths, std::vector<int>& minimum) {
        widths.assign(size_t(n), 0);
        minimum.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const TColumnRule& c = rule.Columns[size_t(i)];
            const int caption = width(definition.Columns[size_t(i)].Caption, true, size);
            if (c.Anchor == TAnchor::Fill) {
                minimum[size_t(i)] = std::max(1, caption);
                continue;
            }
            int w = c.WidthTexts.isEmpty() ? caption : 0;
            for (const QString& text : c.WidthTexts)
                w = std::max(w, width(text, false, size));
            widths[size_t(i)] = std::max(1, w);
        }
    };
    auto fits = [&](const std::vector<TColumnPlace>& places, const std::vector<int>& minimum) {
        for (int i = 0; i < n; ++i)
            if (rule.Columns[size_t(i)].Anchor == TAnchor::Fill && places[size_t(i)].Width < minimum[size_t(i)])
                return false;
        return true;
    };

    std::vector<int> widths, minimum;
    for (double size = ReportFontSize; size >= ReportMinFontSize; size -= 1.0) {
        measure(size, widths, minimum);
        layout.FontSize = size;
        layout.Columns = Place(rule, widths, bandWidth);
        if (fits(layout.Columns, minimum))
            return layout;
    }

    // Even the smallest size does not fit: the fill columns keep their minimum widths and the
    // fixed columns share what is left in proportion to their widths.
    int fixedSum = 0, fillWidest = 0, fillCount = 0;
    for (int i = 0; i < n; ++i) {
        if (rule.Columns[size_t(i)].Anchor == TAnchor::Fill) {
            fillWidest = std::max(fillWidest, minimum[size_t(i)]);
            ++fillCount;
        } else {
            fixedSum += widths[size_t(i)];
        }
    }
    // The fill columns share their space in equal parts: each needs the widest minimum.
    const int fillNeed = fillCount * fillWidest;
    // Gaps: one before every column and the right margin; the halves to the edge have one less.
    const int gaps = (n + 1) * ReportGap - (rule.Fill == TFillRule::HalvesToEdge ? ReportGap : 0);
    // The halves are cut toward zero: one unit per fill column keeps the minimum safe.
    const int available = bandWidth - gaps - fillNeed - fillCount;
    const double factor = fixedSum > 0 ? std::max(0.0, double(available) / fixedSum) : 0.0;
    for (int i = 0; i < n; ++i)
        if (rule.Columns[size_t(i)].Anchor != TAnchor::Fill)
            widths[size_t(i)] = std::max(1, int(std::floor(widths[size_t(i)] * factor)));
    layout.Squeezed = true;
    layout.Columns = Place(rule, widths, bandWidth);
    for (TColumnPlace& place : layout.Columns)
        place.Width = std::max(1, place.Width);
    return layout;
}
