#pragma once
// Test support: the controls of a window that do not show whole. A label, check box, radio button
// or tool button narrower or lower than its text needs; a push button narrower than its caption
// with the style's margins; a group box narrower than its title; a word-wrapped label lower than
// its lines; a field lower than its font or narrower than its text; a list box narrower than its
// longest entry; a picture's scroll box too small for the picture; a scroll box without a
// horizontal bar narrower than what it holds; a tool bar that folded buttons into its "»" menu;
// a control that reaches out of its parent or lies over a sibling. A label shortened with "…"
// counts as whole when its tool tip gives the text; one whose own text ends with " ..." is whole.
// Each is named as "objectName (text): why".

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace cut_controls {

// The width a push button needs for its caption and icon: the text as drawn, with the style's
// margins and frame, without the least width some styles give every button.
inline int PushButtonNeed(const QPushButton* button)
{
    const QFontMetrics metrics(button->font());
    QSize contents = metrics.size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull())
        contents.rwidth() += button->iconSize().width() + 4;
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->menu())
        option.features |= QStyleOptionButton::HasMenu;
    // No text in the option: the style's least width of a captioned button is no need.
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, button).width();
}

inline bool ShowsText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() && label->pixmap().isNull();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return !button->text().isEmpty();
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return !box->title().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// Where the control shows itself: a label left-aligned in a wider box only as wide as its text.
inline QRect ShownBox(const QWidget* w)
{
    QRect box = w->geometry();
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() &&
                                                      (label->alignment() & Qt::AlignLeft))
        box.setWidth(std::min(box.width(), label->sizeHint().width()));
    return box;
}

// Shortened texts end with "…" or, cut at a word's end (app/TextElide.h), with "..." right after
// the word; the program's own texts that end with " ..." ("Bitte warten ...") are whole.
inline bool Shortened(const QString& text)
{
    return text.endsWith(QChar(0x2026)) ||
           (text.endsWith(QStringLiteral("...")) && !text.endsWith(QStringLiteral(" ...")));
}

} // namespace cut_controls

inline QStringList CutControls(QWidget* window)
{
    using namespace cut_controls;
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->window() != window)
            continue;
        // Parts of compound controls (the scroll bars, a spin box's edit, a tool bar's
        // extension button) are theirs.
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QComboBox*>(parent) ||
            qobject_cast<QAbstractSpinBox*>(parent) ||
            (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget())))
            continue;
        const auto name = [&](const QString& text) -> QString {
            return w->objectName() + QStringLiteral(" (") + text + QStringLiteral(")");
        };
        if (parent && !parent->rect().contains(w->geometry()))
            cut << name(QString()) + QStringLiteral(": reaches out of its parent");
        // A control lies over none of its brothers that shows a text.
        if (parent && ShowsText(w))
            for (QObject* o : parent->children()) {
                auto* other = qobject_cast<QWidget*>(o);
                if (other && other != w && !other->isWindow() && other->isVisibleTo(window) && ShowsText(other) &&
                    ShownBox(w).intersects(ShownBox(other)) && w < other)
                    cut << name(QString()) + QStringLiteral(": lies over ") + other->objectName();
            }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (Shortened(label->text()) && label->toolTip().isEmpty())
                cut << name(label->text()) + QStringLiteral(": shortened without a tool tip");
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    cut << name(label->text()) + QStringLiteral(": lines cut");
            } else if (label->width() < label->minimumSizeHint().width() ||
                       label->height() < label->fontMetrics().height()) {
                cut << name(label->text()) + QStringLiteral(": text cut");
            }
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            if (!push->text().isEmpty() &&
                (push->width() < PushButtonNeed(push) || push->height() < push->fontMetrics().height()))
                cut << name(push->text()) + QStringLiteral(": caption cut");
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            // The caption shows beside or instead of the picture (also where the picture is missing).
            const bool textShown = tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull();
            if (textShown && !tool->text().isEmpty() && tool->objectName() != QLatin1String("qt_toolbar_ext_button") &&
                (tool->width() < tool->sizeHint().width() || tool->height() < tool->fontMetrics().height()))
                cut << name(tool->text()) + QStringLiteral(": caption cut");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty() && (button->width() < button->minimumSizeHint().width() ||
                                              button->height() < button->fontMetrics().height()))
                cut << name(button->text()) + QStringLiteral(": text cut");
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (!box->title().isEmpty() && box->width() < box->minimumSizeHint().width())
                cut << name(box->title()) + QStringLiteral(": title cut");
        } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
            auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (more && more->isVisible())
                cut << name(QString()) + QStringLiteral(": buttons folded into its menu");
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->height() < edit->fontMetrics().height() + 4 ||
                edit->width() < edit->fontMetrics().horizontalAdvance(edit->text()) + 6)
                cut << name(edit->text()) + QStringLiteral(": field too small");
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->height() < combo->fontMetrics().height() + 4 ||
                combo->width() < combo->fontMetrics().horizontalAdvance(combo->currentText()) + 20)
                cut << name(combo->currentText()) + QStringLiteral(": list box too small");
        } else if (auto* area = qobject_cast<QScrollArea*>(w)) {
            auto* picture = qobject_cast<QLabel*>(area->widget());
            if (picture && !picture->pixmap().isNull() &&
                (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0))
                cut << name(QString()) + QStringLiteral(": picture scrolls");
            if (area->widget() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                area->widget()->width() > area->viewport()->width())
                cut << name(QString()) + QStringLiteral(": contents wider than the box");
        }
    }
    return cut;
}
