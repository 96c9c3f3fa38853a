// The info window (on the offscreen platform, without OpenGL: a plain panel) and the projection
// calculator as their user works them, and the two actions that open them.

#include "app/Clock.h"
#include "app/ui/Carvelin.h"
#include "common/ui/ShellHome.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormScreenCalculator.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "files/ShowSession.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// ---- Projection calculator ----

struct CalculatorFixture : ::testing::Test {
    TFormScreenCalculator form;
    CalculatorFixture()
    {
        for (TEditFloat* edit : {form.EditFocalLength, form.EditScreenSize, form.EditDistance})
            edit->FlashMs = 0;
    }
    void Show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    std::string Texts() const
    {
        const QString texts =
            form.EditFocalLength->text() + " / " + form.EditScreenSize->text() + " / " + form.EditDistance->text();
        return texts.toStdString();
    }
    // Selects the field's text and types over it, as the user does.
    void TypeInto(TEditFloat* edit, const char* text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(CalculatorFixture, FirstShowingComputesTheDistance)
{
    Show();
    EXPECT_EQ(Texts(), "90 / 1,75 / 4,50");
    EXPECT_TRUE(form.ComputeDistance());
    EXPECT_TRUE(form.RadioButtonDistance->isChecked());
    EXPECT_FALSE(form.EditDistance->isEnabled());
    EXPECT_TRUE(form.EditFocalLength->isEnabled());
    EXPECT_TRUE(form.EditScreenSize->isEnabled());
    EXPECT_TRUE(form.EditFocalLength->hasFocus());
    EXPECT_EQ(form.EditFocalLength->selectedText(), "90");
    EXPECT_FALSE(form.ButtonCalculate->isEnabled());
    EXPECT_TRUE(form.ButtonCalculate->isDefault());
    EXPECT_EQ(form.windowTitle(), "Leinwand-Rechner");
}

TEST_F(CalculatorFixture, ModesTypingAndEnter)
{
    Show();
    // focal-length mode: computed from the numbers standing
    form.RadioButtonFocalLength->click();
    EXPECT_TRUE(form.ComputeFocalLength());
    EXPECT_EQ(Texts(), "90 / 1,75 / 4,50");
    EXPECT_FALSE(form.EditFocalLength->isEnabled());
    EXPECT_TRUE(form.EditDistance->isEnabled());
    EXPECT_TRUE(form.EditScreenSize->hasFocus());  // the first input of this mode
    EXPECT_EQ(form.EditScreenSize->selectedText(), "1,75");
    EXPECT_FALSE(form.ButtonCalculate->isEnabled());
    // with 1,50 m and 4,00 m: 93.33 shown in whole millimetres
    TypeInto(form.EditScreenSize, "1,50");
    TypeInto(form.EditDistance, "4,00");
    form.ButtonCalculate->click();
    EXPECT_EQ(Texts(), "93 / 1,50 / 4,00");
    EXPECT_TRUE(form.EditScreenSize->hasFocus());
    EXPECT_EQ(form.EditScreenSize->selectedText(), "1,50");

    // typing empties the result and enables the button; calculating disables it again
    QTest::keyClicks(form.EditScreenSize, "2");
    EXPECT_EQ(Texts(), " / 2 / 4,00");
    EXPECT_TRUE(form.ButtonCalculate->isEnabled());
    form.ButtonCalculate->click();
    EXPECT_EQ(Texts(), "70 / 2,00 / 4,00");
    EXPECT_FALSE(form.ButtonCalculate->isEnabled());

    // Enter computes from the number just typed, in the field that still has the focus
    TypeInto(form.EditDistance, "7");
    QTest::keyClick(form.EditDistance, Qt::Key_Return);
    EXPECT_EQ(Texts(), "123 / 2,00 / 7,00");  // 7 x 35 / 2 = 122.5

    // screen-size mode: s = d x 35 / f
    form.RadioButtonScreenSize->click();
    EXPECT_EQ(Texts(), "123 / 1,99 / 7,00");
    EXPECT_TRUE(form.EditFocalLength->hasFocus());
}

TEST_F(CalculatorFixture, ZeroScreenSizeIsReportedAtItsFieldThenAsDivision)
{
    form.Calculator.Mode = TProjectionQuantity::FocalLength;
    Show();
    ASSERT_EQ(Texts(), "90 / 1,75 / 4,50");
    ScriptedDialogs dialogs;
    bool balloonFirst = false;
    dialogs.OnShown([&](const TMessageDlgRequest&) { balloonFirst = form.EditScreenSize->BalloonOpen(); });
    dialogs.Answer(mrOk, QString::fromUtf8("Division durch Null, überprüfen Sie die Eingabewerte!"));
    TypeInto(form.EditScreenSize, "0");
    EXPECT_EQ(form.EditFocalLength->text(), "");  // emptied by the typing
    QTest::keyClick(form.EditScreenSize, Qt::Key_Return);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    EXPECT_TRUE(balloonFirst);
    EXPECT_EQ(Texts(), " / 0,00 / 4,50");  // the result stays empty
    // The typed 0 was computed with, though the field keeps its last number in range.
    EXPECT_EQ(form.EditScreenSize->Value(), 1.75);
    EXPECT_FALSE(form.ButtonCalculate->isEnabled());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(CalculatorFixture, EmptyOrUnreadableInputKeepsTheFieldsPreviousNumber)
{
    Show();
    // the focal length is emptied: reported at the field, its previous 90 is used
    TypeInto(form.EditScreenSize, "2");
    form.EditFocalLength->setFocus();
    form.EditFocalLength->clear();
    form.ButtonCalculate->click();
    EXPECT_TRUE(form.EditFocalLength->BalloonOpen());
    EXPECT_EQ(Texts(), " / 2,00 / 5,14");  // 2 x 90 / 35
}

TEST_F(CalculatorFixture, EscapeClosesLikeOkAndTheModeStays)
{
    Show();
    form.RadioButtonScreenSize->click();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.ComputeScreenSize());
}

// ---- Info window without OpenGL ----

TEST(InfoWindow, PlainPanelTextsAndMemo)
{
    TManualClock clock;
    TFormInfo form(clock, nullptr);
    EXPECT_EQ(form.CubeView, nullptr);  // no GL context on this platform
    EXPECT_TRUE(form.PanelCube->children().isEmpty());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Programm-Info");
    EXPECT_EQ(form.LabelText_1->text(), "Carvelin");
    EXPECT_EQ(form.LabelText_2->text(), QString::fromUtf8("Steuerprogramm für Rolleivision Twin Projektoren"));
    EXPECT_EQ(form.LabelWindowsVersionLeft->text(), "Betriebssystem:");
    EXPECT_FALSE(form.LabelWindowsVersionRight->text().isEmpty());
    EXPECT_FALSE(form.LabelProgramVersionRight->text().isEmpty());
    EXPECT_TRUE(form.LabelProgramVersionRight->text().startsWith(TCarvelin::ProgramVersion()));

    const QStringList lines = form.MemoOpenGLInfo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "OpenGL-Informationen:");
    EXPECT_EQ(lines[1], "Autor der Implementation: ");
    EXPECT_EQ(lines[2], "Renderer: ");
    EXPECT_EQ(lines[3], "Version: ");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "GLU-Informationen: ");
    EXPECT_TRUE(lines[6].startsWith("Version: 1."));  // GLU answers without a context

    // the links: addresses from the build, captions and hints
    EXPECT_EQ(form.HyperLinkNews->text(), "Carvelin");
    EXPECT_EQ(form.HyperLinkDownloadCenter->text(), "Carvelin-Download");
    EXPECT_TRUE(form.HyperLinkEMail->URL().startsWith("mailto:") || form.HyperLinkEMail->URL().isEmpty());
    for (THyperLink* link : {form.HyperLinkHomePage, form.HyperLinkNews, form.HyperLinkDownloadCenter, form.HyperLinkEMail})
        EXPECT_EQ(link->isEnabled(), !link->URL().isEmpty()) << link->objectName().toStdString();
    EXPECT_EQ(form.HyperLinkEMail->toolTip(), "Eine E-Mail senden");

    // memo: one line high, 150 px while the button is down, one line again at the next opening
    const int oneLine = form.MemoOpenGLInfo->fontMetrics().lineSpacing() + 1;
    EXPECT_EQ(form.MemoOpenGLInfo->height(), oneLine);
    QTest::mouseClick(form.SpeedButtonToggleMemoSize, Qt::LeftButton);
    EXPECT_TRUE(form.SpeedButtonToggleMemoSize->isChecked());
    EXPECT_EQ(form.MemoOpenGLInfo->height(), TFormInfo::MemoHeightDown);
    form.ButtonOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    form.show();
    EXPECT_FALSE(form.SpeedButtonToggleMemoSize->isChecked());
    EXPECT_EQ(form.MemoOpenGLInfo->height(), oneLine);
    EXPECT_FALSE(form.FrameTimer->isActive());  // nothing to draw without GL
}

TEST(InfoWindow, KeysSteerTheCubeBeforeTheControls)
{
    TManualClock clock;
    TFormInfo form(clock, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ButtonOK->setFocus();
    // two right-arrow presses at the focused button: 108 degrees a second
    QTest::keyClick(form.ButtonOK, Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_FLOAT_EQ(form.Animation.SpeedY, 0.3f);
    clock.AdvanceMs(1000);
    form.ApplicationIdle();
    EXPECT_NEAR(form.Animation.AngleY, -20.0f + 108.0f, 1e-3);
    // up at the panel, down at the window itself: each seen once
    QTest::keyClick(form.PanelCube, Qt::Key_Up);
    QTest::keyClick(&form, Qt::Key_Down);
    QTest::keyClick(&form, Qt::Key_Down);
    EXPECT_NEAR(form.Animation.SpeedX, 0.1f, 1e-6);
    // Space starts afresh and does not press the focused button
    form.ButtonOK->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Animation.AngleX, 40.0f);
    EXPECT_EQ(form.Animation.AngleY, -20.0f);
    EXPECT_EQ(form.Animation.SpeedY, 0.1f);
    // the keys of the dialog still work: Return presses OK, Escape closes with OK
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    form.show();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// ---- The cube's pictures ----

TEST(CubePictures, SixDistinctPicturesThatShowTheirOrientation)
{
    QList<QRgb> centres;
    for (int face = 0; face < CubeFaceCount; ++face) {
        SCOPED_TRACE(CubeFaceFileName(TCubeFace(face)));
        const QImage picture = DrawCubeFacePicture(TCubeFace(face));
        ASSERT_EQ(picture.size(), QSize(256, 256));
        const QRgb centre = picture.pixel(128, 128);
        EXPECT_EQ(centre, CubeFaceColour(TCubeFace(face)).rgb());
        EXPECT_FALSE(centres.contains(centre));
        centres << centre;
        // neither upside down nor mirrored does it look the same
        EXPECT_NE(picture, picture.mirrored(false, true));
        EXPECT_NE(picture, picture.mirrored(true, false));
    }
}

// ---- The actions ----

class ToolActionsFixture : public ::testing::Test {
protected:
    QTemporaryDir home;
    std::unique_ptr<TCarvelin> window;
    void SetUp() override
    {
            window = std::make_unique<TCarvelin>();
        window->ConstructShell(ShellEnvironmentIn(home));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Triggers the action; while its window is open, looks at it and leaves it to the main window
    // (the refresh follows the deactivation), then closes it with OK.
    QWidget* OpenAndLook(TActionId id, const std::function<void(QDialog*)>& look)
    {
        QWidget* seen = nullptr;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            seen = dialog;
            if (!dialog)
                return;
            look(dialog);
            dialog->accept();
        });
        window->Action(id)->trigger();
        return seen;
    }
};

TEST_F(ToolActionsFixture, ActionsOpenTheirWindowsModallyAndTheDeactivationRefreshes)
{
    // the first start wrote the cube's pictures, readable JPEG files
    for (int face = 0; face < CubeFaceCount; ++face)
        EXPECT_FALSE(QImage(window->BitmapsDir + "Info/Cube/" + CubeFaceFileName(TCubeFace(face)), "JPG").isNull())
            << CubeFaceFileName(TCubeFace(face));

    window->UpdateActionStates(true);
    EXPECT_TRUE(window->Action(TActionId::Info)->isEnabled());
    EXPECT_TRUE(window->Action(TActionId::ScreenCalculator)->isEnabled());
    for (TActionId id : {TActionId::Info, TActionId::ScreenCalculator}) {
        SCOPED_TRACE(ActionName(id));
        bool modal = false, refreshed = false;
        QWidget* seen = OpenAndLook(id, [&](QDialog* dialog) {
            modal = dialog->isModal() && dialog->isVisible();
            QApplication::setActiveWindow(dialog);
            QCoreApplication::processEvents();
            // a state that only a refresh shows: the exit action is disabled while the remote
            // control is open
            window->RemoteControlOpen = true;
            QApplication::setActiveWindow(window.get());
            QCoreApplication::processEvents();
            refreshed = !window->Action(TActionId::FileExit)->isEnabled();
            window->RemoteControlOpen = false;
        });
        EXPECT_TRUE(modal);
        EXPECT_TRUE(refreshed);
        if (id == TActionId::Info)
            EXPECT_EQ(seen, window->FormInfo.get());
        else
            EXPECT_EQ(seen, window->FormScreenCalculator.get());
        window->UpdateActionStates(true);
    }
}

TEST_F(ToolActionsFixture, CalculatorKeepsModeAndNumbersToTheNextOpening)
{
    OpenAndLook(TActionId::ScreenCalculator, [](QDialog* dialog) {
        auto* form = static_cast<TFormScreenCalculator*>(dialog);
        form->EditFocalLength->setText("150");
        form->RadioButtonScreenSize->click();
    });
    QString texts;
    bool screenSize = false;
    OpenAndLook(TActionId::ScreenCalculator, [&](QDialog* dialog) {
        auto* form = static_cast<TFormScreenCalculator*>(dialog);
        texts = form->EditFocalLength->text() + " / " + form->EditScreenSize->text() + " / " +
                form->EditDistance->text();
        screenSize = form->ComputeScreenSize() && form->RadioButtonScreenSize->isChecked();
    });
    EXPECT_TRUE(screenSize);
    EXPECT_EQ(texts, "150 / 1,05 / 4,50");  // 4.5 x 35 / 150
}

} // namespace
