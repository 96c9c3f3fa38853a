// Windows of the Help and Dia-Show menus at the font sizes 8 and 16 chosen in the settings, opened
// as the user opens them over the main window that fills its screen's work area: "Programm-Info"
// and the show information ("Dia-Show-Info", the long-message window). Every text shows whole
// (CutControls), each window lies in the work area and its buttons take their clicks. ctest runs these on a laptop's 1366 x 768, on 1920 x 1080 and on 2880 x 1800
// (app_ui_window_texts_*); on a smaller screen they are skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "common/FakeGammaRamp.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/Settle.h"
#include "common/ui/ShellHome.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TWindowTexts : ::testing::TestWithParam<int> {
    QTemporaryDir home;
    TFakeGammaDisplay display;
    TUrlOpener previousOpener;
    std::unique_ptr<TCarvelin> window;
    QRect Area;

    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || screen->geometry().width() < 1366 || screen->geometry().height() < 768)
            GTEST_SKIP() << "needs a screen of 1366 x 768 or more (ctest app_ui_window_texts_*)";
        Area = screen->availableGeometry();
        previousOpener = SetUrlOpener([](const QUrl&) { return true; });
        TCarvelin::TShellEnvironment env = ShellEnvironmentIn(home);
        env.GammaRampSource = display.Factory();
        env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
        window = std::make_unique<TCarvelin>();
        window->ConstructShell(env);
        window->MenuUseBalloonTips->setChecked(false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // As the settings dialog's OK gives the new size to every window.
        window->DefaultValues.FontSizeCVN = GetParam();
        ApplyFontSizeToAllWindows();
        Settle();
    }
    void TearDown() override
    {
        if (!window)
            return;
        window.reset();
        RestoreApplicationFont();
        SetUrlOpener(previousOpener);
    }

    // Runs the action; while its modal window is open, looks at it, then closes it with the
    // button given by its name, clicked at its centre as the user clicks it.
    void OpenAndLook(TActionId id, const char* closeButton, const std::function<void(QDialog*)>& look)
    {
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            looked = true;
            look(dialog);
            auto* button = dialog->findChild<QPushButton*>(QLatin1String(closeButton));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            if (dialog->isVisible()) {
                ADD_FAILURE() << closeButton << " did not close the window";
                dialog->reject();
            }
        });
        window->Action(id)->setEnabled(true);
        window->Action(id)->trigger();
        EXPECT_TRUE(looked);
    }

    // Every text of the window whole, the window in the work area, each of the buttons named
    // reached at its centre.
    void ExpectWhole(QWidget* form, std::initializer_list<QPushButton*> buttons)
    {
        SCOPED_TRACE(form->objectName().toStdString());
        QApplication::processEvents();
        EXPECT_EQ(CutControls(form).join(u'\n').toStdString(), "");
        EXPECT_LE(form->frameGeometry().width(), Area.width());
        EXPECT_LE(form->frameGeometry().height(), Area.height());
        EXPECT_TRUE(Area.contains(form->frameGeometry())) << form->frameGeometry().x() << ","
                                                          << form->frameGeometry().y();
        for (QPushButton* button : buttons) {
            const QPoint centre = button->mapTo(form, button->rect().center());
            EXPECT_TRUE(form->rect().contains(centre)) << button->text().toStdString();
            EXPECT_EQ(form->childAt(centre), button) << button->text().toStdString();
        }
    }
};

TEST_P(TWindowTexts, ProgramInfoShowsWholeWithItsButtonInReach)
{
    OpenAndLook(TActionId::Info, "ButtonOK", [&](QDialog* dialog) {
        auto* info = qobject_cast<TFormInfo*>(dialog);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->font().pointSize(), GetParam());
        ExpectWhole(info, {info->ButtonOK});
        // The cube keeps a panel to turn in.
        EXPECT_GE(info->PanelCube->height(), 150);
    });
}

TEST_P(TWindowTexts, ShowInformationShowsWholeAndCloses)
{
    TShowTables& t = window->Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
    window->Session->State.SetDocumentOpen(true);
    window->UpdateActionStates(true);
    OpenAndLook(TActionId::SlideShowInfo, "ButtonClose", [&](QDialog* dialog) {
        auto* message = qobject_cast<TFormLongMessage*>(dialog);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->windowTitle(), "Information: Dia-Show-Info");
        EXPECT_EQ(message->ButtonClose->text(), QString::fromUtf8("&Schließen"));
        ExpectWhole(message, {message->ButtonPrint, message->ButtonClose});
        // The caption keeps the style's margins on both sides: it does not touch the frame.
        EXPECT_GE(message->ButtonClose->width(), message->ButtonClose->sizeHint().width());
    });
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TWindowTexts, ::testing::Values(8, 16));

} // namespace
