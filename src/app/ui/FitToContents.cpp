#include "app/ui/FitToContents.h"

#include "app/AxisStretch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

const char* const DesignRect = "carvelinDesignRect";
// Marks a scroll box that grows with what it holds (ScrollsWhenShortened).
const char* const GrowsWithContents = "carvelinGrowsWithContents";
// The font size the windows are designed for (the factory "FontSizeCVN").
constexpr int DesignPointSize = 8;

QRect DesignOf(QWidget* w)
{
    const QVariant stored = w->property(DesignRect);
    if (stored.isValid())
        return stored.toRect();
    w->setProperty(DesignRect, w->geometry());
    return w->geometry();
}

// How much wider a character is in the widget's font than at the designed size (at least 1).
double WidthRatio(const QWidget* w)
{
    QFont design = w->font();
    design.setPointSize(DesignPointSize);
    const int designWidth = QFontMetrics(design).averageCharWidth();
    const int width = w->fontMetrics().averageCharWidth();
    return designWidth > 0 ? std::max(1.0, double(width) / designWidth) : 1.0;
}

bool PlacedByCoordinates(const QWidget* w)
{
    if (w->layout())
        return false;
    for (QObject* o : w->children())
        if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow())
            return true;
    return false;
}

QSize FitChildren(QWidget* parent);

// The size a control needs to show itself whole, at least its designed size.
QSize NeedOf(QWidget* w, const QSize& design)
{
    if (w->isHidden())
        return design;
    if (qobject_cast<QScrollArea*>(w)) {
        auto* area = static_cast<QScrollArea*>(w);
        QWidget* inside = area->widget();
        if (area->widgetResizable() || !inside)
            return design;
        // Controls placed by coordinates in the box fit first.
        if (PlacedByCoordinates(inside))
            inside->resize(FitChildren(inside));
        const QSize whole = inside->size() + QSize(2, 2) * area->frameWidth();
        if (area->property(GrowsWithContents).toBool())
            return design.expandedTo(whole);
        // A box that scrolls up and down only shows the whole width beside its bar; a picture
        // in a scroll box shows whole.
        if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return {std::max(design.width(), whole.width() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
                    design.height()};
        return design.expandedTo(whole);
    }
    if (qobject_cast<QAbstractScrollArea*>(w))
        return design;
    if (w->layout() || qobject_cast<QTabWidget*>(w))
        return design.expandedTo(w->minimumSizeHint());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->pixmap().isNull())
            return design.expandedTo(label->pixmap().size());
        if (label->wordWrap())
            return {design.width(), std::max(design.height(), label->heightForWidth(design.width()))};
        return design.expandedTo(label->sizeHint());
    }
    if (qobject_cast<QAbstractButton*>(w))
        return design.expandedTo(w->sizeHint());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Room for the widest entry beside the arrow.
        int text = 0;
        for (int i = 0; i < combo->count(); ++i)
            text = std::max(text, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        const int arrow = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
        return {std::max(design.width(), text + arrow), std::max(design.height(), combo->sizeHint().height())};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const int text = edit->fontMetrics().horizontalAdvance(edit->text()) + 14;
        const int width = std::max({design.width(), int(design.width() * WidthRatio(edit)), text});
        return {width, std::max(design.height(), edit->sizeHint().height())};
    }
    if (qobject_cast<QAbstractSpinBox*>(w))
        return design.expandedTo(w->sizeHint());
    if (PlacedByCoordinates(w))
        return design.expandedTo(FitChildren(w));
    return design;
}

// Fits the direct children of a window or container placed by coordinates; its new size.
QSize FitChildren(QWidget* parent)
{
    const QSize designSize = DesignOf(parent).size();
    struct TItem {
        QWidget* Widget;
        TAxisSpan X, Y;
    };
    std::vector<TItem> items;
    for (QObject* o : parent->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow())
            continue;
        const QRect d = DesignOf(child);
        const QSize need = NeedOf(child, d.size());
        const bool keeps = qobject_cast<QPushButton*>(child) || qobject_cast<QToolButton*>(child);
        items.push_back({child, {d.left(), d.left() + d.width(), need.width(), keeps},
                         {d.top(), d.top() + d.height(), need.height(), keeps}});
    }
    std::vector<TAxisSpan> xs, ys;
    for (const TItem& i : items) {
        xs.push_back(i.X);
        ys.push_back(i.Y);
    }
    // A group box's title takes the room above its controls that the font asks for.
    if (auto* box = qobject_cast<QGroupBox*>(parent); box && !items.empty()) {
        int top = designSize.height();
        for (const TItem& i : items)
            top = std::min(top, i.Y.Begin);
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect contents = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
        // The title as wide as the style draws it with its margins.
        const int title = std::max(box->fontMetrics().horizontalAdvance(box->title()) + 24,
                                   box->minimumSizeHint().width());
        ys.push_back({0, top, contents.top() + 4, false});
        xs.push_back({0, std::min(title, designSize.width()), title, false});
    }
    TAxisStretch x, y;
    x.Fit(xs);
    y.Fit(ys);
    // The container takes every visible control whole, also one designed to reach past its edge.
    QSize size(x.Map(designSize.width()), y.Map(designSize.height()));
    for (const TItem& i : items) {
        const auto [left, right] = x.Place(i.X);
        const auto [top, bottom] = y.Place(i.Y);
        const QRect now(left, top, right - left, bottom - top);
        if (i.Widget->geometry() != now)
            i.Widget->setGeometry(now);
        if (!i.Widget->isHidden())
            size = size.expandedTo(QSize(right, bottom));
    }
    return size;
}

} // namespace

void FitFormToContents(QWidget* form)
{
    if (!form || !PlacedByCoordinates(form))
        return;
    const bool fixed = form->minimumSize() == form->maximumSize();
    const QSize size = FitChildren(form);
    if (fixed)
        form->setFixedSize(size);
    else
        form->resize(size);
}

namespace {

// The room ShortenFormBy takes for the excess, and what moves up with the giving control's foot.
int RoomToShorten(const QWidget* form, const QWidget* giving, int excess, int leastHeight, std::vector<QWidget*>& below)
{
    if (!form || !giving || excess <= 0 || giving->parentWidget() != form)
        return 0;
    const QRect g = giving->geometry();
    const int foot = g.bottom() + 1;
    // What stands wholly below the giving control moves up with its foot, no further than the
    // controls above it (beside the giving one) leave room.
    int room = std::min(excess, g.height() - leastHeight);
    for (QObject* o : form->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w != giving && w->y() >= foot)
            below.push_back(w);
    }
    for (QObject* o : form->children()) {
        auto* above = qobject_cast<QWidget*>(o);
        if (!above || above->isWindow() || above == giving || above->isHidden() ||
            std::find(below.begin(), below.end(), above) != below.end())
            continue;
        for (QWidget* w : below)
            if (w->x() < above->geometry().right() + 1 && above->x() < w->geometry().right() + 1)
                room = std::min(room, w->y() - above->geometry().bottom() - 1);
    }
    return std::max(0, room);
}

} // namespace

int ShortenableBy(const QWidget* form, const QWidget* giving, int leastHeight)
{
    std::vector<QWidget*> below;
    return RoomToShorten(form, giving, std::numeric_limits<int>::max(), leastHeight, below);
}

int ShortenFormBy(QWidget* form, QWidget* giving, int excess, int leastHeight)
{
    std::vector<QWidget*> below;
    const int room = RoomToShorten(form, giving, excess, leastHeight, below);
    const QRect g = giving ? giving->geometry() : QRect();
    if (room <= 0)
        return 0;
    giving->resize(g.width(), g.height() - room);
    for (QWidget* w : below)
        w->move(w->x(), w->y() - room);
    // A box that grew with what it holds scrolls now: its bar takes room beside it.
    int wider = 0;
    if (auto* box = qobject_cast<QScrollArea*>(giving);
        box && box->property(GrowsWithContents).toBool() && box->widget() &&
        box->widget()->height() > box->height() - 2 * box->frameWidth()) {
        const int need = box->widget()->width() + 2 * box->frameWidth() +
                         box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box->verticalScrollBar());
        wider = std::max(0, need - box->width());
        if (wider > 0) {
            const int edge = g.right() + 1;
            for (QObject* o : form->children())
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w != box && w->x() >= edge)
                    w->move(w->x() + wider, w->y());
            box->resize(box->width() + wider, box->height());
        }
    }
    const bool fixed = form->minimumSize() == form->maximumSize();
    const QSize size(form->width() + wider, form->height() - room);
    if (fixed)
        form->setFixedSize(size);
    else
        form->resize(size);
    return room;
}

void ScrollsWhenShortened(QScrollArea* box)
{
    if (!box)
        return;
    box->setProperty(GrowsWithContents, true);
    QObject::connect(qApp, &QApplication::focusChanged, box, [box](QWidget*, QWidget* now) {
        if (now && box->widget() && box->widget()->isAncestorOf(now))
            box->ensureWidgetVisible(now);
    });
}
