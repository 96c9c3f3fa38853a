// Whose window a dialog is (DialogParent): the active modal window, else the active window but
// never one that only tells the user to wait, else the window he acted in last, else the main
// window; every modal window opens as that window's transient. The wait window and the splash
// screen step aside while a question stands and come back as they were, the wait window with
// its text and progress, the splash with its hourglass; one closed meanwhile stays closed.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormSplashScreen.h"
#include "app/ui/FormWait.h"
#include "common/DialogScript.h"
#include "common/ui/ShowMessageBox.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhenShown.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TDialogParent : ::testing::Test {
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& window = shell.Window;

    void SetUp() override
    {
        ASSERT_TRUE(shell.Start([](TCarvelin& w) { w.DefaultValues.ShowNews = false; }));
        window->MenuUseBalloonTips->setChecked(false);
    }
    void TearDown() override { shell.Stop(); }

    // A window of the program that stays open beside the main window (as the remote control).
    std::unique_ptr<QDialog> OpenBeside(const char* title, Qt::WindowFlags extra = {})
    {
        auto w = std::make_unique<QDialog>(nullptr, Qt::Dialog | extra);
        w->setWindowTitle(QString::fromUtf8(title));
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // The window a modal dialog opened now belongs to, as the window system is told.
    QString OwnerOfAModalDialog()
    {
        QDialog dialog(window.get());
        dialog.setWindowTitle(QStringLiteral("Frage"));
        QString owner;
        WhenShown([&] {
            QWindow* parent = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
            owner = parent ? parent->title() : QStringLiteral("(none)");
            dialog.reject();
        });
        dialog.exec();
        return owner;
    }
};

TEST_F(TDialogParent, IsTheWindowTheUserActedInNeverOneThatTellsHimToWait)
{
    // The main window, active alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(DialogParent(), window.get());
    EXPECT_EQ(OwnerOfAModalDialog(), window->windowTitle());

    // A stay-on-top window the user works in: a question from it is its own.
    const auto remote = OpenBeside("Fernbedienung", Qt::WindowStaysOnTopHint);
    EXPECT_EQ(DialogParent(), remote.get());
    EXPECT_EQ(OwnerOfAModalDialog(), "Fernbedienung");

    // The wait window, shown and active, is no owner: the window before it is.
    if (!FormWait)
        new TFormWait(window.get());
    FormWait->show();
    FormWait->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormWait));
    EXPECT_EQ(DialogParent(), remote.get());
    FormWait->close();

    // A modal dialog standing: a question asked now belongs to it.
    QDialog settings(window.get());
    settings.setWindowTitle(QStringLiteral("Voreinstellungen"));
    QWidget* parentInside = nullptr;
    QString ownerInside;
    WhenShown([&] {
        parentInside = DialogParent();
        ownerInside = OwnerOfAModalDialog();
        settings.reject();
    });
    settings.exec();
    EXPECT_EQ(parentInside, &settings);
    EXPECT_EQ(ownerInside, "Voreinstellungen");

    // No window active (the activation on its way from a closed window to the next): the one
    // the user acted in last that still stands; once it is closed, the main window.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(DialogParent(), remote.get());
    remote->close();
    EXPECT_EQ(DialogParent(), window.get());
}

TEST_F(TDialogParent, QuestionsFloatAboveTheStayOnTopWindows)
{
    // Messages and the program's dialogs made on demand are made as questions.
    bool onTop = false;
    WhenShown([&] {
        QWidget* box = QApplication::activeModalWidget();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->close();
    });
    ShowMessageBox(QStringLiteral("Fehler"));
    EXPECT_TRUE(onTop);
    QWidget dialog;
    MakeQuestion(dialog);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(TDialogParent, TheWaitWindowStepsAsideForAQuestionAndComesBackAsItWas)
{
    if (!FormWait)
        new TFormWait(window.get());
    FormWait->show();
    FormWait->ShowProgress(3, 4, QStringLiteral("Speichere Dia-Show ..."));
    bool hiddenWhileAsked = false;
    WhenShown([&] {
        hiddenWhileAsked = !FormWait->isVisible();
        QApplication::activeModalWidget()->close();
    });
    ShowMessageBox(QStringLiteral("Die Datei kann nicht geschrieben werden!"));
    EXPECT_TRUE(hiddenWhileAsked);
    ASSERT_TRUE(FormWait->isVisible());
    EXPECT_EQ(FormWait->LabelWait->text(), "Speichere Dia-Show ...");
    EXPECT_EQ(FormWait->ProgressBar->value(), 75);

    // One question after the other (a message from a message): back only after the last.
    bool hiddenInTheSecond = false;
    WhenShown([&] {
        WhenShown([&] {
            hiddenInTheSecond = !FormWait->isVisible();
            QApplication::activeModalWidget()->close();
        });
        ShowMessageBox(QStringLiteral("Zweite Frage"));
        QApplication::activeModalWidget()->close();
    });
    ShowMessageBox(QStringLiteral("Erste Frage"));
    EXPECT_TRUE(hiddenInTheSecond);
    EXPECT_TRUE(FormWait->isVisible());

    // Closed by its caller while a question stood: it stays closed.
    WhenShown([&] {
        FormWait->close();
        QApplication::activeModalWidget()->close();
    });
    ShowMessageBox(QStringLiteral("Fehler"));
    EXPECT_FALSE(FormWait->isVisible());
    // Shown afresh later, it starts afresh.
    FormWait->show();
    EXPECT_EQ(FormWait->LabelWait->text(), "Bitte warten ...");
    EXPECT_EQ(FormWait->ProgressBar->value(), 0);
    FormWait->close();
}

TEST_F(TDialogParent, TheSplashStepsAsideWithItsHourglass)
{
    TFormSplashScreen splash;
    FormSplashScreen = &splash;
    splash.show();
    splash.SetStatusText(QStringLiteral("Status: Lade Dia-Show ..."));
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    bool splashHidden = false, hourglass = true;
    WhenShown([&] {
        splashHidden = !splash.isVisible();
        hourglass = QApplication::overrideCursor() != nullptr;
        QApplication::activeModalWidget()->close();
    });
    ShowMessageBox(QStringLiteral("Der Timeline-Check wird aufgrund fehlender\nBild- und/oder Audio-Dateien annuliert!"));
    EXPECT_TRUE(splashHidden);
    EXPECT_FALSE(hourglass);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.StatusPanel->text(), "Status: Lade Dia-Show ...");
    ASSERT_TRUE(QApplication::overrideCursor());
    splash.hide();
    EXPECT_FALSE(QApplication::overrideCursor());
    FormSplashScreen = nullptr;
}

} // namespace
