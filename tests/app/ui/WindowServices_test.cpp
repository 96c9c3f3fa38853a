// The window services on real widgets: scaling, balloon tips, help, the wait window and the
// long-message window.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/OpenedUrls.h"
#include "files/ShowSession.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>
#include <set>

namespace {

// The main window with a show of 42 magazines and 17 steps; the go-to operations are recorded
// as the moves of the visible magazine and timeline tables.
class RecordingCarvelin : public TCarvelin {
public:
    // Each magazine adds " 0" and step n adds " 1/n", so the builder's text ends in "1/17". The
    // two AfterScroll handlers are assigned only after Build, so what the tables do while they are
    // filled is not recorded; Magazines and Steps start empty and hold only the moves a test
    // causes.
    RecordingCarvelin()
    {
        QString mags, steps;
        for (int m = 1; m <= 42; ++m)
            mags += " 0";
        for (int n = 1; n <= 17; ++n)
            steps += QString(" 1/%1").arg(n);
        TShowTables& t = Session->ShowTables;
        TShowBuilder(t).Build("mags:" + mags + "; steps:" + steps);
        t.MagazineHandlers.AfterScroll = [this, &t](TSQLMemTable&) { Magazines.push_back(t.GetCurrentMagNo(true)); };
        t.TimelineHandlers.AfterScroll = [this, &t](TSQLMemTable&) { Steps.push_back(t.GetCurrentProgNo(true)); };
        t.InstallHandlers();
        t.View.Set(&grids);
    }
    // The grids member is destroyed before the base class and its Session, so the view must be
    // unset here; otherwise the session's tables would keep a pointer to a dead object while the
    // base is torn down.
    ~RecordingCarvelin() override { Session->ShowTables.View.Unset(&grids); }
    std::vector<int> Magazines, Steps;

private:
    // The jumps move the visible tables without scrolling a grid.
    struct TNoScroll : TShowView {
        // ADD_FAILURE marks the test as failed but does not return, so a value is still needed; 0
        // reports a grid without visible rows.
        int VisibleRowCount(TSQLMemTable&) override
        {
            ADD_FAILURE() << "a jump scrolled the grid";
            return 0;
        }
    } grids;
};

// Notes the order in which balloons hide.
class HideOrder : public QObject {
public:
    std::vector<QObject*> hidden;
    // Returning false lets the event go on to the balloon, so watching does not change how it
    // hides.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            hidden.push_back(watched);
        return false;
    }
};

// Copies the list, which counts from 1 to High() inclusive, into a vector counted from 0:
// BalloonTips[1] becomes element 0. IsAllocated is asked before High in each pass, so a released
// list gives an empty vector. The result is a snapshot: a balloon closed later stays in it, and
// its pointer is good only until the deferred deletion has run.
std::vector<TBalloonWindow*> OpenBalloons(TCarvelin& main)
{
    std::vector<TBalloonWindow*> result;
    for (int i = 1; main.BalloonTips.IsAllocated() && i <= main.BalloonTips.High(); ++i)
        result.push_back(main.BalloonTips[i].Balloon);
    return result;
}

// The help pages of the source tree (the program finds them beside itself).
QString SourceHelpDir()
{
    return QDir::cleanPath(QStringLiteral(CARVELIN_SOURCE_DIR "/data/help"));
}

} // namespace

TEST(WindowSetup, ScalesMainWindowAndOthersOppositeWays)
{
    TCarvelin main;
    main.InitScreenFactors(1280, 1024, 96);
    // 0.6667 is 1280 / 1920, the width of this screen against the reference screen at the end of
    // the test. The main window shrinks with it, while dialogs grow by 1.111.
    EXPECT_NEAR(main.WindowScale, 0.6667, 1e-4);

    QDialog dialog;
    dialog.resize(400, 200);
    auto* label = new QLabel("Text", &dialog);
    label->setGeometry(100, 50, 200, 20);
    // a scroll area is scaled as a control; its viewport and bars follow its new size
    auto* list = new QListWidget(&dialog);
    list->setGeometry(10, 100, 200, 90);
    AdjustFormToScreen(&dialog); // 1111 / 1000
    EXPECT_EQ(dialog.size(), QSize(444, 222));
    // Fractions are cut off, not rounded: the label's top 50 * 1.111 = 55.55 becomes 55, and the
    // list's height 90 * 1.111 = 99.99 becomes 99.
    EXPECT_EQ(label->geometry(), QRect(111, 55, 222, 22));
    EXPECT_EQ(list->geometry(), QRect(11, 111, 222, 99));
    // Qt holds back the resize event of a hidden widget until it is shown, so the viewport can be
    // compared with the list's new size only after this.
    dialog.show();
    EXPECT_EQ(list->viewport()->geometry(),
              list->rect().adjusted(list->frameWidth(), list->frameWidth(), -list->frameWidth(),
                                    -list->frameWidth()));
    EXPECT_EQ(dialog.font().family(), "Arial");

    main.resize(1200, 900);
    AdjustFormToScreen(&main); // 667 / 1000
    // 1200 * 0.667 = 800.4 and 900 * 0.667 = 600.3, cut off to 800 and 600.
    EXPECT_EQ(main.size(), QSize(800, 600));

    // The size is not handed to ApplyFontSize; it comes from the defaults of the existing main
    // window and reaches the dialog as well as the label in it.
    main.DefaultValues.FontSizeCVN = 11;
    ApplyFontSize(&dialog);
    EXPECT_EQ(dialog.font().pointSize(), 11);
    EXPECT_EQ(label->font().pointSize(), 11);

    // The reference screen keeps the designed size.
    main.InitScreenFactors(1920, 1200, 96);
    QDialog same;
    same.resize(400, 200);
    AdjustFormToScreen(&same);
    EXPECT_EQ(same.size(), QSize(400, 200));
}

// A dialog opened "centred on the screen" is centred on the program's work area; one larger than
// the area keeps its title bar (its top-left corner) in it.
TEST(WindowSetup, CentresOnTheWorkAreaAndKeepsALargeWindowsCornerInIt)
{
    TCarvelin main;
    // The work area starts at y = 30 and ends at 768, as if a bar stood at the top of the screen.
    // The 30 shows that the area's own offset is added, not just its size.
    main.WorkAreaSource = [] { return QRect(0, 30, 1366, 738); };
    QDialog dialog;
    dialog.resize(400, 200);
    CentreOnScreen(&dialog);
    const QSize frame = dialog.frameGeometry().size();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint((1366 - frame.width()) / 2, 30 + (738 - frame.height()) / 2));
    // 1300 still fits into the width of 1366, so the dialog stays centred sideways. 900 does not
    // fit into 738: centring would put the top at 30 + (738 - 900) / 2 = -51, so the top is held
    // at 30 instead.
    dialog.resize(1300, 900);
    CentreOnScreen(&dialog);
    EXPECT_EQ(dialog.frameGeometry().top(), 30);
    EXPECT_EQ(dialog.frameGeometry().left(), (1366 - dialog.frameGeometry().width()) / 2);
}

TEST(BalloonTips, TitlesAnchorsAndTheList)
{
    TCarvelin main;
    main.show();
    QLabel control("Feld", &main);
    control.setGeometry(50, 60, 100, 20);
    control.show();
    // The text's outer spaces are dropped and its line break is kept, as the check of Text() below
    // expects.
    main.ShowBalloonTipAtControl(blnInfo, true, 0, &control, blnRight, blnBottom, "  eins\nzwei  ");
    main.ShowBalloonTipAtPixel(blnWarning, true, 5, blnArrowTopLeft, 300, 200, "drei");
    // 7 is none of the named kinds; such a balloon gets the title of an error.
    main.ShowBalloonTipAtPixel(7, true, 0, blnArrowBottomRight, 300, 200, "vier");
    const std::vector<TBalloonWindow*> balloons = OpenBalloons(main);
    ASSERT_EQ(balloons.size(), 3u);
    EXPECT_EQ(main.BalloonTips.Low(), 1);
    EXPECT_EQ(balloons[0]->Title(), "Hinweis!");
    EXPECT_EQ(balloons[1]->Title(), "Warnung!");
    EXPECT_EQ(balloons[2]->Title(), "Fehler!");
    EXPECT_EQ(balloons[0]->Text(), "eins\nzwei");
    // The control is 100 x 20, so (99, 19) is its last pixel at the right and bottom, still inside
    // it.
    EXPECT_EQ(balloons[0]->Anchor(), control.mapToGlobal(QPoint(99, 19)));
    EXPECT_EQ(balloons[1]->Duration(), 5);
    for (TBalloonWindow* b : balloons) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->CloseButton()->isVisible());
    }
    // The arrow tip lies on the pixel.
    EXPECT_EQ(balloons[1]->geometry().topLeft() + QPoint(18, 0), QPoint(200, 300));
    // The two numbers after the arrow kind are the pixel's row and then its column: 300, 200 means
    // x = 200, y = 300. QRect::bottomRight() lies at left + width - 1, so 17 pixels back from it
    // is 18 from the right edge, the mirror image of the 18 from the left edge for the top-left
    // arrow.
    EXPECT_EQ(balloons[2]->geometry().bottomRight() + QPoint(-17, 0), QPoint(200, 300));
    balloons[1]->hide(); // raising skips balloons that are not visible
    main.BringBalloonTipsToFront();
    EXPECT_FALSE(balloons[1]->isVisible());
    EXPECT_TRUE(balloons[2]->isVisible());
    main.CloseBalloonTips(true);
    EXPECT_FALSE(main.BalloonTips.IsAllocated());
}

// The recorder's "Starten Sie nun die programmgesteuerte Aufnahme!" stands at the bottom of its
// button: the balloon must leave the button free for the click it asks for.
TEST(BalloonTips, ABalloonLeavesItsControlFree)
{
    TCarvelin main;
    main.resize(600, 400);
    main.show();
    // Global coordinates are compared below, so the window must have reached the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (const TBalloonVert vertical : {blnBottom, blnCenter, blnTop}) {
        QPushButton button("Aufnahme", &main);
        button.setGeometry(200, 150, 100, 28);
        button.show();
        main.ShowBalloonTipAtControl(blnInfo, true, 0, &button, blnMiddle, vertical,
                                     QString::fromUtf8("Starten Sie nun die\nprogrammgesteuerte Aufnahme!"));
        const std::vector<TBalloonWindow*> balloons = OpenBalloons(main);
        ASSERT_EQ(balloons.size(), 1u);
        const QRect buttonOnScreen(button.mapToGlobal(QPoint(0, 0)), button.size());
        // The button's rectangle is taken one pixel smaller on each side, so the balloon may lie
        // on its outermost pixel row, where the anchor is, but not reach further in.
        EXPECT_FALSE(balloons[0]->geometry().intersects(buttonOnScreen.adjusted(1, 1, -1, -1))) << vertical;
        // The button ends with this pass, so its balloon is closed first; this also lets the next
        // pass find exactly one balloon in the list.
        main.CloseBalloonTips(true);
    }
}

// The second argument says whether a balloon may be closed without force. CloseBalloonTips(false)
// goes from the newest to the oldest and passes over "2", which gives the order 4, 3, 1;
// CloseBalloonTips(true) takes "2" as well and releases the list.
TEST(BalloonTips, CloseLastFirstAndOnlyClosableOnRequest)
{
    TCarvelin main;
    HideOrder order;
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 10, 10, "1");
    main.ShowBalloonTipAtPixel(blnInfo, false, 0, blnArrowTopLeft, 10, 10, "2");
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 10, 10, "3");
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 10, 10, "4");
    std::vector<TBalloonWindow*> balloons = OpenBalloons(main);
    for (TBalloonWindow* b : balloons)
        b->installEventFilter(&order);

    main.CloseBalloonTips(false);
    EXPECT_EQ(order.hidden, (std::vector<QObject*>{balloons[3], balloons[2], balloons[0]}));
    ASSERT_EQ(OpenBalloons(main), (std::vector<TBalloonWindow*>{balloons[1]}));
    EXPECT_TRUE(balloons[1]->isVisible());

    main.CloseBalloonTips(true);
    EXPECT_FALSE(main.BalloonTips.IsAllocated());
    // Closed balloons are deleted by a deferred deletion, which waits for an event loop that does
    // not run here. It is carried out now, while the main window and the filter still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(BalloonTips, ClosedByTheMouseLeavesTheList)
{
    TCarvelin main;
    main.ShowBalloonTipAtPixel(blnError, true, 0, blnArrowTopLeft, 10, 10, "a");
    main.ShowBalloonTipAtPixel(blnError, true, 0, blnArrowTopLeft, 10, 10, "b");
    std::vector<TBalloonWindow*> balloons = OpenBalloons(main);
    // A QPointer turns null when its object is deleted, so it can show the deletion without
    // touching the freed balloon.
    QPointer<TBalloonWindow> first = balloons[0];
    first->CloseButton()->click();
    // The balloon leaves the list at once on the click, although it is deleted only by the next
    // line; the one behind it moves up.
    EXPECT_EQ(OpenBalloons(main), (std::vector<TBalloonWindow*>{balloons[1]}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // released itself

    HideOrder order;
    balloons[1]->installEventFilter(&order);
    main.CloseBalloonTips(true);
    // A single hide event means that closing all balloons reached only the one still open.
    EXPECT_EQ(order.hidden.size(), 1u);
    EXPECT_FALSE(main.BalloonTips.IsAllocated());

    // Closing a hidden balloon does nothing (and reports nothing).
    TBalloonWindow own;
    int closed = 0;
    own.OnClosed = [&](TBalloonWindow*) { ++closed; };
    own.CloseBalloon();
    EXPECT_EQ(closed, 0);
}

TEST(BalloonTips, NoBalloonOutlivesTheWindowItPointsAt)
{
    // One balloon at a control of a window, one at a pixel in it, one at a pixel of no window.
    TCarvelin main;
    QWidget other;
    other.setGeometry(100, 100, 300, 200);
    QLabel control("Feld", &other);
    control.setGeometry(10, 10, 100, 20);
    other.show();
    main.ShowBalloonTipAtControl(blnInfo, true, 0, &control, blnRight, blnBottom, "am Feld");
    // The last argument ties a balloon placed by pixel to the window of that control. The next
    // balloon has the same pixel but no control, so it belongs to no window and stays when this
    // one goes.
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 150, 150, "im Fenster", &control);
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 150, 150, "frei");
    const std::vector<TBalloonWindow*> balloons = OpenBalloons(main);
    ASSERT_EQ(balloons.size(), 3u);
    // The checks follow without any event processing in between, so the balloons must hide and
    // leave the list during hide() itself.
    other.hide();
    EXPECT_FALSE(balloons[0]->isVisible());
    EXPECT_FALSE(balloons[1]->isVisible());
    EXPECT_TRUE(balloons[2]->isVisible());
    ASSERT_EQ(OpenBalloons(main), (std::vector<TBalloonWindow*>{balloons[2]}));

    // An edit's own balloon goes with the edit's window too; shown again, it follows the window.
    other.show();
    TBalloonWindow own(&control);
    own.AnchorAtControl(&control, blnRight, blnTop);
    own.ShowBalloon();
    EXPECT_TRUE(own.isVisible());
    // Closed this time, not hidden by hide(): both ways must take the balloon along.
    other.close();
    EXPECT_FALSE(own.isVisible());
    main.CloseBalloonTips(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(BalloonTips, SwitchedOffShowNothingButCallersGoOn)
{
    TCarvelin main;
    main.MenuUseBalloonTips->setChecked(false);
    bool painted = false;
    // The timer can fire only if events are processed. That it has fired after the two calls shows
    // that they still process events with the tips switched off, which callers may count on.
    QTimer::singleShot(0, [&] { painted = true; }); // pending work still runs
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, 10, 10, "x");
    main.ShowBalloonTipAtControl(blnInfo, true, 0, &main, blnLeft, blnTop, "y");
    EXPECT_TRUE(painted);
    EXPECT_FALSE(main.BalloonTips.IsAllocated());
    // The balloon is not even created hidden: the main window has no balloon among its children.
    EXPECT_TRUE(main.findChildren<TBalloonWindow*>().isEmpty());
    main.BringBalloonTipsToFront(); // nothing to raise
    main.CloseBalloonTips(false);
}

// The first number is the command: 1 opens the page topic<n>.html, 3 the contents whatever the
// second number says, and 257 the search tab. Any page that does not exist leads to the contents.
// The help window is created by the first valid command, so FormHelp is null until then.
TEST(Help, OpensTopicContentsAndSearchPages)
{
    TCarvelin main;
    main.HelpDir = SourceHelpDir();
    OpenedUrls opened;
    // Without this check a wrong folder would show up only as puzzling page names further down.
    ASSERT_TRUE(QFileInfo::exists(main.HelpDir + "/index.html")) << main.HelpDir.toStdString();
    main.ShowHelp(2, 63); // not a help command: nothing opens
    EXPECT_EQ(main.FormHelp, nullptr);
    main.ShowHelp(1, 63);
    ASSERT_NE(main.FormHelp, nullptr);
    EXPECT_EQ(main.FormHelp->Browser->source(), QUrl::fromLocalFile(main.HelpDir + "/topic63.html"));
    main.ShowHelp(3, 12345);
    EXPECT_EQ(main.FormHelp->Browser->source(), QUrl::fromLocalFile(main.HelpDir + "/index.html"));
    main.ShowHelp(257, 0);
    EXPECT_EQ(main.FormHelp->Tabs->currentWidget(), main.FormHelp->EditSearch->parentWidget());
    main.ShowHelp(1, 999); // no such page: the contents
    EXPECT_EQ(main.FormHelp->CurrentPage(), "index.html");
    EXPECT_TRUE(opened.urls.empty()); // the help is the program's own window
}

TEST(Help, F1OpensTheWindowsTopic)
{
    TCarvelin main;
    main.HelpDir = SourceHelpDir();
    OpenedUrls opened;
    QDialog dialog;
    // The topic is set on the dialog alone, which is given no pointer to the main window; F1 must
    // still lead to page 63 in the main window's help window.
    SetHelpTopic(&dialog, 63);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_NE(main.FormHelp, nullptr);
    EXPECT_EQ(main.FormHelp->CurrentPage(), "topic63.html");
    EXPECT_TRUE(opened.urls.empty());
}

TEST(FormWait, ProgressTextAndHeight)
{
    TCarvelin main;
    TFormWait wait;
    wait.show();
    EXPECT_EQ(wait.LabelWait->text(), "Bitte warten ...");
    EXPECT_FALSE(wait.ButtonCancel->isVisible());
    const int shortHeight = wait.height();
    // QRect::bottom() is the last row inside the bar, so + 1 gives the row below it. The margin
    // under the bar equals the one above the label, and no room is kept for the hidden Cancel
    // button.
    EXPECT_EQ(shortHeight, wait.ProgressBar->geometry().bottom() + 1 + wait.LabelWait->y());

    wait.ShowProgress(1, 3, "Lade Dateien ...");
    // The bar shows rounded percent: 1 of 3 is 33.3 and gives 33, 1 of 8 is 12.5 and gives 13. An
    // empty text leaves the last one standing, and a total of 0 gives 0 instead of a division by
    // zero.
    EXPECT_EQ(wait.ProgressBar->value(), 33);
    EXPECT_EQ(wait.LabelWait->text(), "Lade Dateien ...");
    wait.ShowProgress(1, 8, "");
    EXPECT_EQ(wait.ProgressBar->value(), 13);
    EXPECT_EQ(wait.LabelWait->text(), "Lade Dateien ...");
    wait.ShowProgress(0, 0, "Nichts zu tun");
    EXPECT_EQ(wait.ProgressBar->value(), 0);
    wait.ShowProgress(4, 4, "");
    EXPECT_EQ(wait.ProgressBar->value(), 100);

    // Shown again: text and bar start over; with the file tool open the Cancel button shows.
    wait.close();
    // Until now this function was not set, which counts as no file tool being open. It is asked
    // when the window is shown, so it must be set before show().
    wait.FileToolVisible = [] { return true; };
    wait.show();
    EXPECT_EQ(wait.LabelWait->text(), "Bitte warten ...");
    EXPECT_EQ(wait.ProgressBar->value(), 0);
    EXPECT_TRUE(wait.ButtonCancel->isVisible());
    EXPECT_GT(wait.height(), shortHeight);
}

TEST(FormWait, CancelReachesTheFileTool)
{
    TFormWait wait;
    wait.FileToolVisible = [] { return true; };
    struct Case { int mode; const char* message; };
    const Case cases[] = {{1, "Der Archiviervorgang wurde abgebrochen!"},
                          {2, "Der Dearchiviervorgang wurde abgebrochen!"},
                          {0, nullptr}};
    for (const Case& c : cases) {
        int cancelled = 0;
        // The number returned picks the message: 1 for archiving, 2 for unpacking, 0 for none. The
        // function holds references to this pass's variables, so each pass must set it anew before
        // the button is clicked.
        wait.CancelFileTool = [&] {
            ++cancelled;
            return c.mode;
        };
        wait.show();
        ScriptedDialogs dialogs;
        if (c.message)
            dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        wait.ButtonCancel->click();
        EXPECT_EQ(cancelled, 1);
        // In the case without a message nothing was scripted, and no dialog may appear.
        EXPECT_EQ(dialogs.Shown().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
        }
        EXPECT_TRUE(wait.isVisible()); // the file tool closes it when its run returns
        wait.close();
    }
}

namespace {

// One entry for each text block, so word wrap does not change the result and empty lines are
// listed too.
QStringList DocumentLines(const QTextEdit* edit)
{
    QStringList lines;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// A left click in the middle of a line of the text box.
void ClickLine(TFormLongMessage& form, int line, Qt::MouseButton button = Qt::LeftButton)
{
    QTextEdit* edit = form.RichEdit;
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    QRectF r = edit->document()->documentLayout()->blockBoundingRect(block);
    // The layout gives the block's place in the whole document, while the click needs the place in
    // the visible part, so the scroll offsets are taken off. Nothing is scrolled here: the line
    // must be in view already.
    r.translate(-edit->horizontalScrollBar()->value(), -edit->verticalScrollBar()->value());
    QTest::mouseClick(edit->viewport(), button, {}, QPoint(30, int(r.center().y())));
}

} // namespace

TEST(FormLongMessage, TextKindsAndWordWrap)
{
    TCarvelin main;
    TFormLongMessage form;
    form.SetMessageText("erste\nzweite\n");
    // One empty line is put in front, and the line break at the end of the text adds none. Empty
    // lines within the text stay, as the next case shows.
    EXPECT_EQ(DocumentLines(form.RichEdit), (QStringList{"", "erste", "zweite"}));
    form.SetMessageText("a\n\nb");
    EXPECT_EQ(DocumentLines(form.RichEdit), (QStringList{"", "a", "", "b"}));
    // Notes stored with CR LF show each line break once.
    form.SetMessageText("Bemerkungen:\r\nerste\r\nzweite\r\n");
    EXPECT_EQ(DocumentLines(form.RichEdit), (QStringList{"", "Bemerkungen:", "erste", "zweite"}));
    EXPECT_EQ(form.RichEdit->textCursor().position(), 0);
    EXPECT_EQ(form.RichEdit->document()->begin().next().blockFormat().textIndent(), 10);

    struct Case { int kind; QColor background; };
    const Case cases[] = {{0, QColor(0, 255, 255)}, {1, QColor(255, 255, 0)},
                          {2, QColor(192, 192, 192)}, {9, QColor(192, 192, 192)}};
    for (const Case& c : cases) {
        form.MessageKind = uint8_t(c.kind);
        // Word wrap is switched on before each showing, so that the checks below prove that
        // showing the window switches it off again. Kind 9 is unknown and gets the grey of kind 2.
        form.CheckBoxWordWrap->setChecked(true);
        form.show();
        EXPECT_EQ(form.RichEdit->palette().color(QPalette::Base), c.background) << c.kind;
        EXPECT_TRUE(form.Image->pixmap().isNull()); // no icon files in the test folders
        EXPECT_FALSE(form.CheckBoxWordWrap->isChecked());
        EXPECT_EQ(form.RichEdit->lineWrapMode(), QTextEdit::NoWrap);
        form.close();
    }
    form.CheckBoxWordWrap->setChecked(true);
    EXPECT_EQ(form.RichEdit->lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST(FormLongMessage, KindIconScaledWithItsKeyColourTransparent)
{
    TCarvelin main;
    main.BitmapScale = 1.5;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("LongMsg"));
    QImage icon(32, 32, QImage::Format_RGB888);
    // The format has no alpha channel, so any transparency found later was made by the window from
    // this grey border colour.
    icon.fill(qRgb(230, 230, 230));
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            icon.setPixel(x, y, qRgb(200, 0, 0));
    ASSERT_TRUE(icon.save(dir.filePath("LongMsg/002_Error.bmp")));
    main.BitmapsDir = dir.path();

    TFormLongMessage form;
    form.MessageKind = 1;
    form.show();
    const QPixmap shown = form.Image->pixmap();
    ASSERT_FALSE(shown.isNull());
    // 32 * 1.5 = 48. The red square from 8 to 23 grows to about 12 to 35, so pixel (24, 24) lies
    // well inside it and (1, 1) in the border.
    EXPECT_EQ(shown.size(), QSize(48, 48));
    const QImage image = shown.toImage();
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);     // the key colour is transparent
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
    EXPECT_EQ(QColor(image.pixel(24, 24)).red(), 200);
    form.close();

    form.MessageKind = 0; // its file is missing: no picture
    form.show();
    EXPECT_TRUE(form.Image->pixmap().isNull());
}

TEST(FormLongMessage, ReportLinesLeadToMagazineAndStep)
{
    RecordingCarvelin main;
    TFormLongMessage form;
    // Without the delay a jump is done when the click returns, and the recorded moves can be
    // checked at once.
    form.JumpDelayMs = 0;
    form.setWindowTitle("Timeline-Check - Die Timeline ist nicht in Ordnung!");
    form.SetMessageText("Fehler:\n"
                        "# Programm-Nr. 17: kein Dia\n"
                        "# Programm-Nr. 3 / Magazin-Nr. 42 leer\n"
                        "  Magazin-Nr. 5 ohne Raute\n"
                        "# siehe Timeline-Editor\n"
                        "# siehe Magazin-Editor\n");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ClickLine(form, 2);
    EXPECT_EQ(main.Steps, (std::vector<int>{17}));
    EXPECT_EQ(form.RichEdit->textCursor().selectedText(), "# Programm-Nr. 17: kein Dia");
    ClickLine(form, 3);
    EXPECT_EQ(main.Magazines, (std::vector<int>{42})); // the magazine wins
    ClickLine(form, 4, Qt::RightButton);
    ClickLine(form, 4); // no "#": only the caret moves
    ClickLine(form, 1);
    EXPECT_EQ(main.Magazines.size(), 1u);
    EXPECT_EQ(main.Steps.size(), 1u);
    form.LineClicked(5);
    form.LineClicked(6);
    EXPECT_EQ(main.Steps, (std::vector<int>{17, 1}));
    EXPECT_EQ(main.Magazines, (std::vector<int>{42, 1}));
    form.LineClicked(99); // beyond the text
}

TEST(FormLongMessage, StandsAboveTheTimelineEditor)
{
    RecordingCarvelin main;
    main.setGeometry(0, 0, 1200, 900);
    auto* box = new QWidget(&main);
    box->setObjectName("GroupBoxTimeline");
    box->setGeometry(0, 40, 1200, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const int boxTop = box->mapToGlobal(QPoint(0, 0)).y();

    TFormLongMessage form;
    form.JumpDelayMs = 0;
    form.setWindowTitle("Die Timeline ist nicht in Ordnung!");
    form.SetMessageText("# Programm-Nr. 8\n# Timeline-Editor\n");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int height = form.frameGeometry().height();
    // The window is taller than the space above the timeline box, so standing fully above the box
    // would need a negative y. Only then do the checks for 0 show that the position is limited.
    ASSERT_GT(height, boxTop);
    EXPECT_EQ(form.pos().y(), 0); // not above the screen
    form.LineClicked(1);
    EXPECT_EQ(form.pos().y(), 0);
    form.LineClicked(2); // above the timeline editor, yet never above the screen: its title bar stays
    EXPECT_EQ(form.pos().y(), 0);
    EXPECT_EQ(main.Steps, (std::vector<int>{8, 1}));
}

TEST(FormLongMessage, FolderLinesOpenTheFolders)
{
    TCarvelin main;
    main.ArchiveDir = "/tmp/cvl/Archiv";
    main.AudioRecorderDir = "/tmp/cvl/AudioRecorder";
    main.SlideShowsDir = "/tmp/cvl/DiaShows";
    main.PlaceHolderDir = "/tmp/cvl/PlaceHolder";
    main.PlayListsDir = "/tmp/cvl/PlayLists";
    OpenedUrls opened;
    TFormLongMessage form;
    form.setWindowTitle("Datei-Pfade");
    form.SetMessageText("Archiv\nAudio\nDiaShows\nPlatzhalter\nWiedergabelisten\n\nHinweis");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ClickLine(form, 3);
    for (int line : {0, 1, 2, 4, 5, 6, 7})
        form.LineClicked(line);
    ASSERT_EQ(opened.urls.size(), 5u); // lines 3, 1, 2, 4, 5
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile("/tmp/cvl/DiaShows"));
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile("/tmp/cvl/Archiv"));
    EXPECT_EQ(opened.urls[2], QUrl::fromLocalFile("/tmp/cvl/AudioRecorder"));
    EXPECT_EQ(opened.urls[3], QUrl::fromLocalFile("/tmp/cvl/PlaceHolder"));
    EXPECT_EQ(opened.urls[4], QUrl::fromLocalFile("/tmp/cvl/PlayLists"));

    // The timeline report's lines are not folders, nor are the folder lines reports.
    form.setWindowTitle("Datei-Pfade (alt)");
    form.LineClicked(1);
    EXPECT_EQ(opened.urls.size(), 5u);
}

// "Hilfe > Datei-Pfade": the five paths stand in one column right of the widest name, at the
// smallest and the largest font.
TEST(FormLongMessage, TheFolderListsPathsStandInOneColumn)
{
    for (const int size : {8, 16}) {
        SCOPED_TRACE(size);
        TCarvelin main;
        main.DefaultValues.FontSizeCVN = size;
        main.ArchiveDir = "/tmp/cvl/Archiv/";
        main.AudioRecorderDir = "/tmp/cvl/AudioRecorder/";
        main.SlideShowsDir = "/tmp/cvl/DiaShows/";
        main.PlaceHolderDir = "/tmp/cvl/PlaceHolder/";
        main.PlayListsDir = "/tmp/cvl/PlayLists/";
        // Fills and shows the shared FormLongMessage window, which the checks below read, instead
        // of a window made by the test.
        main.ShowFilePathsExecute();
        ASSERT_NE(FormLongMessage, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormLongMessage));
        QTextEdit* edit = FormLongMessage->RichEdit;
        ASSERT_EQ(edit->font().pointSize(), size);
        std::vector<int> pathLefts;
        int widestName = 0;
        for (int line = 1; line <= 5; ++line) {
            const QTextBlock block = edit->document()->findBlockByNumber(line);
            const qsizetype tab = block.text().indexOf(u'\t');
            // indexOf gives -1 without a tab, and 0 would mean an empty name; both would make the
            // positions below meaningless.
            ASSERT_GT(tab, 0) << block.text().toStdString();
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + int(tab));
            // The cursor in front of the tab stands at the right end of the name, and the one
            // behind it at the start of the path. Both are measured in the same view, so they can
            // be compared between lines.
            widestName = std::max(widestName, edit->cursorRect(cursor).left());
            cursor.setPosition(block.position() + int(tab) + 1);
            pathLefts.push_back(edit->cursorRect(cursor).left());
            EXPECT_TRUE(block.text().mid(tab + 1).startsWith(QStringLiteral("/tmp/cvl/"))) << block.text().toStdString();
        }
        // A set keeps equal values once, so a size of 1 means that all five paths start at the
        // same x.
        EXPECT_EQ(std::set<int>(pathLefts.begin(), pathLefts.end()).size(), 1u)
            << pathLefts[0] << " " << pathLefts[1] << " " << pathLefts[2] << " " << pathLefts[3] << " " << pathLefts[4];
        EXPECT_GT(pathLefts[0], widestName);
        FormLongMessage->close();
    }
}

TEST(FormLongMessage, PrintsToPdf)
{
    TCarvelin main;
    TFormLongMessage form;
    form.setWindowTitle("Diaschau-Informationen");
    form.SetMessageText(QString::fromUtf8("Magazine: 12\nDias: 960\nGröße: 4 MB"));
    QTemporaryDir dir;
    QPrinter printer;
    // The PDF format writes to a file, so the test needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("meldung.pdf"));
    form.PrintTo(printer);
    EXPECT_EQ(printer.docName(), "Diaschau-Informationen");
    QFile pdf(dir.filePath("meldung.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 500);
}

TEST(ShowWindowPlacement, MovesVisibleWindowsAndStoresCorners)
{
    QWidget remote, audio, graph, info, simulation;
    for (QWidget* w : {&remote, &audio, &graph, &info, &simulation}) {
        w->resize(200, 100);
        w->move(5, 5);
    }
    remote.show();
    graph.show();
    info.show();
    simulation.hide(); // hidden windows stay where they are
    const TShowWindows windows{&remote, &audio, &graph, &info, nullptr};
    const TDialogPositions positions{QPoint(10, 20), QPoint(30, 40), QPoint(50, 60),
                                        QPoint(70, 80), QPoint(90, 100)};
    // With the flag false nothing moves, not even the visible windows.
    ArrangeWindowsAtRememberedPositions(windows, positions, false);
    EXPECT_EQ(remote.pos(), QPoint(5, 5));
    ArrangeWindowsAtRememberedPositions(windows, positions, true);
    EXPECT_EQ(remote.pos(), QPoint(10, 20));
    // The audio window was never shown, so it keeps its place.
    EXPECT_EQ(audio.pos(), QPoint(5, 5));
    EXPECT_EQ(graph.pos(), QPoint(50, 60));
    // The info window is visible and still not moved: its position is stored below but not applied
    // here.
    EXPECT_EQ(info.pos(), QPoint(5, 5));

    TDialogPositions stored = positions;
    info.move(300, 200);
    // Storing differs from arranging: the hidden audio window's corner (5, 5) is stored and so is
    // the info window's. Only an entry whose window pointer is null keeps its old value.
    StoreWindowPositions(windows, stored);
    EXPECT_EQ(stored[dpRemoteControl], QPoint(10, 20));
    EXPECT_EQ(stored[dpAudioPlayer], QPoint(5, 5));
    EXPECT_EQ(stored[dpTimelineInfo], QPoint(300, 200));
    EXPECT_EQ(stored[dpScreenSimulation], QPoint(90, 100)); // no window: kept
}
