// The program-step actions as a user meets them in the main window: the up-down control and the
// grid's selection for shifting, the delete buttons and their balloons, and the dialog
// "Überblend-Eigenschaften" with its coupled boxes, its checks and Ctrl+Ü.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/UpDown.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormDissolveProperties.h"
#include "editing/ui/ProgStepActions.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class ProgStepWindows : public ::testing::Test {
protected:
    TCarvelin window;
    TShowSession& S() { return *window.Session; }
    TShowTables& T() { return window.Session->ShowTables; }
    TDbAltGrid* Timeline() { return qobject_cast<TDbAltGrid*>(window.DBGridTimeline); }

    void Open(const QString& show, int projectorType = 1)
    {
        window.DefaultValues.ProjectorType = TProjectorType(projectorType);
        window.DefaultValues.SetProjectorLimits(TProjectorType(projectorType));
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        S().State.SetDocumentOpen(true);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Enter(QWidget* grid)
    {
        window.activateWindow();
        QCoreApplication::processEvents();
        grid->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    void EnterTimeline() { Enter(window.DBGridTimeline); }
    void SelectRows(int first, int last)
    {
        QAbstractItemModel* model = Timeline()->model();
        Timeline()->selectionModel()->select(QItemSelection(model->index(first - 1, 0), model->index(last - 1, 0)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::vector<int> SelectedSteps()
    {
        std::vector<int> steps;
        for (const TBookmark& b : Timeline()->SelectedBookmarks()) {
            T().TableTimelineHidden.GotoBookmark(b);
            steps.push_back(T().TableTimelineHidden.FieldByName("ProgNo").AsInteger());
        }
        return steps;
    }
    QString Slots()
    {
        QStringList list;
        const int count = T().TableTimelineHidden.RecordCount();
        for (int n = 1; n <= count; ++n)
            list << QString("%1/%2").arg(T().GetMagNoOfProgNo(n)).arg(T().GetSlideNoOfProgNo(n));
        return list.join(' ');
    }
    TBalloonWindow* LastBalloon()
    {
        const int n = window.BalloonTips.Count();
        return n > 0 ? window.BalloonTips[window.BalloonTips.High()].Balloon.data() : nullptr;
    }
    TFormDissolveProperties* Dialog() { return window.ProgStepActions->FormDissolveProperties(); }
};

} // namespace

// The up-down control stands on the timeline tool bar; its arrows shift the grid's selected
// block, which stays selected and in view.
TEST_F(ProgStepWindows, UpDownShiftsTheSelectedBlockWhichStaysSelected)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8");
    TUpDown* upDown = window.UpDownShiftProgSteps;
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->parentWidget(), window.ToolBarTimeline);
    EXPECT_EQ(upDown->toolTip(), "Markierte Programm-Schritte verschieben");
    EnterTimeline();
    upDown->setEnabled(true);
    SelectRows(3, 5);
    upDown->UpperButton()->click();
    EXPECT_EQ(Slots(), "1/1 1/3 1/4 1/5 1/2 1/6 1/7 1/8");
    EXPECT_EQ(SelectedSteps(), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(T().GetCurrentProgNo(true), 2);
    EXPECT_EQ(Timeline()->currentIndex().row(), 1);
    upDown->setEnabled(true);
    upDown->LowerButton()->click();
    upDown->setEnabled(true);
    upDown->LowerButton()->click();
    EXPECT_EQ(Slots(), "1/1 1/2 1/6 1/3 1/4 1/5 1/7 1/8");
    EXPECT_EQ(SelectedSteps(), std::vector<int>({4, 5, 6}));
    EXPECT_EQ(S().UndoHistory.UndoCount, window.DefaultValues.UseUndoRedo ? 3 : 0);

    // A gap: the error balloon at the up-down control, which is then disabled.
    window.Action(TActionId::MenuUseBalloonTips)->setChecked(true);
    Timeline()->selectionModel()->select(Timeline()->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    upDown->setEnabled(true);
    upDown->UpperButton()->click();
    EXPECT_EQ(Slots(), "1/1 1/2 1/6 1/3 1/4 1/5 1/7 1/8");
    EXPECT_FALSE(upDown->isEnabled());
    ASSERT_NE(LastBalloon(), nullptr);
    EXPECT_TRUE(LastBalloon()->Text().contains(U("zusammenhängend")));
}

// After a shift the step the editor goes to stands about in the middle of the grid.
TEST_F(ProgStepWindows, AShiftCentresTheStepInTheGrid)
{
    ScriptedDialogs none;
    QString steps = "mags: 6; steps:";
    for (int n = 1; n <= 80; ++n)
        steps += QString(" 1/%1").arg(n);
    Open(steps);
    EnterTimeline();
    T().GotoProgStep(60, true, false);
    QCoreApplication::processEvents();
    S().TableRules.TimelineShiftProgStepsToFrontExecute();
    QCoreApplication::processEvents();
    ASSERT_EQ(Timeline()->currentIndex().row(), 58);
    const int height = Timeline()->viewport()->height();
    const int y = Timeline()->rowViewportPosition(58);
    EXPECT_GT(y, height / 4);
    EXPECT_LT(y, height * 3 / 4);
}

// The delete actions carry the timeline tool bar's buttons, where their balloons point.
TEST_F(ProgStepWindows, DeleteButtonsAndTheirBalloons)
{
    ScriptedDialogs dialogs;
    Open("mags: 0; steps: 1/1 1/2 1/3 1/4");
    window.Action(TActionId::MenuUseBalloonTips)->setChecked(true);
    QWidget* selectedButton = window.ToolBarTimeline->findChild<QWidget*>("ToolButtonDeleteSelectedProgSteps");
    QWidget* allButton = window.ToolBarTimeline->findChild<QWidget*>("ToolButtonDeleteAllProgSteps");
    ASSERT_NE(selectedButton, nullptr);
    ASSERT_NE(allButton, nullptr);
    EXPECT_EQ(window.ToolBarTimeline->widgetForAction(window.Action(TActionId::TimelineDeleteSelectedProgSteps)),
              selectedButton);
    EXPECT_EQ(window.GridEditors->ToolButtonOf("UpDownShiftProgSteps"), window.UpDownShiftProgSteps);

    EnterTimeline();
    SelectRows(2, 3);
    QAction* action = window.Action(TActionId::TimelineDeleteSelectedProgSteps);
    action->setEnabled(true);
    dialogs.Answer(mrYes, "Die 2 selektierten Programm-Schritte entfernen?");
    action->trigger();
    EXPECT_EQ(Slots(), "1/1 1/4");
    EXPECT_FALSE(Timeline()->HasSelectedRows());
    EXPECT_TRUE(window.DBGridTimeline->isEnabled());
    ASSERT_NE(LastBalloon(), nullptr);
    EXPECT_EQ(LastBalloon()->Text(), U("2 Programm-Schritt(e) wurde(n) entfernt!"));
    const QPoint corner = selectedButton->mapToGlobal(QPoint(selectedButton->width(), 0));
    EXPECT_EQ(LastBalloon()->Anchor(), corner);

    action = window.Action(TActionId::TimelineDeleteAllProgSteps);
    action->setEnabled(true);
    dialogs.Answer(mrYes, "Alle Programm-Schritte entfernen?");
    action->trigger();
    EXPECT_EQ(T().TableTimelineHidden.RecordCount(), 0);
    ASSERT_NE(LastBalloon(), nullptr);
    EXPECT_EQ(LastBalloon()->Text(), U("Alle Programm-Schritte wurden entfernt!"));
}

// Ctrl+Ü in the entered timeline editor opens the dialog; Ctrl+U stays the slide editor's key.
TEST_F(ProgStepWindows, CtrlUmlautUOpensTheDialogFromTheTimelineEditor)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1 1/2 1/3");
    EnterTimeline();
    QAction* action = window.Action(TActionId::TimelineEditDissolveProperties);
    EXPECT_TRUE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Udiaeresis)));
    EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_U)));
    EXPECT_EQ(action->statusTip(), U("Die Überblend-Eigenschaften der selektierten Programm-Schritte editieren"));
    SelectRows(2, 3);
    action->setEnabled(true);
    bool opened = false;
    WhileModal([&] {
        opened = Dialog()->isVisible();
        EXPECT_EQ(Dialog()->windowTitle(), U("Überblend-Eigenschaften"));
        Dialog()->ButtonCancel->click();
    });
    QTest::keyClick(window.DBGridTimeline, Qt::Key_Udiaeresis, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    Enter(window.DBGridSlide);
    EXPECT_TRUE(window.Action(TActionId::SlideRotatePictureClockwise)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_U)));
    EXPECT_TRUE(action->shortcuts().isEmpty());
}

// The dialog loads the lowest selected step; the boxes tick in pairs; "Cut" puts the least
// dissolve time in and "Übernehmen" writes and keeps the dialog open.
TEST_F(ProgStepWindows, CoupledBoxesLoadingAndAccept)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1 1/2 1/3 1/4");
    for (int n = 1; n <= 4; ++n) {
        T().SetProgStepField(n, "Brightness", false, 60 + n);
        T().SetProgStepField(n, "Dissolve", false, 2.0 + n);
        T().SetProgStepField(n, "Timer", false, 5.0);
    }
    EnterTimeline();
    SelectRows(2, 3);
    TFormDissolveProperties* d = Dialog();
    d->show();
    EXPECT_EQ(d->EditBrightness->text(), "62");
    EXPECT_EQ(d->EditDissolve->text(), "4,0");
    EXPECT_EQ(d->EditTimer->text(), "5,0");
    for (QCheckBox* box : {d->CheckBoxBrightness, d->CheckBoxCut, d->CheckBoxDissolve, d->CheckBoxPause, d->CheckBoxTimer})
        EXPECT_FALSE(box->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{d->EditBrightness, d->ComboBoxCut, d->EditDissolve,
                                                      d->ComboBoxPause, d->EditTimer})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    d->CheckBoxCut->click();
    EXPECT_TRUE(d->CheckBoxDissolve->isChecked());
    EXPECT_TRUE(d->ComboBoxCut->isEnabled());
    EXPECT_TRUE(d->EditDissolve->isEnabled());
    d->CheckBoxDissolve->click();
    EXPECT_FALSE(d->CheckBoxCut->isChecked());
    EXPECT_FALSE(d->EditDissolve->isEnabled());
    d->CheckBoxDissolve->click();
    EXPECT_TRUE(d->CheckBoxCut->isChecked());
    d->ComboBoxCut->setCurrentIndex(1);
    d->ComboBoxCutChange();
    EXPECT_EQ(d->EditDissolve->text(), "0,1");
    EXPECT_FALSE(d->EditDissolve->isEnabled());

    d->CheckBoxTimer->click();
    EXPECT_TRUE(d->CheckBoxPause->isChecked());
    d->ComboBoxPause->setCurrentIndex(1);
    d->ComboBoxPauseChange();
    EXPECT_EQ(d->EditTimer->text(), "0,0");
    EXPECT_FALSE(d->EditTimer->isEnabled());
    d->ComboBoxPause->setCurrentIndex(0);
    d->ComboBoxPauseChange();
    EXPECT_TRUE(d->EditTimer->isEnabled());
    d->CheckBoxPause->click();
    EXPECT_FALSE(d->CheckBoxTimer->isChecked());

    d->ButtonAccept->click();
    EXPECT_TRUE(d->isVisible());
    for (int n : {2, 3}) {
        EXPECT_TRUE(T().GetCut(n)) << n;
        EXPECT_DOUBLE_EQ(T().GetDissolve(n), 0.1) << n;
    }
    EXPECT_FALSE(T().GetCut(4));
    EXPECT_DOUBLE_EQ(T().GetDissolve(4), 6.0);
    EXPECT_EQ(SelectedSteps(), std::vector<int>({2, 3}));
    EXPECT_TRUE(S().State.DocumentModified());
    d->ButtonCancel->click();
    EXPECT_FALSE(d->isVisible());
    // The next showing starts unticked again.
    d->show();
    EXPECT_FALSE(d->CheckBoxCut->isChecked());
    EXPECT_FALSE(d->ComboBoxCut->isEnabled());
    d->ButtonCancel->click();
}

// For the "Rolleivision 35 twin digital P" the edits refuse a dissolve below 0,5 and a standing
// time above 99,9; OK with such a number shows the edit's balloon, writes nothing, clears the
// selection and closes.
TEST_F(ProgStepWindows, TypeTwoLimitsAndOkWithAnInvalidNumber)
{
    ScriptedDialogs none;
    Open("mags: 0; steps: 1/1 1/2 1/3", 2);
    EnterTimeline();
    SelectRows(1, 2);
    TFormDissolveProperties* d = Dialog();
    d->show();
    d->CheckBoxDissolve->click();
    d->EditDissolve->setText("0,4");
    EXPECT_FALSE(d->EditDissolve->Validate());
    d->EditDissolve->setText("0,5");
    EXPECT_TRUE(d->EditDissolve->Validate());
    d->CheckBoxTimer->click();
    d->EditTimer->setText("100,0");
    EXPECT_FALSE(d->EditTimer->Validate());
    d->EditTimer->setText("99,9");
    EXPECT_TRUE(d->EditTimer->Validate());

    const QString before = QString::number(T().GetDissolve(1));
    d->EditDissolve->setText("0,4");
    d->ButtonOK->click();
    // The edit's balloon does not outlive the window that closes.
    EXPECT_FALSE(d->EditDissolve->BalloonOpen());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(Timeline()->HasSelectedRows());
    EXPECT_EQ(QString::number(T().GetDissolve(1)), before);
    EXPECT_FALSE(S().State.DocumentModified());
}
