// On a desktop (X11 with a window manager: tests/desktop-run) the questions of the show files
// stand in front of every window of the program: a show named on the command line whose media
// are missing tells "Der Timeline-Check wird ... annuliert!" before the splash screen, which
// steps aside meanwhile; a failed "Speichern" tells why before the wait window, which steps
// aside too; "Dia-Show zerlegen" opens its save dialog before it, and the save dialog's
// question before overwriting a file before both; and the start's question about the recording
// in an ended program's untitled show, and the information after "Ja", stand before the splash. At the font sizes 8 and 16; ctest runs these
// on the desktops of 1366 x 768, 1280 x 1024 and 1920 x 1080 (files_ui_desktop_questions_*);
// elsewhere they are skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormSplashScreen.h"
#include "app/ui/FormWait.h"
#include "common/DialogScript.h"
#include "common/FullDisk.h"
#include "common/ui/Desktop.h"
#include "common/ui/HideCounter.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhenShown.h"
#include "files/ShowDocumentFixture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/FormSplitSlideShow.h"
#include "files/ui/SplitJoinActions.h"
#include "files/UntitledFolder.h"
#include "files/UntitledLeftovers.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct TDesktopFileQuestions : ::testing::TestWithParam<int> {
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& window = shell.Window;
    ScriptedDialogs Dialogs;
    QStringList Faults;
    // Each message as it stands: in front, and no window that steps aside for it in sight.
    std::function<void(QWidget*)> OnMessage;

    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        ShowMessagesAsBoxes(Dialogs, [this](QWidget* box) {
            Check(box, "message");
            for (QWidget* waiting : {static_cast<QWidget*>(FormWait), static_cast<QWidget*>(FormSplashScreen)})
                if (waiting && waiting->isVisible())
                    Faults << QStringLiteral("message: ") + desktop::NameOf(waiting) + QStringLiteral(" in sight");
            if (OnMessage)
                OnMessage(box);
        });
    }
    void TearDown() override
    {
        delete Splash.data();
        FormSplashScreen = nullptr;
        shell.Stop();
    }
    // The splash as the program's main makes it before the main window (on the heap: the start's
    // end deletes it a second later), shown.
    QPointer<TFormSplashScreen> Splash;
    void ShowSplash()
    {
        Splash = new TFormSplashScreen;
        FormSplashScreen = Splash;
        Splash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Splash));
    }
    // The main window; a show opened later comes without its description (the start's own
    // opening shows it, as the program's options say).
    bool Start(const std::function<void(TCarvelin&)>& beforeShow = {})
    {
        const bool started = shell.Start([&](TCarvelin& w) {
            w.DefaultValues.ShowNews = false;
            w.DefaultValues.ShowSchedule = false;
            if (!beforeShow)
                w.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
            if (beforeShow)
                beforeShow(w);
        });
        if (started) {
            window->MenuUseBalloonTips->setChecked(false);
            shell.FontSize(GetParam());
        }
        return started;
    }
    void Check(QWidget* w, const char* name)
    {
        for (const QString& fault : StackingFaults(w))
            Faults << QString::fromUtf8(name) + QStringLiteral(": ") + fault;
    }
};

TEST_P(TDesktopFileQuestions, AShowWithMissingMediaTellsItBeforeTheSplash)
{
    if (IsSkipped())
        return;
    // A checked show whose step 2 names audio that exists nowhere.
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2 -"));
    {
        maker.State.SetDocumentFileName(alps);
        ASSERT_TRUE(maker.Doc.FileOpenExecute());
        maker.Show.Set(2, QStringLiteral("AudioAliasName"), QStringLiteral("z.mp3"));
        maker.Show.Set(2, QStringLiteral("AudioFileName"), QString(maker.Root + "nowhere/z.mp3"));
        maker.State.SetDocumentModified(true);
        Dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        maker.Doc.FileCloseExecute();
    }
    // The program starts as its main does: the splash first, then the main window with the show
    // of the command line.
    ASSERT_NO_FATAL_FAILURE(ShowSplash());
    const QPointer<TFormSplashScreen> splash = Splash;
    bool splashAsideMeanwhile = false;
    OnMessage = [&](QWidget*) { splashAsideMeanwhile = !splash || !splash->isVisible(); };
    Dialogs.Answer(mrOk, QStringLiteral("annuliert"));
    // The windows the opening shows (the show's description), each looked at and closed as it
    // comes; the messages are the script's.
    QStringList seen;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal) || seen.contains(modal->objectName()))
            return;
        seen << modal->objectName();
        Check(modal, modal->objectName().toUtf8().constData());
        if (splash && splash->isVisible())
            Faults << modal->objectName() + QStringLiteral(": the splash in sight");
        modal->close();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    reader.start(5);
    ASSERT_TRUE(Start([&](TCarvelin& w) { w.Session->State.SetDocumentFileName(alps); }));
    reader.stop();
    EXPECT_TRUE(seen.contains(QStringLiteral("FormSlideShowDescription"))) << seen.join(u' ').toStdString();
    EXPECT_TRUE(splashAsideMeanwhile);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
    // Back as it was, until the start is through.
    EXPECT_TRUE(!splash || splash->isVisible());
}

TEST_P(TDesktopFileQuestions, AFailedSaveTellsWhyBeforeTheWaitWindow)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Start());
    TDocumentFixture folders;
    const QString alps = folders.MakeArchive(QStringLiteral("Alps.cvl"));
    window->Session->State.SetDocumentFileName(alps);
    window->DocumentActions->FileOpenExecute();
    ASSERT_TRUE(window->Session->State.DocumentOpen());
    window->Session->ShowTables.SetSlideField("SlideComment", true, QStringLiteral("neu"), TSlidePos(1, 1));
    window->Session->State.SetDocumentModified(true);
    // The disk is full from its first write on.
    TFullDisk disk(folders.Root + QStringLiteral("DiaShows"), 1);
    // "Speichere Datei ..." was up when the writing failed: it went aside for the messages.
    if (!FormWait)
        new TFormWait(window.get());
    HideCounter hides;
    FormWait->installEventFilter(&hides);
    bool waitShownBefore = false;
    int asideBefore = -1;
    OnMessage = [&](QWidget*) {
        waitShownBefore = waitShownBefore || !FormWait->isHidden();
        if (asideBefore < 0)
            asideBefore = hides.Hides;
    };
    Dialogs.Answer(mrOk);
    Dialogs.Answer(mrOk, QStringLiteral("Die Daten konnten nicht gespeichert werden!"));
    window->Action(TActionId::FileSave)->trigger();
    FormWait->removeEventFilter(&hides);
    EXPECT_TRUE(disk.Refused());
    EXPECT_EQ(asideBefore, 1);
    EXPECT_FALSE(waitShownBefore);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

TEST_P(TDesktopFileQuestions, TheSplitsSaveDialogAndItsOverwriteQuestionStandBeforeIt)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Start());
    TShowBuilder(window->Session->ShowTables).Build(QStringLiteral("mags: 6 6; steps: 1/1 2/1"));
    window->Session->State.SetDocumentOpen(true);
    window->UpdateActionStates(true);
    TFormSplitSlideShow& split = window->SplitJoinActions->FormSplitSlideShow();
    bool saveDialogSeen = false;
    Dialogs.Answer(mrNo, QStringLiteral("Teil 1.cvl"));
    WhenShownAsModal(&split, [&] {
        Check(&split, "Dia-Show zerlegen");
        WhenShown([&] {
            auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!save) {
                ADD_FAILURE() << "no save dialog";
                QApplication::activeModalWidget()->close();
                return;
            }
            saveDialogSeen = true;
            Check(save, "Datei speichern");
            // A name that a file holds already, typed: the question before overwriting, answered No.
            WriteBytes(save->directory().filePath(QStringLiteral("Teil 1.cvl")), "a show");
            auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(name);
            if (name) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Teil 1.cvl"));
                QTest::keyClick(name, Qt::Key_Return);
            }
            Check(save, "Datei speichern after the question");
            QTest::keyClick(save, Qt::Key_Escape);
        });
        QTest::mouseClick(split.ButtonFileName_1, Qt::LeftButton);
        QTest::mouseClick(split.ButtonCancel, Qt::LeftButton);
    });
    window->Action(TActionId::FileSlideShowSplit)->trigger();
    EXPECT_TRUE(saveDialogSeen);
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

TEST_P(TDesktopFileQuestions, TheStartsQuestionAboutAnEndedProgramsRecordingStandsBeforeTheSplash)
{
    if (IsSkipped())
        return;
    // The program starts as its main does, the splash first; an ended program left its untitled
    // show with a recording in the journal.
    ASSERT_NO_FATAL_FAILURE(ShowSplash());
    const QPointer<TFormSplashScreen> splash = Splash;
    int asideMeanwhile = 0;
    OnMessage = [&](QWidget*) { asideMeanwhile += !splash || !splash->isVisible() ? 1 : 0; };
    Dialogs.Answer(mrYes, TUntitledLeftovers::KeepQuestionText);
    Dialogs.Answer(mrOk, TUntitledLeftovers::KeptText);
    QString ended, kept;
    ASSERT_TRUE(Start([&](TCarvelin& w) {
        ended = w.JournalDir + QStringLiteral("NewFile-01700000000000-000001-1");
        WriteBytes(ended + u'/' + TUntitledFolder::LockFileName, "");
        WriteBytes(ended + u'/' + TUntitledFolder::DocumentName, "der Container");
        WriteBytes(ended + QStringLiteral("/NewFile/Audio/Kommentar 1.ogg"), "OggS die einzige Aufnahme");
        kept = w.AudioRecorderDir;
    }));
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(asideMeanwhile, 2);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_EQ(QDir(kept).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_TRUE(!splash || splash->isVisible());
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDesktopFileQuestions, ::testing::Values(8, 16));

} // namespace
