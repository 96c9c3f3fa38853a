#pragma once
// Test support: the controls of a window that do not show whole. A label, check box or button is
// narrower or lower than its text needs, a word-wrapped label lower than its lines, a field lower
// than its font or narrower than its text, a list box narrower than its longest entry, a
// picture's scroll box too small for the picture, or a control that reaches out of its parent.
// Each is named as "objectName (text): why".

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

inline QStringList CutControls(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->window() != window)
            continue;
        // Parts of compound controls (the scroll bars, a spin box's edit) are theirs.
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
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    cut << name(label->text()) + QStringLiteral(": lines cut");
            } else if (label->width() < label->minimumSizeHint().width() ||
                       label->height() < label->fontMetrics().height()) {
                cut << name(label->text()) + QStringLiteral(": text cut");
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty() && (button->width() < button->minimumSizeHint().width() ||
                                              button->height() < button->fontMetrics().height()))
                cut << name(button->text()) + QStringLiteral(": text cut");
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
        }
    }
    return cut;
}
