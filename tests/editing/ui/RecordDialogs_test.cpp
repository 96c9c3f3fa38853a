// The record dialogs as a user meets them in the main window: the show description, the go-to
// dialog and the record search, over a fixture show bound to the window's editors.

#include "app/Numbers.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramStyle.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/TypeText.h"
#include "common/ui/WhileModal.h"
#include "common/WaitFor.h"
#include "editing/ui/FormGoto.h"
#include "editing/ui/FormSearchRecords.h"
#include "editing/ui/FormSlideShowDescription.h"
#include "editing/ui/RecordDialogs.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QHeaderView>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class RecordDialogs : public ::testing::Test {
protected:
    TCarvelin window;
    TShowSession& S() { return *window.Session; }
    TShowTables& T() { return window.Session->ShowTables; }
    TRecordDialogs& Dialogs() { return *window.RecordDialogs; }

    // The main window showing a fixture show in its editors.
    void Open(const QString& show, bool shown = false)
    {
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        S().State.SetDocumentOpen(true);
        if (shown) {
            window.resize(1200, 800);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
    }
    void ActiveEditor(TEditorGrid kind)
    {
        window.GridEditors->MagazineEditorActive = kind == egMagazine;
        window.GridEditors->SlideEditorActive = kind == egSlide;
        window.GridEditors->TimelineEditorActive = kind == egTimeline;
    }
};

// ---- the description -------------------------------------------------------------------------

TEST_F(RecordDialogs, TheDescriptionActionShowsTheDialogModallyAndOkRecordsAChange)
{
    Open("mags: 1; steps: 1/1");
    S().Documents.SlideShowDescr = QStringList{"Alpen", "Tirol", "1999", "eins\r\nzwei", "A", "D", "7"};
    QAction* action = window.Action(TActionId::SlideShowDescription);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    EXPECT_EQ(action->statusTip(), "Allgemeine Beschreibung der Dia-Show");
    action->setEnabled(true); // as the window's action states give it for an open show

    bool looked = false;
    WhileModal([&] {
        TFormSlideShowDescription* d = Dialogs().FormSlideShowDescription();
        looked = d->isVisible() && d->isModal() && QApplication::activeModalWidget() == d;
        EXPECT_EQ(d->windowTitle(), "Beschreibung der Dia-Show");
        EXPECT_EQ(d->EditPlace->text(), "Tirol");
        EXPECT_EQ(d->MemoNotes->toPlainText(), "eins\nzwei");
        // Not on disk yet: no date of the last change.
        EXPECT_TRUE(d->EditLastChange->text().isEmpty());
        d->EditTime->setFocus();
        d->EditTime->selectAll();
        QTest::keyClicks(d->EditTime, "2001 ");
        d->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(S().Documents.SlideShowDescr[2], "2001");
    EXPECT_TRUE(S().State.DocumentModified());
    ASSERT_EQ(S().UndoHistory.UndoCount, 1);
    // Undo gives back the description as the dialog showed it.
    ASSERT_TRUE(S().UndoHistory.Undo());
    EXPECT_EQ(S().Documents.SlideShowDescr[2], "1999");
}

TEST_F(RecordDialogs, DescriptionOkWithoutAChangeCancelAfterClearingAndTheOption)
{
    Open("mags: 1");
    const QStringList texts{"Alpen", "Tirol", "1999", "", "A", "D", "7"};
    S().Documents.SlideShowDescr = texts;
    TFormSlideShowDescription* d = Dialogs().FormSlideShowDescription();
    QAction* option = window.Action(TActionId::MenuShowSlideShowDescrAtOpen);
    option->setChecked(true);

    // OK without a change: nothing recorded, the show not marked; the box alone is taken over.
    d->show();
    EXPECT_TRUE(d->CheckBoxShowSlideShowDescrAtOpen->isChecked());
    d->CheckBoxShowSlideShowDescrAtOpen->setChecked(false);
    d->ButtonOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(S().UndoHistory.UndoCount, 0);
    EXPECT_FALSE(S().State.DocumentModified());

    // Clearing asks; Cancel afterwards leaves the description alone.
    ScriptedDialogs dialogs;
    d->show();
    dialogs.Answer(mrNo, "Sollen wirklich alle Eingabe-Felder gelöscht werden?");
    d->ButtonClearAll->click();
    EXPECT_EQ(d->EditDescription->text(), "Alpen");
    dialogs.Answer(mrYes, "Sollen wirklich alle Eingabe-Felder gelöscht werden?");
    d->ButtonClearAll->click();
    EXPECT_EQ(d->FieldTexts(), QStringList(7, QString()));
    d->ButtonCancel->click();
    EXPECT_EQ(S().Documents.SlideShowDescr, texts);
    EXPECT_EQ(S().UndoHistory.UndoCount, 0);

    // Cleared and OK is a change.
    d->show();
    dialogs.Answer(mrYes, "Sollen wirklich alle Eingabe-Felder gelöscht werden?");
    d->ButtonClearAll->click();
    d->ButtonOK->click();
    EXPECT_EQ(S().Documents.SlideShowDescr, QStringList(7, QString()));
    EXPECT_EQ(S().UndoHistory.UndoCount, 1);
    EXPECT_TRUE(S().State.DocumentModified());

    // The date of the last change is the file's, German whatever the system's language.
    QTemporaryDir dir;
    const QString file = dir.filePath("Alpen.cvl");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QDateTime when = QFileInfo(file).lastModified();
    EXPECT_EQ(TFormSlideShowDescription::LastChangeText(file),
              LongDateText(when.date()) + ", " + LongTimeText(when.time()));
    EXPECT_TRUE(TFormSlideShowDescription::LastChangeText(dir.filePath("fehlt.cvl")).isEmpty());
}

TEST_F(RecordDialogs, TheNotesRefuseATextTheShowCannotStore)
{
    Open("mags: 1");
    TFormSlideShowDescription* d = Dialogs().FormSlideShowDescription();
    d->show();
    d->MemoNotes->setFocus();
    TypeText(d->MemoNotes, QString::fromUtf8("Grüße €"));
    EXPECT_EQ(d->MemoNotes->toPlainText(), QString::fromUtf8("Grüße €"));
    EXPECT_FALSE(d->MemoNotes->BalloonOpen());
    TypeText(d->MemoNotes, QString::fromUtf8("✓"));
    EXPECT_EQ(d->MemoNotes->toPlainText(), QString::fromUtf8("Grüße €"));
    EXPECT_TRUE(d->MemoNotes->BalloonOpen());
    EXPECT_EQ(d->MemoNotes->Balloon()->Text(), TEditString::RefusedCharacterText(QString::fromUtf8("✓")));
    // A pasted text holding one such character is refused whole.
    QApplication::clipboard()->setText(QString::fromUtf8(" und ✓ mehr"));
    d->MemoNotes->paste();
    EXPECT_EQ(d->MemoNotes->toPlainText(), QString::fromUtf8("Grüße €"));
    QApplication::clipboard()->setText(QStringLiteral(" und mehr"));
    d->MemoNotes->paste();
    EXPECT_EQ(d->MemoNotes->toPlainText(), QString::fromUtf8("Grüße € und mehr"));
    d->ButtonCancel->click();
}

TEST_F(RecordDialogs, AltBRunsTheDescriptionWhileItIsEnabledAndOpensTheMenuOtherwise)
{
    Open("mags: 1", true);
    QAction* action = window.Action(TActionId::SlideShowDescription);
    int runs = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++runs; });
    // The dialog's own handler would show it modally; the count is what matters here.
    QObject::disconnect(action, &QAction::triggered, window.RecordDialogs.get(), nullptr);
    window.activateWindow();
    QCoreApplication::processEvents();
    action->setEnabled(true);
    for (int press = 1; press <= 3; ++press) {
        QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(runs, press);
    }
    EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
    action->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(runs, 3);
    ASSERT_NE(window.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(window.menuBar()->activeAction()->menu(), window.MenuEdit);
}

// ---- the go-to dialog ------------------------------------------------------------------------

TEST_F(RecordDialogs, GotoPagesFieldsAndInputsThatSurvive)
{
    Open("mags: 2 2 2; steps: 1/1 1/2 - 2/5 3/7");
    ActiveEditor(egSlide);
    TFormGoto* g = Dialogs().FormGoto();
    g->show();
    EXPECT_EQ(g->PageControlGoto->currentWidget(), g->TabSheetSlide);
    EXPECT_TRUE(g->PageControlGoto->isTabVisible(2));
    EXPECT_EQ(g->focusWidget(), g->EditSlideTableMagNo);
    EXPECT_EQ(g->EditSlideTableMagNo->MaxValue, 3);

    // Slot 60 of a 50-slot magazine is refused; the slot field takes the focus.
    QTest::keyClicks(g->EditSlideTableMagNo, "2");
    EXPECT_EQ(g->EditSlideTableSlideNo->MaxValue, 50);
    g->EditSlideTableSlideNo->setText("60");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Ungültige Dia-Nummer!"));
    g->ButtonGoto->click();
    EXPECT_EQ(dialogs.Shown().back().Type, mtError);
    EXPECT_EQ(g->focusWidget(), g->EditSlideTableSlideNo);
    EXPECT_FALSE(g->KeepInputs());
    g->EditSlideTableSlideNo->setText("5");
    g->ButtonGoto->click();
    EXPECT_TRUE(g->KeepInputs());
    EXPECT_EQ(T().GetCurrentSlidePos(true), TSlidePos(2, 5));
    EXPECT_EQ(T().GetCurrentProgNo(true), 4);

    // The magazine page: an archive number excludes the magazine number.
    g->PageControlGoto->setCurrentWidget(g->TabSheetMagazine);
    EXPECT_TRUE(g->EditMagazineTableMagNoArch->isEnabled());
    g->EditMagazineTableMagNoArch->setFocus();
    QTest::keyClicks(g->EditMagazineTableMagNoArch, "3");
    EXPECT_FALSE(g->EditMagazineTableMagNo->isEnabled());
    QTest::keyClick(g->EditMagazineTableMagNoArch, Qt::Key_Backspace);
    EXPECT_TRUE(g->EditMagazineTableMagNo->isEnabled());

    // The timeline page: absolute numbers for Rollei coupled magazines (mix 10).
    g->PageControlGoto->setCurrentWidget(g->TabSheetTimeline);
    EXPECT_TRUE(g->EditTimelineTableSlideNoAbs->isEnabled());
    EXPECT_EQ(g->focusWidget(), g->EditTimelineTableProgNo);
    QTest::keyClicks(g->EditTimelineTableProgNo, "3");
    EXPECT_FALSE(g->EditTimelineTableSlideNoAbs->isEnabled());
    EXPECT_FALSE(g->EditTimelineTableMagNo->isEnabled());

    // OK keeps the inputs; the next opening shows them again.
    g->ButtonOK->click();
    EXPECT_FALSE(g->isVisible());
    ActiveEditor(egTimeline);
    g->show();
    EXPECT_EQ(g->EditTimelineTableProgNo->text(), "3");
    EXPECT_EQ(g->EditSlideTableSlideNo->text(), "5");
    // The close box after a refused go-to empties them.
    g->EditTimelineTableProgNo->setText("9");
    dialogs.Answer(mrOk, QString::fromUtf8("Ungültige Programm-Nummer!"));
    g->ButtonGoto->click();
    g->close();
    EXPECT_TRUE(g->EditTimelineTableProgNo->text().isEmpty());
    EXPECT_TRUE(g->EditSlideTableSlideNo->text().isEmpty());
}

TEST_F(RecordDialogs, GotoWithoutStepsOrCoupledMagazines)
{
    Open("mags: 1 1");
    TFormGoto* g = Dialogs().FormGoto();
    // Left on the timeline page, it reopens on the magazine page when the timeline is empty.
    ActiveEditor(egTimeline);
    g->PageControlGoto->setCurrentWidget(g->TabSheetTimeline);
    g->show();
    EXPECT_FALSE(g->PageControlGoto->isTabVisible(2));
    EXPECT_EQ(g->PageControlGoto->currentWidget(), g->TabSheetMagazine);
    g->ButtonOK->click();

    // Magazines that are not all coupled ones keep the absolute number disabled.
    TShowBuilder(T()).Build("mags: 1 1; steps: 1/1 2/2");
    ActiveEditor(egTimeline);
    g->show();
    EXPECT_EQ(g->PageControlGoto->currentWidget(), g->TabSheetTimeline);
    EXPECT_FALSE(g->EditTimelineTableSlideNoAbs->isEnabled());
    g->EditTimelineTableProgNo->clear();
    EXPECT_FALSE(g->EditTimelineTableSlideNoAbs->isEnabled());
    g->ButtonOK->click();
}

// "&Gehe zu ..." posts what the editors left pending; a table that stays in edit or insert
// state keeps the window closed.
TEST_F(RecordDialogs, GotoPostsPendingEditsFirstAndStaysClosedWhileATableCannot)
{
    Open("mags: 2; steps: 1/1 1/2");
    QAction* action = window.Action(TActionId::EditGoto);
    ASSERT_TRUE(action->isEnabled());
    // Runs the action; a go-to window that opens is closed again and counts.
    const auto gotoOpens = [&] {
        bool opened = false;
        QTimer guard;
        guard.setInterval(5);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* g = qobject_cast<TFormGoto*>(QApplication::activeModalWidget())) {
                opened = true;
                g->close();
            }
        });
        guard.start();
        action->trigger();
        return opened;
    };
    // A change the editors left unposted (made without the rules, which would post it).
    const auto pending = [&](TSQLMemTable& t, const char* field, const QVariant& value) {
        T().RulesActive = false;
        t.Edit();
        t.FieldByName(QString::fromLatin1(field)).SetValue(value);
        T().RulesActive = true;
    };

    // A pending comment is posted, then the window opens.
    pending(T().TableSlide, "SlideComment", QStringLiteral("Brücke"));
    EXPECT_TRUE(gotoOpens());
    EXPECT_EQ(T().TableSlide.State(), dsBrowse);
    EXPECT_EQ(T().GetSlideComment(1, 1), QString::fromUtf8("Brücke"));

    // A post the table refuses shows its message and keeps the window closed.
    pending(T().TableTimeline, "Brightness", QVariant());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "muss einen Wert haben");
        EXPECT_FALSE(gotoOpens());
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_EQ(T().TableTimeline.State(), dsEdit);
    T().TableTimeline.Cancel();

    // An insert not yet posted is left alone and keeps the window closed as well.
    T().RulesActive = false;
    T().TableMagazine.Append();
    T().RulesActive = true;
    EXPECT_FALSE(gotoOpens());
    EXPECT_EQ(T().TableMagazine.State(), dsInsert);
    T().TableMagazine.Cancel();
    EXPECT_TRUE(gotoOpens());
}

TEST_F(RecordDialogs, GotoInputsAreClearedWhenAShowIsClosedOrCreated)
{
    QTemporaryDir dir;
    window.JournalDir = dir.path() + "/Journal/";
    window.SlideShowsDir = dir.path() + "/DiaShows/";
    QDir().mkpath(window.JournalDir);
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.DefaultValues.ShowSchedule = false;
    Open("mags: 1 1; steps: 1/1");
    TFormGoto* g = Dialogs().FormGoto();
    g->show();
    g->PageControlGoto->setCurrentWidget(g->TabSheetSlide);
    g->EditSlideTableMagNo->setText("2");
    g->ButtonOK->click();

    window.DocumentActions->FileNewExecute();
    ASSERT_TRUE(S().State.DocumentOpen());
    EXPECT_TRUE(g->EditSlideTableMagNo->text().isEmpty());
    EXPECT_EQ(g->PageControlGoto->currentWidget(), g->TabSheetMagazine);

    // With the option on, a new show shows the description window.
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(true);
    bool described = false;
    WhileModal([&] {
        described = Dialogs().FormSlideShowDescription()->isVisible();
        Dialogs().FormSlideShowDescription()->ButtonCancel->click();
    });
    window.DocumentActions->FileNewExecute();
    EXPECT_TRUE(described);
    window.DocumentActions->FileCloseExecute();
    EXPECT_FALSE(S().State.DocumentOpen());
}

// ---- the record search -----------------------------------------------------------------------

TEST_F(RecordDialogs, SearchOpensModallyOnTheActiveEditorsPage)
{
    Open("mags: 1 1; steps: 1/1 1/2 - 2/3");
    T().SetSlideField("SlideComment", false, QStringLiteral("ABC"), TSlidePos(1, 1));
    T().SetSlideField("SlideComment", false, QStringLiteral("xAbCx"), TSlidePos(1, 2));
    T().SetSlideField("SlideComment", false, QStringLiteral("abc"), TSlidePos(2, 3));
    // The slide editor shows magazine 1 alone.
    T().GotoMagazine(1, true, false);
    ActiveEditor(egSlide);
    QAction* action = window.Action(TActionId::EditSearch);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    action->setEnabled(true);
    bool looked = false;
    WhileModal([&] {
        TFormSearchRecords* f = Dialogs().FormSearchRecords();
        looked = f->isVisible() && QApplication::activeModalWidget() == f;
        EXPECT_EQ(f->ActivePage(), spSlide);
        // The slots of all magazines without a comment.
        EXPECT_EQ(f->DBGridSlide->model()->rowCount(), 97);
        EXPECT_EQ(f->LabelFoundRecordsCount->text(), QString::fromUtf8("Gefundene Datensätze: 97"));
        EXPECT_EQ(f->focusWidget(), f->EditSearch);

        // Typing empties the grids until the next search.
        TypeText(f->EditSearch, "abc");
        EXPECT_EQ(f->DBGridSlide->model()->rowCount(), 0);
        EXPECT_FALSE(f->ButtonGotoCurrentRecord->isEnabled());
        f->ButtonSearchRecord->click();
        EXPECT_EQ(f->DBGridSlide->model()->rowCount(), 3);
        EXPECT_TRUE(f->ButtonGotoCurrentRecord->isEnabled());
        f->CheckBoxCaseSensitive->setChecked(true);
        f->ButtonSearchRecord->click();
        EXPECT_EQ(f->DBGridSlide->model()->rowCount(), 1);
        EXPECT_EQ(f->DBGridSlide->model()->index(0, 3).data().toString(), "abc");
        f->CheckBoxCaseSensitive->setChecked(false);
        // The number columns are as wide as their titles need, in the font shown.
        QHeaderView* header = f->DBGridSlide->horizontalHeader();
        const QFontMetrics m(header->font());
        EXPECT_GE(f->DBGridSlide->columnWidth(2), m.horizontalAdvance("Dia-Nummer") + 8);
        EXPECT_GE(f->DBGridSlide->columnWidth(2), header->sectionSizeHint(2));
        f->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(Dialogs().FormSearchRecords()->QuerySlide.RecordCount(), 0); // closed with the dialog
}

// At every font size the settings allow, no column title is cut.
TEST_F(RecordDialogs, SearchColumnTitlesShowWholeAtEveryFontSize)
{
    Open("mags: 1 1; steps: 1/1 1/2 - 2/3 2/4", true);
    ActiveEditor(egSlide);
    TFormSearchRecords* f = Dialogs().FormSearchRecords();
    for (int size : {6, 8, 11, 16}) {
        SCOPED_TRACE(size);
        window.DefaultValues.FontSizeCVN = size;
        f->show();
        for (QTableView* grid : {f->DBGridMagazine, f->DBGridSlide, f->DBGridTimeline}) {
            QHeaderView* header = grid->horizontalHeader();
            EXPECT_EQ(header->font().pointSize(), size);
            for (int c = 0; c < header->count(); ++c) {
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                if (header->sectionResizeMode(c) == QHeaderView::Stretch)
                    continue;
                EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << title.toStdString();
                EXPECT_GT(grid->columnWidth(c), QFontMetrics(header->font()).horizontalAdvance(title))
                    << title.toStdString();
            }
        }
        f->ButtonOK->click();
    }
}

TEST_F(RecordDialogs, SearchAllStepsAndGoToOneWithADoubleClick)
{
    Open("mags: 1 1; steps: 1/1 1/2 - 2/3 2/4", true);
    T().SetProgStepField(4, "SlideComment", false, QStringLiteral("Gipfel"));
    ActiveEditor(egSlide);
    TFormSearchRecords* f = Dialogs().FormSearchRecords();
    f->show();
    f->PageControlSearchRecords->setCurrentWidget(f->TabSheetTimeline);
    f->CheckBoxSearchAllRecords->click();
    EXPECT_FALSE(f->EditSearch->isEnabled());
    EXPECT_FALSE(f->CheckBoxCaseSensitive->isEnabled());
    // Every step but the null row.
    QAbstractItemModel* m = f->DBGridTimeline->model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(2, 0).data().toString(), "4");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Mag.-Nummer Archiv");
    EXPECT_EQ(m->index(2, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // Navigator: last row, then a double click on the step of "Gipfel".
    f->DBNavigatorSearchRecords->ButtonLast->click();
    EXPECT_EQ(f->DBGridTimeline->currentIndex().row(), 3);
    EXPECT_FALSE(f->DBNavigatorSearchRecords->ButtonNext->isEnabled());
    EXPECT_TRUE(f->DBNavigatorSearchRecords->ButtonFirst->isEnabled());
    ASSERT_TRUE(f->CheckBoxCloseFormOnGoto->isChecked());
    const QRect cell = f->DBGridTimeline->visualRect(m->index(2, 4));
    QTest::mouseClick(f->DBGridTimeline->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f->DBGridTimeline->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(T().GetCurrentProgNo(true), 4);
    EXPECT_TRUE(window.GridEditors->TimelineEditorActive);
    EXPECT_FALSE(window.GridEditors->SlideEditorActive);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), window.DBGridTimeline);

    // Without closing, the dialog stays and the editors move behind it.
    f->show();
    EXPECT_TRUE(f->CheckBoxSearchAllRecords->isChecked()); // the boxes keep their states
    EXPECT_EQ(f->ActivePage(), spTimeline);
    f->CheckBoxCloseFormOnGoto->setChecked(false);
    f->DBNavigatorSearchRecords->ButtonFirst->click();
    f->ButtonGotoCurrentRecord->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(T().GetCurrentProgNo(true), 1);
    f->ButtonOK->click();
}

// ---- the record search on the screen the test runs on ------------------------------------------

// ctest runs these on a laptop's 1366 x 768, on 1920 x 1080 and on 2880 x 1800
// (editing_ui_search_*); they run on the default test screen too. The application has the
// program's style, as the program gives it at start.
class RecordSearchScreens : public RecordDialogs {
protected:
    void SetUp() override { ApplyProgramStyle(); }
    void TearDown() override { RestoreApplicationFont(); }

    // A search dialog at the font size showing every record of the slide editor's page.
    TFormSearchRecords* ShowAll(int fontSize)
    {
        window.DefaultValues.FontSizeCVN = fontSize;
        TFormSearchRecords* f = Dialogs().FormSearchRecords();
        ActiveEditor(egSlide);
        f->show();
        if (!f->CheckBoxSearchAllRecords->isChecked())
            f->CheckBoxSearchAllRecords->click();
        QCoreApplication::processEvents();
        return f;
    }
    // The user picks a page by its tab.
    static void ClickTab(TFormSearchRecords* f, QWidget* page)
    {
        QTabBar* tabs = f->PageControlSearchRecords->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControlSearchRecords->indexOf(page)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(f->PageControlSearchRecords->currentWidget(), page);
    }
    // A scroll bar's track and thumb as its style draws them.
    static std::pair<QRect, QRect> TrackAndThumb(QScrollBar* bar)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        if (bar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        const QStyle* style = bar->style();
        return {style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar),
                style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)};
    }
    // Where the thumb lies in its track, from 0 (left, top) to 1.
    static double ThumbPlace(QScrollBar* bar)
    {
        const auto [track, thumb] = TrackAndThumb(bar);
        return bar->orientation() == Qt::Horizontal
                   ? double(thumb.left() - track.left()) / std::max(1, track.width() - thumb.width())
                   : double(thumb.top() - track.top()) / std::max(1, track.height() - thumb.height());
    }
    // How much darker the thumb is drawn than the track beside it (grey levels, 0 to 255).
    static int ThumbDarkness(QScrollBar* bar)
    {
        const auto [track, thumb] = TrackAndThumb(bar);
        const QImage picture = bar->grab().toImage();
        const QRect inner = thumb.adjusted(3, 3, -3, -3);
        const QRect lane = track.adjusted(3, 3, -3, -3);
        long thumbSum = 0, thumbCount = 0, trackSum = 0, trackCount = 0;
        for (int y = lane.top(); y <= lane.bottom(); ++y)
            for (int x = lane.left(); x <= lane.right(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                if (inner.contains(x, y)) {
                    thumbSum += grey;
                    ++thumbCount;
                } else if (!thumb.adjusted(-2, -2, 2, 2).contains(x, y)) {
                    trackSum += grey;
                    ++trackCount;
                }
            }
        if (thumbCount == 0 || trackCount == 0)
            return 0;
        return int(trackSum / trackCount - thumbSum / thumbCount);
    }
};

// At the font sizes 8 and 16 every title shows whole on every page ("Kommentar" too, which takes
// the room the numbers leave: the window grows for it), and so does every control of the dialog,
// which lies on the screen.
TEST_F(RecordSearchScreens, TitlesAndControlsShowWholeAtFontSizes8And16)
{
    Open("mags: 0 0 0 0 0 0 0 0 0 0 0; steps: 1/1 1/2 - 2/3 2/4", true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int size : {16, 8}) {
        SCOPED_TRACE(size);
        TFormSearchRecords* f = ShowAll(size);
        // The default test screen (800 x 600) is smaller than any screen the program is made for.
        if (area.width() >= 1366) {
            EXPECT_TRUE(area.contains(f->frameGeometry())) << f->frameGeometry().width() << " x " << f->frameGeometry().height();
        }
        for (QWidget* page : {f->TabSheetMagazine, f->TabSheetSlide, f->TabSheetTimeline}) {
            SCOPED_TRACE(page->objectName().toStdString());
            ClickTab(f, page);
            QTableView* grid = f->Grid(f->ActivePage());
            QHeaderView* header = grid->horizontalHeader();
            ASSERT_EQ(header->font().pointSize(), size);
            ASSERT_GT(grid->model()->rowCount(), 0);
            for (int c = 0; c < header->count(); ++c) {
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
                // On the program's screens the window grows so that every title shows without a
                // scroll.
                if (area.width() >= 1366) {
                    EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSizeHint(c), header->viewport()->width())
                        << title.toStdString();
                }
            }
            EXPECT_EQ(CutControls(f).join(u'\n').toStdString(), "");
        }
        f->ButtonOK->click();
    }
}

// With more rows and columns than fit, the thumbs (drawn darker than their tracks) stand at the
// left and the top while column 1 and row 1 show, and move right and down as the view does. Both
// pages with many rows.
TEST_F(RecordSearchScreens, ScrollBarsFollowTheView)
{
    Open("mags: 0 0 0 0 0 0 0 0 0 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12 1/13 1/14 1/15 "
         "1/16 1/17 1/18 1/19 1/20 1/21 1/22 1/23 1/24 1/25 1/26 1/27 1/28 1/29 1/30",
         true);
    TFormSearchRecords* f = ShowAll(16);
    for (QWidget* page : {f->TabSheetSlide, f->TabSheetTimeline}) {
        SCOPED_TRACE(page->objectName().toStdString());
        ClickTab(f, page);
        QTableView* grid = f->Grid(f->ActivePage());
        // The user widens the first column by dragging its title's right edge to the right.
        QHeaderView* header = grid->horizontalHeader();
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int y = header->height() / 2;
        const int to = edge + grid->viewport()->width() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseMove(header->viewport(), QPoint(to, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(to, y));
        QScrollBar* across = grid->horizontalScrollBar();
        QScrollBar* down = grid->verticalScrollBar();
        ASSERT_TRUE(WaitFor([&] { return across->isVisible() && down->isVisible(); }));
        ASSERT_GT(across->maximum(), across->minimum());
        ASSERT_GT(down->maximum(), down->minimum());

        // Column 1 and row 1 shown: both thumbs at their start, and they look like thumbs.
        EXPECT_EQ(header->offset(), 0);
        EXPECT_EQ(grid->rowAt(0), 0);
        EXPECT_EQ(across->value(), across->minimum());
        EXPECT_EQ(down->value(), down->minimum());
        EXPECT_LT(ThumbPlace(across), 0.05);
        EXPECT_LT(ThumbPlace(down), 0.05);
        EXPECT_GE(ThumbDarkness(across), 30);
        EXPECT_GE(ThumbDarkness(down), 30);

        // The keys move the view to the last column and row; the thumbs go with it.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_GT(header->offset(), 0);
        EXPECT_GT(grid->rowAt(0), 0);
        EXPECT_GT(ThumbPlace(across), 0.95);
        EXPECT_GT(ThumbPlace(down), 0.95);
        EXPECT_GE(ThumbDarkness(across), 30);
        EXPECT_GE(ThumbDarkness(down), 30);
        // A click on a track before its thumb pages back towards column 1 and row 1.
        const double acrossBefore = ThumbPlace(across), downBefore = ThumbPlace(down);
        const auto [acrossTrack, acrossThumb] = TrackAndThumb(across);
        const auto [downTrack, downThumb] = TrackAndThumb(down);
        QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(acrossTrack.left() + 3, acrossTrack.center().y()));
        QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(downTrack.center().x(), downTrack.top() + 3));
        QCoreApplication::processEvents();
        EXPECT_LT(ThumbPlace(across), acrossBefore);
        EXPECT_LT(ThumbPlace(down), downBefore);
        EXPECT_LT(across->value(), across->maximum());
        EXPECT_LT(down->value(), down->maximum());
    }
    f->ButtonOK->click();
}

} // namespace
