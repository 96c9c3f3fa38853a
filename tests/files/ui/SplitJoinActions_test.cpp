// "Dia-Show zerle&gen" and "Dia-Show &zusammenfügen" from the main window: the split dialog as a
// user fills it in, and the join's open dialogs, with the editors showing the result.

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/WaitFor.h"
#include "common/ui/WhenShown.h"
#include "files/ShowDocumentFixture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/FormSplitSlideShow.h"
#include "files/ui/SplitJoinActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {

struct TFixedDriveActions : TDocumentActions {
    using TDocumentActions::TDocumentActions;
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
};

// The main window with its shows in the fixture's folders, on a fixed drive, showing nothing
// after an opening.
void PrepareWindow(TCarvelin& window, const TDocumentFixture& folders)
{
    window.PrepareShowTables();
    window.JournalDir = folders.Root + "Journal/";
    window.SlideShowsDir = folders.Root + "DiaShows/";
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.DefaultValues.ShowSchedule = false;
    window.DocumentActions.reset(new TFixedDriveActions(window));
}

int TimelineRows(TCarvelin& window)
{
    return window.GridEditors->EditorGrid(egTimeline)->model()->rowCount();
}

} // namespace

TEST(SplitJoinActions, TheSplitDialogChoosesNamesAndPointAndSplitsTheOpenShow)
{
    TDocumentFixture maker;
    const QString show = maker.MakeArchive("Show.cvl", "mags: 0 0 0; steps: 1/1 1/2 2/1 2/2 3/1 3/4 3/5 3/6");
    TCarvelin window;
    PrepareWindow(window, maker);
    ScriptedDialogs dialogs;
    window.Session->State.SetDocumentFileName(show);
    window.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    ASSERT_TRUE(window.Action(TActionId::FileSlideShowSplit)->isEnabled());
    EXPECT_FALSE(window.Action(TActionId::FileSlideShowJoin)->isEnabled());

    TFormSplitSlideShow& form = window.SplitJoinActions->FormSplitSlideShow();
    QStringList asked;
    form.SaveAnswer = [&](const QString& title, const QString& folder) {
        asked << title + u'|' + folder;
        return maker.Path(asked.size() == 1 ? "Part1.cvl" : "Part2.cvl");
    };
    bool looked = false;
    WhenShown([&] {
        looked = true;
        EXPECT_EQ(form.windowTitle(), "Dia-Show zerlegen");
        EXPECT_EQ(form.ComboBoxMagNo->count(), 3);
        EXPECT_EQ(form.ComboBoxSlideNo->count(), 36);
        EXPECT_FALSE(form.ButtonOK->isEnabled());
        // A split point alone, or one name, is not enough; both names at magazine 1, slot 1
        // neither.
        form.ComboBoxMagNo->setCurrentIndex(2);
        EXPECT_FALSE(form.ButtonOK->isEnabled());
        form.ButtonFileName_1->click();
        EXPECT_FALSE(form.ButtonOK->isEnabled());
        form.ComboBoxMagNo->setCurrentIndex(0);
        form.ButtonFileName_2->click();
        EXPECT_EQ(form.EditFileName_2->text(), maker.Path("Part2.cvl"));
        EXPECT_FALSE(form.ButtonOK->isEnabled());
        form.ComboBoxSlideNo->setCurrentIndex(1);
        EXPECT_TRUE(form.ButtonOK->isEnabled());
        // A new magazine starts again at its first slot.
        form.ComboBoxMagNo->setCurrentIndex(2);
        EXPECT_EQ(form.ComboBoxSlideNo->currentIndex(), 0);
        EXPECT_TRUE(form.ButtonOK->isEnabled());
        form.ComboBoxSlideNo->setCurrentIndex(4);
        dialogs.Answer(mrOk, "Die Dia-Show wurde erfolgreich zerlegt!");
        form.ButtonOK->click();
    });
    window.Action(TActionId::FileSlideShowSplit)->trigger();
    ASSERT_TRUE(looked);
    EXPECT_EQ(asked, QStringList({"Datei speichern: erste Dia-Show|" + maker.Root + "DiaShows/",
                                  "Datei speichern: zweite Dia-Show|" + maker.Root + "DiaShows/"}));
    EXPECT_EQ(form.FirstPartFileName, maker.Path("Part1.cvl"));
    EXPECT_EQ(form.SplitMagNo, 3);
    EXPECT_EQ(form.SplitSlideNo, 5);
    EXPECT_EQ(window.Session->State.DocumentFileName(), maker.Path("Part1.cvl"));
    EXPECT_EQ(TimelineRows(window), 6);  // 1/1 1/2 2/1 2/2 3/1 3/4
    EXPECT_FALSE(window.Session->State.DocumentModified());  // saved: its close asks nothing
    EXPECT_EQ(dialogs.Pending(), 0);

    // Cancelled, the dialog changes nothing; it opens again without names.
    WhenShown([&] {
        EXPECT_TRUE(form.EditFileName_1->text().isEmpty());
        EXPECT_EQ(form.ComboBoxMagNo->currentIndex(), 0);
        form.ButtonCancel->click();
    });
    window.Action(TActionId::FileSlideShowSplit)->trigger();
    EXPECT_EQ(window.Session->State.DocumentFileName(), maker.Path("Part1.cvl"));
    window.DocumentActions->FileCloseExecute();
    EXPECT_FALSE(window.Session->State.DocumentOpen());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// The two shows chosen in the open dialogs make the new untitled show, which is edited at once:
// its timeline editor is the active one, has the focus and its tool bar is usable, as after an
// import, without a click into a grid first.
TEST(SplitJoinActions, TheJoinAsksForBothShowsAndShowsTheJoinedShow)
{
    TDocumentFixture maker;
    const QString first = maker.MakeArchive("A.cvl", "mags: 0 0; steps: 1/1 1/2 2/1");
    const QString second = maker.MakeArchive("B.cvl", "mags: 0; steps: 1/5 -");
    TCarvelin window;
    PrepareWindow(window, maker);
    // Without balloons the removed null rows are told in a message.
    window.MenuUseBalloonTips->setChecked(false);
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ScriptedDialogs dialogs;
    window.UpdateActionStates(true);
    ASSERT_TRUE(window.Action(TActionId::FileSlideShowJoin)->isEnabled());
    QStringList titles;
    window.SplitJoinActions->OpenAnswer = [&](const QString& title, const QString&) {
        titles << title;
        return titles.size() == 1 ? first : second;
    };
    dialogs.Answer(mrOk, "Bitte die zwei zusammenzufügenden Dia-Shows");
    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
    dialogs.Answer(mrOk, "Die beiden Dia-Shows wurden erfolgreich zusammengefügt!");
    window.Action(TActionId::FileSlideShowJoin)->trigger();
    EXPECT_EQ(titles, QStringList({"Datei öffnen: erste Dia-Show", "Datei öffnen: zweite Dia-Show"}));
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_TRUE(window.Session->State.DocumentNew());
    EXPECT_EQ(TimelineRows(window), 4);
    EXPECT_EQ(window.GridEditors->EditorGrid(egMagazine)->model()->rowCount(), 3);
    EXPECT_TRUE(window.Action(TActionId::FileSave)->isEnabled());
    EXPECT_EQ(dialogs.Pending(), 0);

    TDbAltGrid* timeline = window.GridEditors->EditorGrid(egTimeline);
    EXPECT_TRUE(window.GridEditors->TimelineEditorActive);
    // The wait window has closed: the window system hands the activation back to the main
    // window (the test platform leaves no window active), whose focus is the timeline grid.
    EXPECT_EQ(window.focusWidget(), timeline);
    window.activateWindow();
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == timeline; }));
    // The timeline grid was entered: its keys are the editor's.
    EXPECT_EQ(window.Action(TActionId::TimelineSelectAll)->shortcut(), QKeySequence("Ctrl+A"));
    for (TActionId id : {TActionId::TimelineDeleteActualProgStep, TActionId::TimelineDeleteAllProgSteps,
                         TActionId::TimelineCheck, TActionId::TimelineHelpShortCuts}) {
        QWidget* button = window.ToolBarTimeline->widgetForAction(window.Action(id));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled()) << window.Action(id)->objectName().toStdString();
    }
    window.Session->State.SetDocumentModified(false);
    window.DocumentActions->FileCloseExecute();
}
