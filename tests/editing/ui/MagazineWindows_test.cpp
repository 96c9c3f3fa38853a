// The magazine-type window and the magazine-change prompt as their users meet them.

#include "app/ui/Animate.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "common/DialogScript.h"
#include "common/WaitFor.h"
#include "editing/MagazineChangeClips.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormSelectMagType.h"
#include "files/ui/DocumentActions.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the window modally and acts on it once it is shown.
int RunModal(QDialog& dialog, const std::function<void()>& act)
{
    // The zero timer is queued before exec() starts, so it fires inside the dialog's own event
    // loop. exec() then blocks until the dialog closes, so act must end by closing it or the test
    // hangs. That is why the callers use EXPECT rather than ASSERT inside act: a failed ASSERT
    // would return before the closing click or key.
    QTimer::singleShot(0, &dialog, [&] {
        (void)QTest::qWaitForWindowExposed(&dialog);
        act();
    });
    return dialog.exec();
}

// Keeps the box's order, so one comparison checks the count, the texts and their sequence.
QStringList Items(TVelComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST(FormSelectMagType, AllTypesWithTheDefaultSelectedOkWritesIt)
{
    ScriptedDialogs none;
    TFormSelectMagType form;
    form.SelectMagTypeMode = 1;
    // In mode 1 the number is the zero-based place in the full list: 4 is the fifth entry,
    // "80-er-LKM-Magazin".
    form.SelectMagTypeDefault = 4;
    // Differs from the default, so the 4 expected below can only come from the window writing its
    // choice.
    form.SelectedMagType = 0;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Magazin-Typ auswählen"));
    RunModal(form, [&] {
        EXPECT_EQ(Items(form.ComboBoxSelectMagType),
                  QStringList({"36-er-Einheitsmagazin", "50-er-Einheitsmagazin", "Rollei-Koppelmagazin CM 55/50",
                               "60-er-LKM-Magazin", "80-er-LKM-Magazin", "40-er-CS-Magazin",
                               "100-er-CS-Magazin", "100-er-CS-Koppelmagazin"}));
        EXPECT_EQ(form.ComboBoxSelectMagType->currentText(), "80-er-LKM-Magazin");
        QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(form.SelectedMagType, 4);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Escape has no cancel to give: it chooses like OK, here the type the user picked.
    RunModal(form, [&] {
        // Each run picks a type other than the one stored before (4, then 2, then 7), so a result
        // left over from the previous run would fail.
        form.ComboBoxSelectMagType->setCurrentIndex(2);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(form.SelectedMagType, 2);
    // Closing the window does the same.
    RunModal(form, [&] {
        form.ComboBoxSelectMagType->setCurrentIndex(7);
        form.close();
    });
    EXPECT_EQ(form.SelectedMagType, 7);
}

TEST(FormSelectMagType, ModeZeroOffersOnlyTheCallersList)
{
    ScriptedDialogs none;
    TCarvelin window;
    window.MagTypeNames = {"50-er-Einheitsmagazin", "Rollei-Koppelmagazin CM 55/50"};
    TFormSelectMagType* form = FormSelectMagTypeInstance();
    ASSERT_EQ(form, FormSelectMagType);
    form->SelectMagTypeMode = 0;
    // Here the number is not the box index: 2 selects the entry at index 1, and Return gives 2
    // back. In the full list 2 is also the Rollei-Koppelmagazin.
    form->SelectMagTypeDefault = 2;
    RunModal(*form, [&] {
        EXPECT_EQ(Items(form->ComboBoxSelectMagType), window.MagTypeNames);
        EXPECT_EQ(form->ComboBoxSelectMagType->currentIndex(), 1);
        // The help button is there; the window has no cancel button.
        EXPECT_EQ(form->ButtonHelp->text(), "&Hilfe");
        EXPECT_EQ(form->findChildren<QPushButton*>().size(), 2);
        QTest::keyClick(form, Qt::Key_Return);
    });
    EXPECT_EQ(form->SelectedMagType, 2);
    delete form;
    // Deleting the form must clear the global pointer, or later users would find a dangling one.
    EXPECT_EQ(FormSelectMagType, nullptr);
}

TEST(FormMagazineChange, PlaysTheClipOnTopAndClosesWithTheShow)
{
    ScriptedDialogs none;
    QTemporaryDir dir;
    const QString bitmaps = dir.path() + "/Bitmaps/";
    ASSERT_TRUE(WriteMagazineChangeClips(bitmaps));
    TCarvelin window;
    TFormMagazineChange* prompt = FormMagazineChangeInstance();
    EXPECT_TRUE(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
    // Being modeless, the prompt needs no RunModal: ShowPrompt returns and the test drives the
    // window directly.
    EXPECT_FALSE(prompt->isModal());
    EXPECT_EQ(prompt->LabelMagazineChange->text(), QString::fromUtf8("Bitte nächstes Magazin ankoppeln!"));

    prompt->ShowPrompt("Bitte neues Magazin ankoppeln!", bitmaps + "VRC\\AVI\\AddMagazine.avi");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    TAnimate* clip = prompt->AnimateMagazineChange;
    // The requested name has backslashes and ends in .avi; the clip resolves it to forward slashes
    // and the .gif file.
    EXPECT_EQ(clip->ClipFile(), bitmaps + "VRC/AVI/AddMagazine.gif");
    EXPECT_TRUE(clip->ClipValid());
    EXPECT_EQ(clip->FrameCount(), MagazineClipFrameCount);
    EXPECT_EQ(clip->Movie()->state(), QMovie::Running);
    // A running state alone does not prove playback, so this waits until the frames really
    // advance.
    ASSERT_TRUE(WaitFor([&] { return clip->CurrentFrame() > 2; }));
    EXPECT_EQ(prompt->LabelMagazineChange->text(), "Bitte neues Magazin ankoppeln!");

    // OK (Enter) closes it; shown again it plays on.
    QTest::keyClick(prompt, Qt::Key_Return);
    EXPECT_FALSE(prompt->isVisible());
    // Closing only pauses the movie; the next ShowPrompt must set it running again, here with
    // another clip.
    EXPECT_EQ(clip->Movie()->state(), QMovie::Paused);
    prompt->ShowPrompt("Bitte altes Magazin abkoppeln!", bitmaps + "VRC\\AVI\\RemoveMagazine.avi");
    EXPECT_EQ(clip->ClipFile(), bitmaps + "VRC/AVI/RemoveMagazine.gif");
    EXPECT_EQ(clip->Movie()->state(), QMovie::Running);
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_FALSE(prompt->isVisible());

    // Closing the show closes the prompt.
    prompt->show();
    ASSERT_TRUE(prompt->isVisible());
    // The prompt is hidden, not destroyed, so clip stays usable below and the test still has to
    // delete the prompt itself.
    window.DocumentActions->CloseShowWindows();
    EXPECT_FALSE(prompt->isVisible());

    // A clip that is not there shows nothing and does no harm.
    clip->SetFileName(bitmaps + "VRC\\AVI\\Missing.avi");
    clip->SetActive(true);
    EXPECT_FALSE(clip->ClipValid());
    delete prompt;
}
