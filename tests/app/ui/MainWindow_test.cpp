#include "app/Vector.h"
#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"
#include "common/DialogScript.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithTheApplicationTitle)
{
    TCarvelin window;
    EXPECT_EQ(Carvelin, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(),
              QString::fromUtf8("Carvelin - Steuerprogramm für Rolleivision Twin Projektoren"));
}

TEST(MainWindow, RangeErrorStopsTimersReportsAndEnds)
{
    TCarvelin window;
    auto* timer = new QTimer(&window);
    timer->start(1000);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Index-Bereichs-Fehler!");
    dialogs.Answer(mrOk, "Carvelin wird beendet!");

    Vector<int> steps(1, 3);
    (void)steps[4];

    EXPECT_TRUE(window.FatalError);
    EXPECT_FALSE(timer->isActive());
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Carvelin");
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    ResetFatalErrorForTests();
}

// The real dialog: German buttons from Qt's translations, and the answer of the button pressed.
TEST(MessageDlgWidget, GermanButtonsAndAnswers)
{
    struct Case {
        TMsgDlgButtons buttons;
        QStringList texts;
        QString press;
        int expected;
    };
    const Case cases[] = {
        {mbYesNoCancel, {"&Ja", "&Nein", "Abbrechen"}, "&Nein", mrNo},
        {mbYesNo, {"&Ja", "&Nein"}, "&Ja", mrYes},
        {mbOK, {"OK"}, "OK", mrOk},
        {mbYesNoCancel, {"&Ja", "&Nein", "Abbrechen"}, "Abbrechen", mrCancel},
        {mbYesNo | mbNoToAll | mbYesToAll, {"&Ja", "&Nein", "Ja, &alle", "N&ein, keine"}, "Ja, &alle", mrYesToAll},
        {mbYesNo | mbNoToAll | mbYesToAll, {"&Ja", "&Nein", "Ja, &alle", "N&ein, keine"}, "N&ein, keine", mrNoToAll},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == c.press)
                    b->click();
        });
        TMessageDlgRequest request;
        request.Text = QString::fromUtf8("Daten wurden geändert! Speichern?");
        request.Type = mtConfirmation;
        request.Buttons = c.buttons;
        request.Caption = MessageDlgCaption(mtConfirmation);
        EXPECT_EQ(ShowMessageDlgWidget(request), c.expected);
        seen.sort();
        QStringList texts = c.texts;
        texts.sort();
        EXPECT_EQ(seen, texts);
        EXPECT_EQ(caption, QString::fromUtf8("Bestätigen"));
    }
}
