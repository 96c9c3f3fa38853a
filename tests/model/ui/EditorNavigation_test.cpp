// The pieces around the three editors on a shown main window: navigators, "&Alle Magazine",
// the timeline's synchronisation box, Ctrl+1..3, the column display windows, the context menus
// and the editors' part of undo.

#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/FakeGammaRamp.h"
#include "common/ShowFixture.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/ShownEditors.h"
#include "common/ui/ShellHome.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/DbNavigator.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

class EditorNavigation : public ShownEditors {
protected:
    TFormGridDisplay* Display(TEditorGrid kind)
    {
        TFormGridDisplay* form = window.GridEditors->FormGridDisplay(kind);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    static bool Enabled(TDBNavigator* n, TNavigateBtn b) { return n->Button(b)->isEnabled(); }
};

// Qt's warnings while a test part runs.
class TWarnings {
public:
    TWarnings() { previous_ = qInstallMessageHandler(&Handler); Current() = &list_; }
    ~TWarnings() { qInstallMessageHandler(previous_); Current() = nullptr; }
    const QStringList& List() const { return list_; }

private:
    static QStringList*& Current()
    {
        static QStringList* current = nullptr;
        return current;
    }
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && Current())
            Current()->append(text);
    }
    QtMessageHandler previous_ = nullptr;
    QStringList list_;
};

} // namespace

TEST_F(EditorNavigation, NavigatorsMoveTheirTablesRewriteTheFootersAndFollowTheEnds)
{
    Open("mags: 0 0 0; steps: 1/1 1/2 2/1");
    Focus(slides);
    if (window.CheckBoxShowSlidesInAllMagazines->isChecked())
        window.CheckBoxShowSlidesInAllMagazines->click();  // off: the slots of one magazine
    TDBNavigator* mag = window.DBNavigatorMagazine;
    TDBNavigator* slide = window.DBNavigatorSlide;
    TDBNavigator* step = window.DBNavigatorTimeline;
    ASSERT_TRUE(mag && slide && step);
    // The scroll handlers of an opened show set the buttons.
    for (TSQLMemTable* t : {&tables->TableMagazine, &tables->TableSlide, &tables->TableTimeline}) {
        t->Last();
        t->First();
    }
    EXPECT_TRUE(mag->isEnabled() && slide->isEnabled() && step->isEnabled());
    tables->GotoMagazine(1, true, false);
    EXPECT_FALSE(Enabled(mag, nbFirst) || Enabled(mag, nbPrior));
    EXPECT_TRUE(Enabled(mag, nbNext) && Enabled(mag, nbLast));

    // The magazine navigator: the slot grid to slot 1 of the new magazine, footers rewritten.
    tables->TableSlide.SetRecNo(5);
    mag->Button(nbNext)->click();
    EXPECT_EQ(tables->GetCurrentMagNo(true), 2);
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(2, 1));
    EXPECT_EQ(magazines->FooterText("MagNo"), "2 / 3");
    EXPECT_TRUE(Enabled(mag, nbFirst) && Enabled(mag, nbNext));
    mag->Button(nbLast)->click();
    EXPECT_EQ(tables->GetCurrentMagNo(true), 3);
    EXPECT_FALSE(Enabled(mag, nbNext) || Enabled(mag, nbLast));
    EXPECT_TRUE(Enabled(mag, nbFirst) && Enabled(mag, nbPrior));

    // The slide navigator: its ends are the ends of the magazine shown.
    slide->Button(nbLast)->click();
    EXPECT_EQ(tables->GetCurrentSlidePos(true).MagNo, 3);
    EXPECT_EQ(tables->TableSlide.RecNo(), tables->TableSlide.RecordCount());
    EXPECT_FALSE(Enabled(slide, nbNext) || Enabled(slide, nbLast));
    slide->Button(nbFirst)->click();
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(3, 1));
    EXPECT_FALSE(Enabled(slide, nbFirst) || Enabled(slide, nbPrior));
    EXPECT_TRUE(Enabled(slide, nbNext));

    // The timeline navigator and its footer.
    step->Button(nbFirst)->click();
    EXPECT_FALSE(Enabled(step, nbFirst) || Enabled(step, nbPrior));
    step->Button(nbNext)->click();
    EXPECT_EQ(tables->GetCurrentProgNo(true), 2);
    EXPECT_EQ(timeline->FooterText("ProgNo"), "2 / 3");
    EXPECT_TRUE(Enabled(step, nbFirst) && Enabled(step, nbLast));
    step->Button(nbLast)->click();
    EXPECT_FALSE(Enabled(step, nbNext) || Enabled(step, nbLast));
}

TEST_F(EditorNavigation, AllMagazinesBoxFiltersKeepsTheSlotAndClearsTheSelection)
{
    Open("mags: 0 0; empty: 2/3-10; steps: 1/1");
    QCheckBox* box = window.CheckBoxShowSlidesInAllMagazines;
    Focus(slides);  // the box is the slide editor's
    ASSERT_TRUE(box->isEnabled());
    if (!box->isChecked())
        box->click();
    const int all = slides->model()->rowCount();
    tables->GotoSlide(true, false, TSlidePos(2, 5));
    slides->SelectAllRows();
    ASSERT_GT(slides->SelectedCount(), 0);

    box->click();  // off: only the current magazine's slots
    EXPECT_FALSE(window.GridEditors->ShowSlidesInAllMagazines);
    EXPECT_EQ(slides->model()->rowCount(), tables->GetSlideCount(2));
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(2, 5));
    EXPECT_EQ(slides->SelectedCount(), 0);
    // The footers were recounted for the magazine shown.
    EXPECT_EQ(slides->FooterText("Occupied"), QString::number(tables->GetOccupiedCount(2)));
    // The slot stands at the top of the grid.
    EXPECT_EQ(slides->rowAt(0), 4);

    box->click();  // on: every slot in order, the slot kept
    EXPECT_EQ(slides->model()->rowCount(), all);
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(2, 5));
    EXPECT_EQ(slides->FooterText("Occupied"), QString::number(tables->GetTotalOccupiedCount()));
}

TEST_F(EditorNavigation, SynchronisationBoxMovesTheTimelineOnceWhenChecked)
{
    // More steps of each magazine than the grid shows.
    QString steps;
    for (int m = 1; m <= 3; ++m)
        for (int s = 1; s <= 30; ++s)
            steps += QStringLiteral(" %1/%2").arg(m).arg(s);
    Open("mags: 0 0 0; steps:" + steps);
    QCheckBox* box = window.CheckBoxSynchronizeTimelineWithMagazine;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window.ToolBarTimeline);
    EXPECT_FALSE(box->isChecked());
    // Unchecked, the magazines move alone.
    tables->GotoMagazine(2, true, false);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 1);
    // Checking moves the timeline to the magazine's first step, at the top, with one scroll
    // reaction of the timeline (none from the move itself).
    int scrolls = 0;
    TDataSetNotifyEvent handler = tables->TableTimeline.AfterScroll;
    tables->TableTimeline.AfterScroll = [&scrolls, handler](TSQLMemTable& t) {
        ++scrolls;
        if (handler)
            handler(t);
    };
    box->click();
    EXPECT_EQ(tables->GetCurrentProgNo(true), 31);
    EXPECT_EQ(scrolls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->rowAt(0), 30);
    // Unchecking does nothing; checked, the magazine editor's scroll keeps the timeline in step.
    box->click();
    EXPECT_EQ(tables->GetCurrentProgNo(true), 31);
    tables->GotoMagazine(3, true, false);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 31);
    box->click();
    EXPECT_EQ(tables->GetCurrentProgNo(true), 61);
    tables->GotoMagazine(1, true, false);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 1);
}

TEST_F(EditorNavigation, CtrlDigitsMoveTheFocusAndTheEnlargement)
{
    const struct {
        const char* name;
        const char* show;
        std::optional<TEditorGrid> enlarged;  // the enlarged editor is the active one
        bool checked;
        Qt::KeyboardModifiers extra;
        Qt::Key key;
        int focus;     // the grid with the focus afterwards; -1 where it stays
        int enlargedAfter;
    } cases[] = {
        {"timeline enlarged, Ctrl+2", "mags: 0; steps: 1/1", egTimeline, false, {}, Qt::Key_2, egSlide, egSlide},
        {"slide enlarged, Ctrl+1", "mags: 0; steps: 1/1", egSlide, false, {}, Qt::Key_1, egMagazine, egMagazine},
        {"magazine enlarged, Ctrl+3", "mags: 0; steps: 1/1", egMagazine, false, {}, Qt::Key_3, egTimeline, egTimeline},
        {"nothing enlarged, Ctrl+3", "mags: 0; steps: 1/1", std::nullopt, false, {}, Qt::Key_3, egTimeline, -1},
        {"checked timeline", "mags: 0; steps: 1/1", egTimeline, true, {}, Qt::Key_2, -1, egTimeline},
        {"with Shift", "mags: 0; steps: 1/1", egTimeline, false, Qt::ShiftModifier, Qt::Key_2, -1, egTimeline},
        {"with Alt", "mags: 0; steps: 1/1", egTimeline, false, Qt::AltModifier, Qt::Key_2, -1, egTimeline},
        {"empty timeline, Ctrl+3", "mags: 0", egSlide, false, {}, Qt::Key_3, -1, egSlide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCarvelin w;
        w.PrepareShowTables();
        TShowBuilder(w.Session->ShowTables).Build(c.show);
        w.Session->State.SetDocumentOpen(true);
        w.resize(1600, 1000);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.GridEditors->KeepNormalBounds();
        w.UpdateActionStates(true);
        TGridEditors& e = *w.GridEditors;
        // The keys reach the window only once it is the active one.
        ASSERT_TRUE(ClickIntoWindow(&w)) << QApplication::activeWindow();
        if (c.enlarged) {
            e.EditorGrid(*c.enlarged)->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e.EditorGrid(*c.enlarged); }))
                << QApplication::focusWidget();
            e.DBGridEditorTitleClick(*c.enlarged, Qt::ControlModifier);
        }
        if (c.checked) {
            w.Session->State.SetTimelineCheckDone(true);
            w.UpdateActionStates(true);
        }
        QWidget* focusBefore = QApplication::focusWidget();
        QWidget* target = focusBefore ? focusBefore : &w;
        QTest::keyClick(target, c.key, Qt::ControlModifier | c.extra);
        QCoreApplication::processEvents();
        if (c.focus >= 0)
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e.EditorGrid(TEditorGrid(c.focus)); }))
                << QApplication::focusWidget();
        else
            EXPECT_EQ(QApplication::focusWidget(), focusBefore);
        const bool normal[3] = {e.MagazineEditorNormalSize, e.SlideEditorNormalSize, e.TimelineEditorNormalSize};
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(normal[g], g != c.enlargedAfter) << "editor " << g;
    }
}

// A show of two magazines of 36 slots and a timeline of 36 steps: more rows than the grids show.
QString LongShow()
{
    QStringList steps;
    for (int s = 1; s <= 36; ++s)
        steps << QStringLiteral("1/%1").arg(s);
    return QStringLiteral("mags: 0 0; steps: ") + steps.join(u' ');
}

// A turn of the wheel over a widget: delta in eighths of a degree, 120 a notch (positive: up).
void TurnWheel(QWidget* w, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The wheel moves the active editor's table 3 rows a notch, 10 with Ctrl, backwards when turned
// up, whichever grid lies under the pointer; the grid under the pointer does not scroll. With no
// active editor nothing moves.
TEST_F(EditorNavigation, TheWheelMovesTheActiveEditorWhereverItTurns)
{
    Open(LongShow());
    Focus(slides);
    ASSERT_TRUE(window.GridEditors->SlideEditorActive);
    tables->TableSlide.First();
    tables->TableTimeline.First();
    QScrollBar* timelineBar = timeline->verticalScrollBar();
    ASSERT_GT(timelineBar->maximum(), 0);
    const int timelineTop = timelineBar->value();

    TurnWheel(timeline->viewport(), -120);                    // down, over the timeline grid
    EXPECT_EQ(tables->TableSlide.RecNo(), 4);
    TurnWheel(timeline->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(tables->TableSlide.RecNo(), 14);
    TurnWheel(magazines->viewport(), 120, Qt::ControlModifier); // up, over the magazine grid
    EXPECT_EQ(tables->TableSlide.RecNo(), 4);
    TurnWheel(window.statusBar(), -240);                       // two notches at once
    EXPECT_EQ(tables->TableSlide.RecNo(), 10);
    TurnWheel(timeline->viewport(), -60);                      // half a notch waits for the rest
    EXPECT_EQ(tables->TableSlide.RecNo(), 10);
    TurnWheel(timeline->viewport(), -60);
    EXPECT_EQ(tables->TableSlide.RecNo(), 13);
    TurnWheel(slides->viewport(), 1200, Qt::ControlModifier);  // stops at the first row
    EXPECT_EQ(tables->TableSlide.RecNo(), 1);
    // The slot grid follows its cursor; the grids under the pointer stayed.
    EXPECT_EQ(slides->currentIndex().row(), 0);
    EXPECT_EQ(tables->TableTimeline.RecNo(), 1);
    EXPECT_EQ(timelineBar->value(), timelineTop);
    EXPECT_EQ(tables->TableMagazine.RecNo(), 1);

    // The timeline editor active: the timeline moves, its scroll handler with it.
    Focus(timeline);
    TurnWheel(slides->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(tables->TableTimeline.RecNo(), 11);
    EXPECT_EQ(timeline->FooterText("ProgNo"), "11 / 36");
    EXPECT_EQ(tables->TableSlide.RecNo(), 1);

    // No active editor: nothing moves, nothing scrolls.
    window.GridEditors->MagazineEditorActive = window.GridEditors->SlideEditorActive =
        window.GridEditors->TimelineEditorActive = false;
    QScrollBar* slideBar = slides->verticalScrollBar();
    const int slideTop = slideBar->value();
    TurnWheel(slides->viewport(), -120);
    TurnWheel(timeline->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(tables->TableSlide.RecNo(), 1);
    EXPECT_EQ(tables->TableTimeline.RecNo(), 11);
    EXPECT_EQ(slideBar->value(), slideTop);
}

// A key held down repeats as release and press pairs. While a slow redraw holds the grid, the
// repeats queue up; the release of a moving key drops the presses still on their way, so the
// cursor stops with the key instead of running on.
TEST_F(EditorNavigation, AHeldKeyStopsWhenLetGo)
{
    Open(LongShow());
    Focus(slides);
    tables->TableSlide.First();
    qint64 now = 0;
    window.KeyClock = [&now] { return now; };
    auto key = [&](QEvent::Type type, quint64 stamp, bool repeat, qint64 at) {
        now = at;
        QKeyEvent e(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
        e.setTimestamp(stamp);
        QApplication::sendEvent(slides, &e);
    };
    key(QEvent::KeyPress, 1000, false, 1000);   // handled at once; its redraw takes 300 ms
    key(QEvent::KeyRelease, 1040, true, 1300);  // the first repeat, handled after the redraw
    key(QEvent::KeyPress, 1040, true, 1300);    // its press moves; its redraw takes 300 ms too
    for (quint64 t = 1080; t <= 1240; t += 40) { // the repeats made meanwhile
        key(QEvent::KeyRelease, t, true, 1600);
        key(QEvent::KeyPress, t, true, 1600);
    }
    key(QEvent::KeyRelease, 1290, false, 1600);  // let go
    EXPECT_EQ(tables->TableSlide.RecNo(), 3);
    // A press made after the flush counts.
    key(QEvent::KeyPress, 1650, false, 1651);
    key(QEvent::KeyRelease, 1700, false, 1701);
    EXPECT_EQ(tables->TableSlide.RecNo(), 4);
    // Keys the program sends itself carry no time and are never dropped.
    QTest::keyClick(slides, Qt::Key_Down);
    EXPECT_EQ(tables->TableSlide.RecNo(), 5);
}

// The pointer over the column titles shows what a title click with the keys held does: the up
// arrow with Ctrl, in the magazine and slide editors the sizing cursor with Alt, else the hand.
TEST_F(EditorNavigation, TitleRowCursorsCueTheEnlargement)
{
    Open("mags: 0; steps: 1/1 1/2");
    const struct {
        TDbAltGrid** grid;
        bool titleRow;
        Qt::KeyboardModifiers keys;
        Qt::CursorShape expected;
    } cases[] = {
        {&timeline, true, Qt::ControlModifier, Qt::UpArrowCursor},
        {&timeline, true, Qt::AltModifier, Qt::PointingHandCursor},
        {&timeline, false, Qt::ControlModifier, Qt::PointingHandCursor}, // the band row
        {&magazines, true, Qt::ControlModifier, Qt::UpArrowCursor},
        {&magazines, true, Qt::AltModifier, Qt::SizeHorCursor},
        {&magazines, true, Qt::ControlModifier | Qt::AltModifier, Qt::PointingHandCursor},
        {&magazines, false, Qt::AltModifier, Qt::PointingHandCursor},
        {&slides, true, Qt::ControlModifier, Qt::UpArrowCursor},
        {&slides, true, Qt::AltModifier, Qt::SizeHorCursor},
        {&slides, true, Qt::NoModifier, Qt::PointingHandCursor},
    };
    for (const auto& c : cases) {
        TDbAltGrid* grid = *c.grid;
        SCOPED_TRACE(grid->objectName().toStdString() + (c.titleRow ? " titles " : " bands ") +
                     std::to_string(int(c.keys)));
        QHeaderView* header = grid->horizontalHeader();
        // The middle of the second showing column, in the title row or in the band row above it.
        int column = 0;
        for (int shown = 0; column < grid->ColumnCount(); ++column)
            if (!grid->isColumnHidden(column) && ++shown == 2)
                break;
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        const int y = c.titleRow ? header->height() * 3 / 4 : header->height() / 4;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), header->viewport()->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, c.keys);
        QApplication::sendEvent(header->viewport(), &move);
        EXPECT_EQ(header->cursor().shape(), c.expected);
    }
}

// The settings dialog's font for the main window opens the magazine grid's bands again; the
// timeline's stay as they are.
TEST_F(EditorNavigation, TheMainWindowsFontSizeOpensTheMagazineBands)
{
    Open("mags: 0; steps: 1/1");
    magazines->SetExpanded("ParentInfo", false);
    magazines->SetExpanded("ParentData", false);
    timeline->SetExpanded("ParentAudio", false);
    ApplyFontSize(&window);
    EXPECT_TRUE(magazines->Expanded("ParentInfo"));
    EXPECT_TRUE(magazines->Expanded("ParentData"));
    EXPECT_FALSE(timeline->Expanded("ParentAudio"));
}

TEST_F(EditorNavigation, DisplayWindowBoxesFollowTheGridAndShowAll)
{
    Open("mags: 0; steps: 1/1 1/2");
    timeline->SetColumnVisible(timeline->FindColumn("Cut"), false);
    timeline->SetColumnVisible(timeline->FindColumn("AudioVolume_1"), false);
    TFormGridDisplay* form = Display(egTimeline);
    EXPECT_EQ(form->windowTitle(), "Anzeige im Timeline-Editor");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form->isModal());
    QStringList unchecked;
    for (const auto& b : form->ColumnBoxes)
        if (!b.Box->isChecked())
            unchecked << b.Box->objectName();
    EXPECT_EQ(unchecked, (QStringList{"CheckBoxCut", "CheckBoxAudioVolume_1"}));
    EXPECT_TRUE(form->ButtonShowAllColumns->isEnabled());
    const bool images = form->CheckBoxShowImages->isChecked();

    form->ButtonShowAllColumns->click();
    for (int c = 0; c < timeline->ColumnCount(); ++c)
        EXPECT_TRUE(timeline->ColumnVisible(c)) << c;
    EXPECT_FALSE(form->ButtonShowAllColumns->isEnabled());
    EXPECT_EQ(form->CheckBoxShowImages->isChecked(), images);
    EXPECT_EQ(timeline->currentIndex().column(), timeline->FindColumn("ProgNo"));
    form->close();

    // With every column visible the button starts disabled.
    form = Display(egMagazine);
    EXPECT_FALSE(form->ButtonShowAllColumns->isEnabled());
    EXPECT_EQ(form->CheckBoxShowImages, nullptr);
    form->close();
}

TEST_F(EditorNavigation, DisplayWindowBoxesActOnTheirColumns)
{
    Open("mags: 0; steps: 1/1 1/2");
    TFormGridDisplay* form = Display(egTimeline);
    auto columnsOf = [this](const QString& field) {
        std::vector<int> columns;
        for (int c = 0; c < timeline->ColumnCount(); ++c)
            if (!timeline->IsExpandable(c) && timeline->ColumnName(c) == field)
                columns.push_back(c);
        return columns;
    };
    // "Programm-Nummer": every program-number column, one in each of four bands.
    const std::vector<int> progNo = columnsOf("ProgNo");
    ASSERT_EQ(progNo.size(), 4u);
    form->ColumnBox("CheckBoxProgNo")->click();
    for (int c : progNo)
        EXPECT_FALSE(timeline->ColumnVisible(c));
    EXPECT_TRUE(form->ButtonShowAllColumns->isEnabled());
    form->ColumnBox("CheckBoxProgNo")->click();
    for (int c : progNo)
        EXPECT_TRUE(timeline->ColumnVisible(c));

    // The audio boxes of track 2 touch only the "_1" columns; a single box does not refit.
    const int width = timeline->ColumnWidth(timeline->FindColumn("SlideComment"));
    for (const char* field : {"AudioFileName", "AudioFunction", "AudioDissolve", "AudioVolume", "AudioStartPos",
                              "AudioStopPos", "AudioTrackLength", "AudioSyncPoint", "AudioTrackLevel",
                              "AudioLooping"}) {
        SCOPED_TRACE(field);
        const QString f = QString::fromLatin1(field);
        form->ColumnBox("CheckBox" + f + "_1")->click();
        EXPECT_FALSE(timeline->ColumnVisible(timeline->FindColumn(f + "_1")));
        EXPECT_TRUE(timeline->ColumnVisible(timeline->FindColumn(f)));
    }
    EXPECT_EQ(timeline->ColumnWidth(timeline->FindColumn("SlideComment")), width);

    // A box in a folded band never selects the band's parent column.
    timeline->SetExpanded("ParentNumbers", false);
    form->ColumnBox("CheckBoxMagNo")->click();
    EXPECT_FALSE(timeline->IsExpandable(timeline->currentIndex().column()));
    EXPECT_FALSE(timeline->isColumnHidden(timeline->currentIndex().column()));
    timeline->SetExpanded("ParentNumbers", true);

    // Help opens topic 73.
    form->ButtonHelp->click();
    ASSERT_NE(Carvelin->FormHelp, nullptr);
    EXPECT_EQ(Carvelin->FormHelp->CurrentPage(), "topic73.html");
    form->ButtonClose->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(EditorNavigation, RowHeightFactorAndPictureColumn)
{
    Open("mags: 0; steps: 1/1 1/2");
    tables->SetMagazineField(1, QStringLiteral("MagComment"), false,
                             QStringLiteral("Ein recht langer Kommentar zum ersten Magazin der Show"));
    magazines->FitColumnWidths(-1);
    const int comment = magazines->FindColumn("MagComment");
    const int oneLine = magazines->ColumnWidth(comment);
    TFormGridDisplay* form = Display(egMagazine);
    EXPECT_EQ(form->UpDownRowHeight->value(), 1);
    form->UpDownRowHeight->setValue(3);
    EXPECT_EQ(magazines->BandHeight(), 3 * magazines->DefaultBandHeight());
    EXPECT_EQ(magazines->rowHeight(0), magazines->BandHeight());
    EXPECT_LT(magazines->ColumnWidth(comment), oneLine);
    form->close();
    EXPECT_EQ(Display(egMagazine)->UpDownRowHeight->value(), 3);

    // "Bild": the picture column as wide as a row is high.
    slides->SetColumnVisible(slides->FindColumn("Picture"), false);
    TFormGridDisplay* slideForm = Display(egSlide);
    slideForm->UpDownRowHeight->setValue(4);
    QCheckBox* picture = slideForm->ColumnBox("CheckBoxPicture");
    ASSERT_FALSE(picture->isChecked());
    picture->click();
    EXPECT_TRUE(slides->ColumnVisible(slides->FindColumn("Picture")));
    EXPECT_EQ(slides->ColumnWidth(slides->FindColumn("Picture")), slides->BandHeight());
    EXPECT_EQ(slides->BandHeight(), 4 * slides->DefaultBandHeight());
    // The picture box is the setting.
    const bool before = window.DefaultValues.ShowSlideGridImages;
    slideForm->CheckBoxShowImages->click();
    EXPECT_NE(window.DefaultValues.ShowSlideGridImages, before);
    EXPECT_EQ(slides->ShowImages, window.DefaultValues.ShowSlideGridImages);
}

TEST_F(EditorNavigation, ShiftTitleClickAndF7OpenTheWindow)
{
    Open("mags: 0; steps: 1/1 1/2");
    window.GridEditors->DBGridEditorTitleClick(egTimeline, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(window.GridEditors->TimelineEditorNormalSize);  // the editor kept its size
    TFormGridDisplay* form = window.GridEditors->FormGridDisplay(egTimeline);
    EXPECT_TRUE(form->isVisible());
    form->close();
    Focus(slides);
    window.Action(TActionId::SlideColumnWidths)->trigger();
    EXPECT_TRUE(window.GridEditors->FormGridDisplay(egSlide)->isVisible());
    EXPECT_EQ(window.GridEditors->FormGridDisplay(egSlide)->windowTitle(), "Anzeige im Dia-Editor");
    window.GridEditors->FormGridDisplay(egSlide)->close();
}

TEST_F(EditorNavigation, ContextMenusShowTheStatesOfTheMoment)
{
    Open("mags: 0 0; steps: 1/1 1/2");
    const std::pair<TDbAltGrid**, TActionId> grids[] = {
        {&magazines, TActionId::MagazineDeleteAll}, {&slides, TActionId::SlideAppendToTimeline},
        {&timeline, TActionId::TimelineDeleteAllProgSteps}};
    for (const auto& [grid, action] : grids) {
        TDbAltGrid* g = *grid;
        SCOPED_TRACE(g->objectName().toStdString());
        Focus(g);
        window.Action(action)->setEnabled(false);  // stale
        const QPoint at = g->visualRect(g->model()->index(0, 2)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &event);
        QMenu* menu = window.GridEditors->PopupMenu(g->Kind());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->actions().contains(window.Action(action)));
        EXPECT_TRUE(window.Action(action)->isEnabled());
        menu->close();
    }
}

TEST_F(EditorNavigation, UndoAfterACommentEditPutsTheEditorsBackInOrder)
{
    Open("mags: 0 0; steps: 1/1 1/2 2/1");
    Focus(slides);
    const int comment = slides->FindColumn("SlideComment");
    TWarnings warnings;
    tables->TableSlide.SetRecNo(3);
    slides->setCurrentIndex(slides->model()->index(2, comment));
    QTest::keyClick(slides, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Abendrot");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(tables->GetSlideComment(1, 3), "Abendrot");
    // The row stays where it was committed, and Qt has nothing to say.
    EXPECT_EQ(slides->currentIndex().row(), 2);
    EXPECT_EQ(tables->TableSlide.RecNo(), 3);
    EXPECT_TRUE(warnings.List().isEmpty()) << warnings.List().join("\n").toStdString();
    ASSERT_EQ(window.Session->UndoHistory.UndoCount, 1);

    // Selections in all grids and a focus elsewhere, then undo.
    magazines->SelectAllRows();
    timeline->SelectAllRows();
    Focus(timeline);
    timeline->SelectAllRows();
    window.UndoActions->EditUndo->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(tables->GetSlideComment(1, 3), "");
    EXPECT_EQ(magazines->SelectedCount() + slides->SelectedCount() + timeline->SelectedCount(), 0);
    EXPECT_EQ(timeline->FooterText("ProgNo"), "1 / 3");
    EXPECT_EQ(QApplication::focusWidget(), slides);
    EXPECT_EQ(slides->currentIndex().column(), comment);
    EXPECT_TRUE(warnings.List().isEmpty()) << warnings.List().join("\n").toStdString();
}

TEST(EditorNavigationShell, HiddenColumnsAndRowHeightLastAcrossRuns)
{
    QTemporaryDir home;
    TCarvelin::TShellEnvironment env = ShellEnvironmentIn(home);
    TFakeGammaDisplay display;
    env.GammaRampSource = display.Factory();
    TUrlOpener previous = SetUrlOpener([](const QUrl&) { return true; });
    std::vector<bool> visible;
    int bandHeight = 0;
    {
        TCarvelin window;
        window.ConstructShell(env);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TFormGridDisplay* form = window.GridEditors->FormGridDisplay(egTimeline);
        form->show();
        form->ColumnBox("CheckBoxPause")->click();
        form->ColumnBox("CheckBoxAudioLooping_0")->click();
        form->UpDownRowHeight->setValue(2);
        form->close();
        TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
        for (int c = 0; c < grid->ColumnCount(); ++c)
            visible.push_back(grid->ColumnVisible(c));
        bandHeight = grid->BandHeight();
        window.close();
        ASSERT_TRUE(window.ExitedThroughExitAction);
    }
    {
        TCarvelin window;
        window.ConstructShell(env);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
        std::vector<bool> again;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            again.push_back(grid->ColumnVisible(c));
        EXPECT_EQ(again, visible);
        EXPECT_FALSE(grid->ColumnVisible(grid->FindColumn("Pause")));
        EXPECT_FALSE(grid->ColumnVisible(grid->FindColumn("AudioLooping")));
        EXPECT_EQ(grid->BandHeight(), bandHeight);
        EXPECT_EQ(grid->RowHeightFactor(), 2);
        TFormGridDisplay* form = window.GridEditors->FormGridDisplay(egTimeline);
        form->show();
        EXPECT_FALSE(form->ColumnBox("CheckBoxPause")->isChecked());
        EXPECT_EQ(form->UpDownRowHeight->value(), 2);
        form->close();
        window.close();
    }
    SetUrlOpener(previous);
}

TEST_F(EditorNavigation, FittedColumnsHoldTheirTitlesAndFooters)
{
    Open("mags: 0 0; steps: 1/1 1/2 2/1");
    window.GridEditors->UpdateGridFooters(7, true);
    for (TDbAltGrid* grid : {magazines, slides, timeline}) {
        grid->FitColumnWidths(-1);
        const QFontMetrics title = grid->horizontalHeader()->fontMetrics();
        QFont bold = grid->font();
        bold.setBold(true);
        const QFontMetrics footer(bold);
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const QString field = grid->ColumnName(c);
            if (grid->IsExpandable(c) || grid->isColumnHidden(c) || field.contains("Comment") ||
                field == u"Picture" || field == u"PictureFileName" || field.startsWith("AudioFileName"))
                continue;
            SCOPED_TRACE(QString(grid->objectName() + " " + field).toStdString());
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->ColumnWidth(c), title.horizontalAdvance(caption));
            EXPECT_GE(grid->ColumnWidth(c), footer.horizontalAdvance(grid->Footer(c).Text));
        }
    }
}
