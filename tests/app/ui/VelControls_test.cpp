// The program's own controls: the validating edits, the combo box and the hyperlink.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "common/ui/TypeText.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// The settings dialog's dissolve time: 0,1 ... 25,0 shown with "#0.0".
struct DissolveField {
    DissolveField()
    {
        // The dialog is the parent, so it deletes the edit. The raw pointer kept here is valid
        // only as long as the fixture lives.
        edit = new TEditFloat(&dialog);
        // With no flash time the background can be compared right after Validate, without waiting
        // for a timer.
        edit->FlashMs = 0;
        edit->MinValue = 0.1;
        edit->MaxValue = 25.0;
        edit->DisplayMask = "#0.0";
        dialog.show();
    }
    // A closed balloon reads as an empty string, which is what the table rows without a balloon
    // expect. The open check comes first so that a text left over from an earlier error is not
    // reported.
    QString BalloonText() { return edit->BalloonOpen() ? edit->Balloon()->Text() : QString(); }
    QDialog dialog;
    TEditFloat* edit;
};

// The tests append the limits. A square bracket marks a limit that belongs to the range and a
// round one a limit that does not, so "(0,1 ... 25,0]" refuses 0,1 and accepts 25.
const QString Range = QString::fromUtf8("Zulässige Werte: Gleitkommazahlen ");


} // namespace

TEST(EditFloat, ValidationTable)
{
    struct Case {
        const char* text;
        // Copied to MinValueIncluded and MaxValueIncluded. They matter only when the number equals
        // a limit: 0,1 passes with minIn true and fails with minIn false.
        bool minIn, maxIn;
        bool valid;
        // Differs from the typed text whenever that text is a number, even a refused one: "30" is
        // reformatted to "30,0" although it is out of range, while "abc" stays as it is.
        const char* shown;   // the text afterwards
        double value;        // Value afterwards (it was 2.5 before)
        QString balloon;     // empty: no balloon
    };
    const QString invalid = QString::fromUtf8("Ungültiger Wert!\n");
    // A number out of range is shown as typed but never becomes the Value.
    const Case cases[] = {
        {"30", true, true, false, "30,0", 2.5, invalid + Range + "[0,1 ... 25,0]."},
        {"2,56", true, true, true, "2,6", 2.56, ""},
        {"0,1", true, true, true, "0,1", 0.1, ""},
        {"0,1", false, true, false, "0,1", 2.5, invalid + Range + "(0,1 ... 25,0]."},
        {"25", true, false, false, "25,0", 2.5, invalid + Range + "[0,1 ... 25,0)."},
        {"", true, true, false, "", 2.5, "Das Feld darf nicht leer sein!"},
        {" ", true, true, false, " ", 2.5, QString::fromUtf8("Ungültige Gleitkommazahl!")},
        {"abc", true, true, false, "abc", 2.5, QString::fromUtf8("Ungültige Gleitkommazahl!")},
    };
    for (const Case& c : cases) {
        // Each row gets a new field, so no balloon, colour or value carries over from the row
        // before.
        DissolveField f;
        f.edit->MinValueIncluded = c.minIn;
        f.edit->MaxValueIncluded = c.maxIn;
        // Must come before setText, because it writes the text as well. It also supplies the 2.5
        // that a refused row has to keep.
        f.edit->SetValue(2.5);
        f.edit->setText(c.text);
        EXPECT_EQ(f.edit->Validate(), c.valid) << c.text;
        EXPECT_EQ(f.edit->text(), c.shown) << c.text;
        // The mask rounds the text only. For "2,56" the field shows "2,6" but Value stays 2.56.
        EXPECT_DOUBLE_EQ(f.edit->Value(), c.value) << c.text;
        EXPECT_EQ(f.BalloonText(), c.balloon) << c.text;
        if (f.edit->BalloonOpen()) {
            EXPECT_EQ(f.edit->Balloon()->Title(), "Eingabe-Fehler!");
            EXPECT_EQ(f.edit->Balloon()->Duration(), 10);
            EXPECT_EQ(f.edit->Background(), f.edit->ColorEnabled()); // after the red flash
        }
    }
}

TEST(EditFloat, EmptyReadOnlyNoRangeAndDefaults)
{
    DissolveField f;
    f.edit->MayBeEmpty = true;
    f.edit->setText("");
    EXPECT_TRUE(f.edit->Validate());
    f.edit->setText(" "); // a blank is text, and not a number
    EXPECT_FALSE(f.edit->Validate());

    f.edit->setText("abc");
    // A read-only field passes whatever it holds, so the same "abc" that fails in the table is
    // accepted here.
    f.edit->setReadOnly(true);
    EXPECT_TRUE(f.edit->Validate());
    f.edit->setReadOnly(false);

    // Max below Min: no range. The text is re-shown only when the number changed.
    f.edit->MinValue = 5;
    f.edit->MaxValue = 1;
    // With 5 and 1 as limits, 1000 would fail the upper one if the range were still applied.
    f.edit->setText("1000");
    EXPECT_TRUE(f.edit->Validate());
    EXPECT_EQ(f.edit->text(), "1000,0");
    // Still the number 1000 that was accepted just before, so the two decimals stay and the mask
    // does not cut them back to "1000,0".
    f.edit->setText("1000,00");
    EXPECT_TRUE(f.edit->Validate());
    EXPECT_EQ(f.edit->text(), "1000,00");

    // Left at the defaults, only 0 passes.
    TEditFloat plain;
    plain.FlashMs = 0;
    plain.setText("0");
    EXPECT_TRUE(plain.Validate());
    plain.setText("0,5");
    EXPECT_FALSE(plain.Validate());
    // This edit has no dialog around it, so its balloon is closed by hand before the edit goes out
    // of scope.
    plain.Balloon()->CloseBalloon();
}

TEST(EditFloat, SetValueKeepsAnEditedTextForTheSameNumber)
{
    DissolveField f;
    f.edit->SetValue(2.5);
    EXPECT_EQ(f.edit->text(), "2,5");
    // setText leaves Value at 2.5. The next SetValue therefore brings no new number and does not
    // overwrite the "7".
    f.edit->setText("7");
    f.edit->SetValue(2.5);
    EXPECT_EQ(f.edit->text(), "7");
}

TEST(EditInteger, RangeTextAndMask)
{
    QDialog dialog;
    auto* edit = new TEditInteger(&dialog);
    edit->FlashMs = 0;
    edit->MinValue = 1;
    edit->MaxValue = 999;
    // Pads to three digits, so an accepted 7 is shown as "007". It does not shorten longer
    // numbers: the refused 1000 keeps its four digits.
    edit->DisplayMask = "000";
    dialog.show();
    edit->SetValue(12);
    edit->setText("1000");
    EXPECT_FALSE(edit->Validate());
    EXPECT_EQ(edit->text(), "1000");
    EXPECT_EQ(edit->Value(), 12);
    edit->setText("0");
    EXPECT_FALSE(edit->Validate());
    EXPECT_EQ(edit->Value(), 12);
    // The integer message gives the limits without brackets, unlike the one for floating-point
    // numbers.
    EXPECT_EQ(edit->Balloon()->Text(), QString::fromUtf8("Ungültiger Wert!\nZulässige Werte: Ganzzahlen 1 ... 999."));
    edit->setText("7");
    EXPECT_TRUE(edit->Validate());
    EXPECT_EQ(edit->text(), "007");
    // setText bypasses the key filter, which would have swallowed the comma, so this reaches the
    // check in Validate.
    edit->setText("1,5");
    EXPECT_FALSE(edit->Validate());
    EXPECT_EQ(edit->Balloon()->Text(), QString::fromUtf8("Ungültige Ganzzahl!"));
    // A refused text is left selected, so the next key typed replaces it.
    EXPECT_EQ(edit->selectedText(), "1,5");
}

TEST(EditNumbers, KeyFilter)
{
    QDialog dialog;
    auto* real = new TEditFloat(&dialog);
    auto* whole = new TEditInteger(&dialog);
    dialog.show();
    // The letters and the minus are dropped, while digits, comma and plus get through. The filter
    // looks at single characters and not at the number they form, hence "12,5+".
    QTest::keyClicks(real, "1a2,5-+x");
    EXPECT_EQ(real->text(), "12,5+");
    QTest::keyClicks(whole, "3,4.-");
    EXPECT_EQ(whole->text(), "34");
    whole->NegativeValuesAllowed = true;
    // Once negative values are allowed the minus is accepted even behind the digits. Its position
    // is not checked while typing.
    QTest::keyClicks(whole, "-");
    EXPECT_EQ(whole->text(), "34-");
    QTest::keyClick(whole, Qt::Key_Backspace);
    EXPECT_EQ(whole->text(), "34");

    // An accepted key closes the error balloon; a swallowed one leaves it.
    whole->FlashMs = 0;
    // An empty field is an error unless MayBeEmpty is set, which makes this a simple way to open
    // the balloon.
    whole->setText("");
    whole->Validate();
    ASSERT_TRUE(whole->BalloonOpen());
    QTest::keyClicks(whole, "x");
    EXPECT_TRUE(whole->BalloonOpen());
    QTest::keyClicks(whole, "5");
    EXPECT_FALSE(whole->BalloonOpen());
}

TEST(EditNumbers, LeavingTheFieldValidatesAndHintShowsTheRange)
{
    DissolveField f;
    f.edit->SetValue(2.5);
    f.edit->setText("99");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent delivers the event before it returns, so the result can be checked at once and the
    // event may live on the stack.
    QApplication::sendEvent(f.edit, &leave);
    EXPECT_TRUE(f.edit->BalloonOpen());
    EXPECT_DOUBLE_EQ(f.edit->Value(), 2.5) << "the field keeps the number it accepted last";
    f.edit->Balloon()->CloseBalloon();

    // Another window taking the focus is not leaving the field.
    f.edit->setText("98");
    // 98 is out of range as well, so a validation would have opened the balloon. That it stays
    // closed shows that none took place.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.edit, &away);
    EXPECT_FALSE(f.edit->BalloonOpen());

    f.edit->setToolTip("design");
    QTest::mouseMove(f.edit, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), f.edit->mapToGlobal(QPointF(6, 6)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.edit, &move);
    // The range text replaces the "design" hint. Both brackets are square because the fixture
    // leaves the two Included settings at their defaults.
    EXPECT_EQ(f.edit->toolTip(), Range + "[0,1 ... 25,0].");
}

TEST(EditString, RefusesCharactersWindows1252CannotHold)
{
    QDialog dialog;
    auto* edit = new TEditString(&dialog);
    dialog.show();
    TypeText(edit, QString::fromUtf8("Größe €"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("Größe €"));
    TypeText(edit, QString::fromUtf8("ł"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("Größe €"));
    // The insertion is refused as a whole: the blank and the "ó" exist in Windows-1252, yet they
    // are not kept either.
    edit->insert(QString::fromUtf8(" Łódź")); // as pasted
    EXPECT_EQ(edit->text(), QString::fromUtf8("Größe €"));
    // Lets queued events run first, so that a balloon opened through the event loop is up before
    // the check.
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->BalloonOpen());
    // Names the first character of the pasted text that cannot be stored, not the "ł" typed
    // earlier.
    EXPECT_EQ(edit->Balloon()->Text(), QString::fromUtf8("Das Zeichen \"Ł\" kann nicht gespeichert werden!"));
    // Value follows assignments only.
    EXPECT_EQ(edit->Value(), "");
    edit->SetValue("Titel");
    EXPECT_EQ(edit->text(), "Titel");
    EXPECT_EQ(edit->Value(), "Titel");
}

TEST(VelEdits, BackgroundFollowsTheEnabledState)
{
    TEditString edit;
    edit.SetColorEnabled(QColor(1, 2, 3));
    edit.SetColorDisabled(QColor(4, 5, 6));
    edit.SetEnabled(false);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(edit.Background(), QColor(4, 5, 6));
    edit.SetEnabled(true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.Background(), QColor(1, 2, 3));
}

TEST(VelComboBox, DropDownWidthAndHint)
{
    QDialog dialog;
    auto* combo = new TVelComboBox(&dialog);
    const QFontMetrics metrics(dialog.font());
    const QString longItem = "Rollei Twin MSC 300 P mit Digitalanschluss";
    const int w = metrics.horizontalAdvance(longItem);
    combo->addItems({"kurz", longItem});
    // The box is made 50 pixels narrower than its longest item, so the list has to grow beyond it.
    // With an item of 250 pixels the box is 200 wide and the list 270.
    combo->resize(w - 50, 24);
    dialog.show();
    combo->showPopup();
    EXPECT_EQ(combo->DropDownWidth, w + 20);
    EXPECT_GE(combo->view()->minimumWidth(), w + 20);
    EXPECT_GE(combo->view()->window()->width(), w + 20); // the open list itself
    combo->hidePopup();

    // Fitted once: a longer item added later does not widen the list.
    combo->addItem(longItem + longItem);
    combo->showPopup();
    EXPECT_EQ(combo->DropDownWidth, w + 20);
    combo->hidePopup();

    // Narrow items keep the box's width; a set width is used as it is.
    auto* narrow = new TVelComboBox(&dialog);
    narrow->addItems({"a", "b"});
    narrow->resize(100, 24);
    narrow->showPopup();
    EXPECT_EQ(narrow->DropDownWidth, 100);
    narrow->hidePopup();
    auto* fixed = new TVelComboBox(&dialog);
    // Set before the list first opens, so the item widths are not used, however long the text.
    fixed->DropDownWidth = 300;
    fixed->addItem(longItem + longItem + longItem);
    fixed->showPopup();
    EXPECT_EQ(fixed->DropDownWidth, 300);
    fixed->hidePopup();

    // The first mouse move takes the design hint; later moves name the selected item.
    combo->setToolTip("Projektortyp");
    auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    // This move must come before the hint is checked, because it stores "Projektortyp" as the
    // fixed part that later moves build on.
    moveOver(combo);
    combo->setCurrentIndex(0);
    moveOver(combo);
    EXPECT_EQ(combo->toolTip(), "Projektortyp: kurz");
    // With nothing selected the hint falls back to the design text alone, without a colon.
    combo->setCurrentIndex(-1);
    moveOver(combo);
    EXPECT_EQ(combo->toolTip(), "Projektortyp");
    narrow->setCurrentIndex(1);
    moveOver(narrow);
    // The second move is the one that names the item. This box has no design hint, so "b" appears
    // without a prefix.
    moveOver(narrow);
    EXPECT_EQ(narrow->toolTip(), "b");
}

TEST(VelComboBox, WithoutAWindowAroundIt)
{
    // A box that is its own window measures with its own font instead of failing.
    TVelComboBox combo;
    combo.addItem("Eintrag");
    combo.resize(40, 24);
    combo.show();
    combo.showPopup();
    EXPECT_GE(combo.DropDownWidth, 40);
    combo.hidePopup();
}

TEST(HyperLink, OpensTheAddressAndTurnsPurple)
{
    std::vector<QUrl> opened;
    // Replaces the real opener, so the test records addresses and starts no browser or mail
    // program.
    TUrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    THyperLink link;
    link.setText("www.carvelin.de");
    link.resize(200, 20);
    EXPECT_EQ(link.LinkColour(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    int clicks = 0;
    QObject::connect(&link, &THyperLink::clicked, [&] { ++clicks; });
    link.SetURL("mailto:info@carvelin.de");
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    // Stops the test here if nothing was opened, since the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("mailto:info@carvelin.de"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(link.LinkColour(), QColor(128, 0, 128));

    // An empty address still goes to the desktop (which opens nothing).
    THyperLink empty;
    empty.Click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].isEmpty());
    EXPECT_EQ(empty.LinkColour(), QColor(128, 0, 128));
    // The replacement refers to the local list of addresses, so it must not stay installed after
    // the test ends.
    SetUrlOpener(previous);
}
