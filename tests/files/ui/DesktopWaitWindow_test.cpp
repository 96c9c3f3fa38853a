// On a desktop (X11 with a window manager: tests/desktop-run) the wait window of the file tool's
// archiving is the user's to work with while the tool stands modal: "Abbrechen" answers a click
// given at the X server (a modal window lets clicks reach only its own windows), and the bar the
// screen shows moves while one long file is packed. ctest runs these as
// files_ui_wait_window_desktop_* (openbox) and files_ui_wait_window_icewm_*; elsewhere they are
// skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormWait.h"
#include "common/DialogScript.h"
#include "common/ui/Desktop.h"
#include "common/ui/ServerInput.h"
#include "common/ui/WindowManagerSync.h"
#include "files/ShowFilesFixture.h"
#include "files/ui/FormFileInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TDesktopWaitWindow : ::testing::Test {
    QTemporaryDir root;
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    std::unique_ptr<TCarvelin> W;
    TFormFileInfo* Form = nullptr;
    QString Shows = root.filePath("DiaShows") + u'/';
    QString Archive = root.filePath("Archiv") + u'/';
    QMetaObject::Connection Watch;

    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        QDir().mkpath(Shows);
        QDir().mkpath(Archive);
        QDir().mkpath(root.filePath("xdg"));
        qputenv("XDG_DATA_HOME", root.filePath("xdg").toLocal8Bit());
        W = std::make_unique<TCarvelin>();
        W->SlideShowsDir = Shows;
        W->ArchiveDir = Archive;
        Form = W->FormFileInfo.get();
        Form->Tool.Now = [] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 59)); };
        if (!FormWait)
            new TFormWait(W.get());
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    }
    void TearDown() override
    {
        QObject::disconnect(Watch);
        if (oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    }

    // The user archives every show file: the tool opens modally, "Selektierte Dateien
    // archivieren" is pressed, the tool is closed afterwards. `atProgress` sees each value the
    // wait window's bar takes meanwhile.
    void ArchiveAll(const std::function<void(int)>& atProgress)
    {
        Watch = QObject::connect(FormWait->ProgressBar, &QProgressBar::valueChanged, atProgress);
        Form->Tool.PrepareSearch(TFileTool::ArchiveShows, W->SlideShowsDir, QStringLiteral("*.cvl"));
        QTimer::singleShot(0, Form, [this] {
            Form->ButtonDoWithSelectedFiles->click();
            Form->ButtonClose->click();
        });
        Form->ShowModal();
        QObject::disconnect(Watch);
    }

    // The wait window as the window manager shows it: mapped, placed and drawn.
    static bool WaitWindowOnScreen()
    {
        return QTest::qWaitForWindowExposed(FormWait) && SyncWithWindowManager();
    }

    // What the screen shows of a widget, read from the X server.
    static QImage OnScreen(const QWidget* widget)
    {
        const QPoint at = widget->mapToGlobal(QPoint(0, 0));
        return widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
    }
};

// How far the bar of the picture is filled: the part of its middle row, from the left, whose
// pixels differ from its empty right end.
double FilledPart(const QImage& bar)
{
    if (bar.width() < 10)
        return 0;
    const int y = bar.height() / 2;
    const QColor empty = bar.pixelColor(bar.width() - 4, y);
    int filled = 0;
    for (int x = 3; x < bar.width() - 3; ++x) {
        const QColor c = bar.pixelColor(x, y);
        if (std::abs(c.red() - empty.red()) + std::abs(c.green() - empty.green()) + std::abs(c.blue() - empty.blue()) > 60)
            filled = x;
    }
    return double(filled) / bar.width();
}

} // namespace

// The click on "Abbrechen" goes through the X server while the file tool stands modal: the
// archiving stops, the warning is told once, no archive is left, the wait window goes.
TEST_F(TDesktopWaitWindow, ItsCancelAnswersAClickWhileTheFileToolArchives)
{
    for (int i = 0; i < 4; ++i)
        WriteBytes(Shows + QStringLiteral("Show%1.cvl").arg(i), PatternBytes(300000));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Der Archiviervorgang wurde abgebrochen!");
    bool clicked = false, answered = false;
    QStringList notInFront;
    QString fault;
    // At the first step of the pack, which waits meanwhile, the user clicks.
    ArchiveAll([&](int value) {
        if (value <= 0 || clicked)
            return;
        clicked = true;
        if (!WaitWindowOnScreen() || !FormWait->ButtonCancel->isVisible()) {
            fault = QStringLiteral("the wait window or its Cancel is not on the screen");
            return;
        }
        // In front of the tool it works for, its Cancel uncovered.
        notInFront = WaitInFront(FormWait);
        QPushButton* cancel = FormWait->ButtonCancel;
        if (!serverinput::ClickAtServer(cancel->mapToGlobal(cancel->rect().center()))) {
            fault = QStringLiteral("no click at the X server");
            return;
        }
        answered = QTest::qWaitFor([&] { return !dialogs.Shown().empty(); });
    });
    ASSERT_TRUE(clicked) << "the pack took no step";
    ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_TRUE(notInFront.isEmpty()) << notInFront.join(u'\n').toStdString();
    EXPECT_TRUE(answered) << "the click on \"Abbrechen\" did nothing";
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(Form->Tool.LastPack.Ok);
    EXPECT_EQ(QDir(Archive).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(FormWait->isVisible());
}

// One long file that deflates to almost nothing (as a large uncompressed picture does): while it
// is packed, the bar the screen shows grows, and the window shows its text. The screen is read
// without letting the program's events run, so what it shows is what the pack's own progress
// painted.
TEST_F(TDesktopWaitWindow, ItsBarMovesOnTheScreenWhileOneLongFileIsPacked)
{
    WriteBytes(Shows + QStringLiteral("Lang.cvl"), QByteArray(24 << 20, 'x'));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Archivierung der *.cvl-Dateien war erfolgreich!");
    int first = -1, valueA = -1, valueB = -1;
    bool onScreen = false;
    QImage barA, barB, window;
    ArchiveAll([&](int value) {
        if (value <= 0 || value >= 100)
            return;
        if (first < 0) {
            // Once placed and drawn, the window is left to the pack.
            onScreen = WaitWindowOnScreen();
            first = value;
        } else if (valueA < 0 && value >= first + 20) {
            valueA = value;
            barA = OnScreen(FormWait->ProgressBar);
        } else if (valueB < 0 && value >= first + 40) {
            valueB = value;
            barB = OnScreen(FormWait->ProgressBar);
            window = OnScreen(FormWait);
        }
    });
    ASSERT_TRUE(onScreen) << "the wait window did not come on the screen";
    ASSERT_LT(first, 50) << "the bar stood still until the file was packed";
    ASSERT_GE(valueB, 0) << "the bar moved from " << first << " in steps too large: A " << valueA;
    EXPECT_TRUE(Form->Tool.LastPack.Ok);
    const double a = FilledPart(barA), b = FilledPart(barB);
    EXPECT_GT(a, 0.05) << "at " << valueA << " %";
    EXPECT_GT(b, a + 0.1) << "at " << valueA << " % and " << valueB << " %";
    EXPECT_LE(b, valueB / 100.0 + 0.05);
    // The label's text stands in the window: dark pixels on its light ground.
    const QRect label(FormWait->LabelWait->mapTo(FormWait, QPoint(0, 0)), FormWait->LabelWait->size());
    int dark = 0;
    for (int y = label.top(); y <= label.bottom() && y < window.height(); ++y)
        for (int x = label.left(); x <= label.right() && x < window.width(); ++x)
            dark += qGray(window.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << "the window shows no text";
    EXPECT_EQ(FormWait->LabelWait->text(), QStringLiteral("Packe Dateien ..."));
}
