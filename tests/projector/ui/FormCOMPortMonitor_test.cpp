// The serial monitor window: placed at the top right with the header, the save button, the
// question when it closes with unsaved lines, writing as lines arrive, and lines from another
// thread shown whole and in order.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "projector/ui/FormCOMPortMonitor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Drives the serial monitor window with hand-written lines and compares three places they can end
// up: the text shown, the log behind it and the file in a temporary journal directory. Lines enter
// through WriteStringToCOMPortMonitorWindow, and the event loop has to run before the window's
// text is read. The save button serves as the sign of unsaved lines, which also decide whether
// closing asks. Teardown empties the log before it hides the window, so no question is left
// waiting.
struct TMonitorWindow : ::testing::Test {
    // Declared before the main window and so destroyed after it: the directory outlasts anything
    // that may still write there.
    QTemporaryDir journal;
    TCarvelin W;
    TFormCOMPortMonitor* Form = nullptr;

    void SetUp() override
    {
        // The slash is added because the temporary directory's path comes without one.
        W.JournalDir = journal.path() + u'/';
        Form = W.FormCOMPortMonitor.get();
    }
    void TearDown() override
    {
        Form->Log.Clear(); // nothing left to ask about
        Form->hide();
    }
    QStringList LogFiles() const { return QDir(journal.path()).entryList({"COMPortMonitoring-*.txt"}, QDir::Files); }
    QString Shown() const { return Form->RichEditMonitor->toPlainText(); }
    void Write(const QString& text)
    {
        Form->WriteStringToCOMPortMonitorWindow(text);
        // Lets whatever the write queued for the window run before a test looks at the result.
        QApplication::processEvents();
    }
};

TEST_F(TMonitorWindow, ShowsAtTheTopRightWithTheHeader)
{
    // Five different numbers, set before the showing, prove the order in which the header lists
    // the timeouts.
    W.DefaultValues.ReadIntervalTimeout = 1;
    W.DefaultValues.ReadTotalTimeoutMultiplier = 2;
    W.DefaultValues.ReadTotalTimeoutConstant = 3;
    W.DefaultValues.WriteTotalTimeoutMultiplier = 4;
    W.DefaultValues.WriteTotalTimeoutConstant = 5;
    Form->show();
    // The frame's size and place are reliable only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Form->frameGeometry().right(), screen.right());
    EXPECT_EQ(Form->frameGeometry().top(), screen.top());
    EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Monitor für den seriellen Port"));
    EXPECT_TRUE(Shown().startsWith("Projektor-Typ: Rolleivision Twin MSCxxxP\n\nCOM-Timeout-Werte: 1, 2, 3, 4, 5\n\nStart-Zeit: "))
        << Shown().toStdString();
    // The header alone does not count as unsaved.
    EXPECT_FALSE(Form->ButtonSave->isEnabled());
    EXPECT_FALSE(Form->CheckBoxWriteImmediately->isChecked());

    Write(" >> BV");
    const QStringList lines = Shown().split(u'\n');
    // The header takes up indexes 0 to 5, so the first logged line is lines[6].
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[6].startsWith("00001: 0")) << lines[6].toStdString();
    EXPECT_TRUE(lines[6].endsWith(" s >> BV"));
    // The edit shows no line break after its last line and uses LF, while the log ends each line
    // with CR LF. The text is copied first because replace changes the string it is called on.
    EXPECT_EQ(Shown() + "\n", QString(Form->Log.Text()).replace("\r\n", "\n"));
}

TEST_F(TMonitorWindow, SaveStaysDisabledAfterASaveUntilTheNextLine)
{
    Form->show();
    Write(" >> ST");
    EXPECT_TRUE(Form->ButtonSave->isEnabled());
    Form->ButtonSave->click();
    ASSERT_EQ(LogFiles().size(), 1);
    EXPECT_FALSE(Form->ButtonSave->isEnabled());
    QFile saved(journal.filePath(LogFiles().first()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), Form->Log.Text()); // as the monitor holds it, CR LF
    // Runs what is still queued, to show that no late event enables the button again.
    QApplication::processEvents();
    EXPECT_FALSE(Form->ButtonSave->isEnabled());
    Write(" << psReady");
    EXPECT_TRUE(Form->ButtonSave->isEnabled());
}

TEST_F(TMonitorWindow, ClosingWithUnsavedLinesAsksOnceAndNoDiscardsThem)
{
    Form->show();
    Write(" >> ST");
    Write(" << psReady");
    {
        // The block ends this script before the next close, which has to pass without a question.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, "Wollen Sie den Inhalt des Monitor-Fensters sichern?");
        Form->ButtonClose->click();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNo);
    }
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(LogFiles().isEmpty());
    EXPECT_TRUE(Form->Log.Text().isEmpty());
    // Nothing unsaved any more: showing and closing asks nothing.
    Form->show();
    EXPECT_FALSE(Shown().contains(">> ST"));
    Form->close();

    // Yes saves before the text goes.
    Form->show();
    Write(" >> AZ");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, "Wollen Sie den Inhalt des Monitor-Fensters sichern?");
    Form->close();
    EXPECT_EQ(LogFiles().size(), 1);
}

TEST_F(TMonitorWindow, WritingImmediatelyPutsEveryLineIntoTheFile)
{
    Form->show();
    // A click, not setChecked, so that the box reacts as it does to the user.
    Form->CheckBoxWriteImmediately->click();
    ASSERT_TRUE(Form->CheckBoxWriteImmediately->isChecked());
    // Ticking the box creates the file before any line has arrived.
    ASSERT_EQ(LogFiles().size(), 1);
    Write(" >> BV");
    Write(" << psReady");
    EXPECT_FALSE(Form->ButtonSave->isEnabled());
    QFile file(journal.filePath(LogFiles().first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Two line breaks for two lines: the header does not go into this file. It is read while the
    // box is still ticked, so each line must already have been written out.
    EXPECT_EQ(bytes.count('\n'), 2);
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.endsWith(" s << psReady\n"));
    // Off: the lines since count as unsaved again.
    Form->CheckBoxWriteImmediately->click();
    EXPECT_TRUE(Form->ButtonSave->isEnabled());
}

TEST_F(TMonitorWindow, AFileThatCannotBeWrittenIsReported)
{
    // The directory does not exist, so opening a file in it fails.
    W.JournalDir = journal.filePath("missing/");
    Form->show();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnte nicht geschrieben werden!");
    Form->CheckBoxWriteImmediately->click();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(Form->CheckBoxWriteImmediately->isChecked());
    // With the box unticked again this line tries no file, so the second message comes from the
    // save button alone.
    Write(" >> ST");
    dialogs.Answer(mrOk, "konnte nicht geschrieben werden!");
    Form->ButtonSave->click();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_TRUE(Form->ButtonSave->isEnabled()); // still unsaved
}

TEST_F(TMonitorWindow, LinesFromAnotherThreadArriveWholeAndInOrder)
{
    Form->show();
    constexpr int kLines = 3000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 1; i <= kLines; ++i)
            Form->WriteStringToCOMPortMonitorWindow(QStringLiteral(" >> BV %1").arg(i));
        done = true;
    });
    // Events are handled while the other thread writes, so that showing and writing overlap.
    while (!done)
        QApplication::processEvents();
    audio.join();
    // Shows the lines queued after the last round of the loop above.
    QApplication::processEvents();
    const QStringList lines = Shown().split(u'\n');
    ASSERT_EQ(lines.size(), 6 + kLines);
    for (int i = 1; i <= kLines; ++i) {
        const QString& line = lines[5 + i];
        ASSERT_TRUE(line.startsWith(QStringLiteral("%1: ").arg(i, 5, 10, QLatin1Char('0')))) << line.toStdString();
        ASSERT_TRUE(line.endsWith(QStringLiteral(" s >> BV %1").arg(i))) << line.toStdString();
    }
    EXPECT_EQ(Shown() + "\n", QString(Form->Log.Text()).replace("\r\n", "\n"));
}

} // namespace
