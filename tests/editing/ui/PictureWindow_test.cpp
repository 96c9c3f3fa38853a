// The picture window as its user meets it: it follows the three editors, corrects a slot's
// format from the slide editor only, shows the restored picture after an undo and closes with
// the show.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/TestPictures.h"
#include "editing/ui/FormShowPicture.h"
#include "editing/ui/SlidePictureActions.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct PictureWindow : ::testing::Test {
    TCarvelin window;
    TShowTables& T() { return window.Session->ShowTables; }
    TFormShowPicture& Form() { return *window.FormShowPicture; }

    void Open(const QString& show)
    {
        window.PrepareShowTables();
        TShowBuilder builder(T());
        builder.Build(show);
        window.Session->State.SetDocumentOpen(true);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void SetSlot(int m, int s, const char* field, const QVariant& v)
    {
        T().SetSlideField(QString::fromLatin1(field), true, v, TSlidePos(m, s));
    }
    // The centre colour of the window's image.
    QColor Centre()
    {
        const QImage image = Form().Image->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    int SlotFormat(int m, int s) { return int(T().GetSlideFormat(TSlidePos(m, s))); }
};

bool Dark(const QColor& c) { return c.red() + c.green() + c.blue() < 30; }

} // namespace

TEST_F(PictureWindow, FollowsTheEditorsAndCorrectsFromTheSlideEditorOnly)
{
    ScriptedDialogs none;
    Open("mags: 0 0; formats: 1/4=2; steps: 1/2 1/3 - 2/1");
    T().SetMagazineField(1, "MagNoArch", false, 0);
    T().SetMagazineField(2, "MagNoArch", false, 17);
    SetSlot(1, 2, "Picture", JpegBytes(240, 360, Qt::red));    // portrait on a "Querformat" slot
    SetSlot(1, 3, "Picture", JpegBytes(360, 240, Qt::blue));
    SetSlot(2, 1, "Picture", JpegBytes(240, 360, Qt::green));  // portrait, reached from the timeline only

    // Reached from the timeline editor: shown as it is, nothing corrected.
    window.GridEditors->DBGridTimelineEnter();
    window.FormShowPicture->SlideShowPictureExecute();
    ASSERT_TRUE(Form().isVisible());
    EXPECT_FALSE(window.Action(TActionId::SlideShowPicture)->isEnabled());
    T().GotoProgStep(4, true, false);
    EXPECT_EQ(Form().windowTitle(), "Timeline-Editor: Magazin 2 (17), Dia 1");
    EXPECT_EQ(Form().Image->size(), QSize(360, 240));
    EXPECT_EQ(SlotFormat(2, 1), 0);
    T().GotoProgStep(3, true, false);  // a null row: black
    EXPECT_TRUE(Dark(Centre()));
    T().GotoProgStep(2, true, false);
    EXPECT_EQ(Centre().blue() > 200, true);
    EXPECT_EQ(Form().windowTitle(), "Timeline-Editor: Magazin 1, Dia 3");

    // Reached from the slide editor: the slot and, through its rule, its steps turn portrait.
    window.GridEditors->DBGridSlideEnter();
    T().GotoMagazine(1, true, false);
    T().GotoSlide(true, false, TSlidePos(1, 2));
    EXPECT_EQ(SlotFormat(1, 2), 1);
    EXPECT_EQ(T().GetSlideFormatOfProgNo(1), 1);
    EXPECT_EQ(Form().Image->size(), QSize(240, 360));
    EXPECT_EQ(Form().windowTitle(), "Dia-Editor: Magazin 1, Dia 2");
    EXPECT_GT(Centre().red(), 200);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);  // the correction is an undo step
    // A slot without picture: black by its own format.
    T().GotoSlide(true, false, TSlidePos(1, 4));
    EXPECT_EQ(Form().Image->size(), QSize(240, 240));
    EXPECT_TRUE(Dark(Centre()));
    // A click in the timeline grid shows its step only once that editor is entered.
    window.GridEditors->DBGridEditorCellClick(egTimeline);
    EXPECT_EQ(Form().windowTitle(), "Dia-Editor: Magazin 1, Dia 4");

    // The magazine editor: a black landscape area.
    window.GridEditors->DBGridMagazineEnter();
    window.GridEditors->DBGridEditorCellClick(egMagazine);
    EXPECT_EQ(Form().windowTitle(), "Magazin-Editor");
    EXPECT_EQ(Form().Image->size(), QSize(360, 240));
    EXPECT_TRUE(Dark(Centre()));
    T().GotoMagazine(2, true, false);
    EXPECT_EQ(Form().windowTitle(), "Magazin-Editor");

    // Closing the show closes it; the action is there again.
    window.DocumentActions->CloseShowWindows();
    EXPECT_FALSE(Form().isVisible());
}

// Ctrl+1, Ctrl+2 and Ctrl+3 move the focus to another editor, and the picture window follows.
TEST_F(PictureWindow, FollowsTheEditorChosenWithCtrlAndADigit)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/2 1/3");
    T().SetMagazineField(1, "MagNoArch", false, 0);
    SetSlot(1, 2, "Picture", JpegBytes(360, 240, Qt::blue));
    TDbAltGrid* slides = window.GridEditors->EditorGrid(egSlide);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    slides->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GridEditors->SlideEditorActive; }));
    window.FormShowPicture->SlideShowPictureExecute();
    ASSERT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().windowTitle(), "Dia-Editor: Magazin 1, Dia 1");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == slides; }));

    const struct {
        Qt::Key key;
        TEditorGrid editor;
        const char* caption;
    } steps[] = {
        {Qt::Key_3, egTimeline, "Timeline-Editor: Magazin 1, Dia 2"},
        {Qt::Key_1, egMagazine, "Magazin-Editor"},
        {Qt::Key_2, egSlide, "Dia-Editor: Magazin 1, Dia 1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.caption);
        QTest::keyClick(QApplication::focusWidget(), step.key, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.GridEditors->EditorGrid(step.editor); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form().windowTitle() == QString::fromUtf8(step.caption); }))
            << Form().windowTitle().toStdString();
        if (step.editor == egTimeline) {
            EXPECT_GT(Centre().blue(), 200); // the step's slide has a blue picture
        }
    }
    Form().close();
}

TEST_F(PictureWindow, ShowsTheRestoredPictureAfterAnUndo)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1");
    SetSlot(1, 1, "Picture", JpegBytes(360, 240, Qt::blue));
    window.GridEditors->DBGridSlideEnter();
    T().GotoSlide(true, false, TSlidePos(1, 1));
    window.FormShowPicture->SlideShowPictureExecute();
    ASSERT_GT(Centre().blue(), 200);
    ASSERT_TRUE(window.SlidePictureActions->Pictures.RotateSlidePicture(true));
    EXPECT_EQ(Form().Image->size(), QSize(240, 360));
    window.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(Form().Image->size(), QSize(360, 240));
    EXPECT_GT(Centre().blue(), 200);
}

// The import's progress stands in the status bar while it runs and goes when it ends.
TEST_F(PictureWindow, TheImportProgressLeavesTheStatusBarWhenDone)
{
    Open("mags: 0; steps: 1/1");
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegBytes(ScenePicture(360, 240, 1)));
        files << file.fileName();
    }
    const QString before = window.StatusPanels[0]->text();
    window.GridEditors->DBGridSlideEnter();
    T().GotoSlide(true, false, TSlidePos(1, 1));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QStringLiteral("Bereits vorhandene Bild-Dateien werden ersetzt!"));
    dialogs.Answer(mrOk, QStringLiteral("Es wurden 2 Bild-Dateien importiert!"));
    QStringList seen;
    dialogs.OnShown([&](const TMessageDlgRequest&) { seen << window.StatusPanels[0]->text(); });
    ASSERT_EQ(window.SlidePictureActions->Pictures.LoadPictureFiles(files), 2);
    // The question came before the work, the count after it: neither saw the progress.
    EXPECT_EQ(seen, (QStringList{before, before}));
    EXPECT_EQ(window.StatusPanels[0]->text(), before);
}

// Near the top-left corner the window's place would lie off the screen: it stays on it.
TEST_F(PictureWindow, NeverLeavesTheScreen)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1");
    window.resize(500, 400);
    window.move(0, 0);
    QCoreApplication::processEvents();
    window.GridEditors->DBGridSlideEnter();
    window.FormShowPicture->SlideShowPictureExecute();
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = Form().frameGeometry();
    EXPECT_GE(frame.left(), screen.left());
    EXPECT_GE(frame.top(), screen.top());
}

// Undo takes a correction back for good: the window shows the restored slot as it is, and redo
// is still there.
TEST_F(PictureWindow, AnUndoneCorrectionStaysUndone)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1");
    SetSlot(1, 1, "Picture", JpegBytes(240, 360, Qt::red));
    window.GridEditors->DBGridSlideEnter();
    T().GotoSlide(true, false, TSlidePos(1, 2));
    window.FormShowPicture->SlideShowPictureExecute();
    T().GotoSlide(true, false, TSlidePos(1, 1));
    ASSERT_EQ(SlotFormat(1, 1), 1);
    TUndoList& undo = window.Session->UndoHistory;
    ASSERT_EQ(undo.UndoCount, 1);
    window.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(SlotFormat(1, 1), 0);
    EXPECT_EQ(T().GetSlideFormatOfProgNo(1), 0);
    EXPECT_EQ(undo.UndoPosition, 0);
    EXPECT_EQ(undo.UndoCount, 1);
    EXPECT_EQ(Form().Image->size(), QSize(360, 240));
    window.UndoActions->EditRedoExecute(nullptr);
    EXPECT_EQ(SlotFormat(1, 1), 1);
}
