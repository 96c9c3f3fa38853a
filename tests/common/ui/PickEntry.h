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
    const QModelIndex entry = combo->model()->index(row, combo->modelColumn());
    list->scrollTo(entry);
    // A list takes no release within a double-click's time of opening (the press that opened it
    // may still be let go): the user's second click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); })) << "the list closes";
}
