#pragma once
// Test support: an entry of a combo box picked as the user picks it: a click on the box's arrow
// opens the list, a click on the entry takes it.

#include "common/WaitFor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <gtest/gtest.h>

inline void PickEntry(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.isValid() ? arrow.center() : combo->rect().center());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(WaitFor([list] { return list->isVisible(); })) << "the list opens";
    const auto entry = [combo, text] { return combo->model()->index(combo->findText(text), combo->modelColumn()); };
    // A list takes no release within a double-click's time of opening (the press that opened it
    // may still be let go): the user's second click comes later. The list lays its entries out
    // after it shows, and one refilled while it opens loses the entry under the press: the user
    // clicks the entry where it stands, once more if the list stays open.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    for (int attempt = 0; attempt < 3 && list->isVisible(); ++attempt) {
        ASSERT_TRUE(WaitFor([list, entry] {
            list->scrollTo(entry());
            const QRect r = list->visualRect(entry());
            return r.isValid() && list->viewport()->rect().contains(r.center());
        })) << "the entry in view";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry()).center());
        WaitFor([list] { return !list->isVisible(); }, 5000);
    }
    // What the pick leaves in the box is the caller's to check: a refused entry leaves it empty.
    ASSERT_FALSE(list->isVisible()) << "the list closes";
}
