// Rearranging slides as a user meets it in the main window: the slide tool bar's buttons, the
// dialog "Dias verschieben" with its count, the status bar's progress, and the dialog "Gruppe von
// Dias verschieben" over the slide grid's selection.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormShiftProtocol.h"
#include "editing/ui/FormShiftSlides.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class SlideShiftWindows : public ::testing::Test {
protected:
    TCarvelin window;
    TShowSession& S() { return *window.Session; }
    TShowTables& T() { return window.Session->ShowTables; }
    TDbAltGrid* Slides() { return qobject_cast<TDbAltGrid*>(window.DBGridSlide); }
    TSlideShiftActions& Actions() { return *window.SlideShiftActions; }

    void Open(const QString& show)
    {
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        S().State.SetDocumentOpen(true);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The slide editor entered on the slot (row of the grid, from 1).
    void EnterSlides(int row)
    {
        window.activateWindow();
        QCoreApplication::processEvents();
        window.DBGridSlide->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Slides()->setCurrentIndex(Slides()->model()->index(row - 1, 0));
        QCoreApplication::processEvents();
        window.UpdateActionStates(true);
    }
    QString Comment(int m, int s)
    {
        return T().GetOccupied(TSlidePos(m, s)) ? QString("%1").arg(T().GetSlideComment(m, s)) : QString("-");
    }
};

} // namespace

TEST_F(SlideShiftWindows, TheSlideToolBarCarriesTheFourActions)
{
    ScriptedDialogs none;
    Open("mags: 0");
    for (TActionId id : {TActionId::SlideShiftToFront, TActionId::SlideShiftToRear, TActionId::SlideCloseGaps,
                         TActionId::SlideMoveSlideGroup}) {
        EXPECT_NE(window.ToolBarSlide->widgetForAction(window.Action(id)), nullptr);
        EXPECT_TRUE(window.ActionHandled(id));
    }
}

// The count dialog: its caption names the direction, it opens with "0" selected, refuses an
// invalid count and stays, and OK shifts; the status bar showed the progress.
TEST_F(SlideShiftWindows, TheCountDialogShiftsTowardsTheFront)
{
    Open("mags: 0; empty: 1/3-5");
    for (int s = 1; s <= 36; ++s)
        if (T().GetOccupied(TSlidePos(1, s)))
            T().SetSlideField("SlideComment", false, QString("S%1").arg(s), TSlidePos(1, s));
    EnterSlides(6);
    QAction* action = window.Action(TActionId::SlideShiftToFront);
    ASSERT_TRUE(action->isEnabled());

    const QString panelBefore = window.StatusPanels[0]->text();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Dias wurden erfolgreich nach vorn verschoben!");
    QString panelAtTheEnd;
    dialogs.OnShown([&](const TMessageDlgRequest&) { panelAtTheEnd = window.StatusPanels[0]->text(); });
    bool looked = false;
    WhileModal([&] {
        TFormShiftSlides* d = Actions().FormShiftSlides();
        looked = true;
        EXPECT_EQ(d->windowTitle(), "Dias nach vorn verschieben");
        EXPECT_EQ(d->EditShiftCount->text(), "0");
        EXPECT_EQ(d->EditShiftCount->selectedText(), "0");
        EXPECT_EQ(d->LabelShiftCount->buddy(), d->EditShiftCount);
        // Above 1000: refused, the dialog stays.
        d->EditShiftCount->setText("1001");
        d->ButtonOK->click();
        EXPECT_TRUE(d->isVisible());
        d->EditShiftCount->setText("3");
        d->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(Actions().Shifts.ShiftSlotCount, 3);
    EXPECT_EQ(Comment(1, 2) + " " + Comment(1, 3) + " " + Comment(1, 4), "S2 S6 S7");
    EXPECT_EQ(T().GetCurrentSlidePos(true), TSlidePos(1, 3));
    EXPECT_EQ(panelAtTheEnd, QString::fromUtf8("Leere Dia-Fächer erzeugen: 100 % erledigt ... "));
    // The work has ended: its progress goes.
    EXPECT_EQ(window.StatusPanels[0]->text(), panelBefore);
    EXPECT_EQ(S().UndoHistory.UndoCount, window.DefaultValues.UseUndoRedo ? 1 : 0);

    // Cancel answers 0: nothing moves.
    EnterSlides(3);
    const QByteArray before = ShowContentBytes(T());
    WhileModal([&] {
        TFormShiftSlides* d = Actions().FormShiftSlides();
        EXPECT_EQ(d->windowTitle(), "Dias nach hinten verschieben");
        d->EditShiftCount->setText("2");
        d->ButtonCancel->click();
    });
    window.Action(TActionId::SlideShiftToRear)->trigger();
    EXPECT_EQ(Actions().Shifts.ShiftSlotCount, 0);
    EXPECT_EQ(ShowContentBytes(T()), before);
}

// The group dialog shows the first selected slot, keeps itself open on a refusal with the edit
// to correct focused, and moves the group on a good target.
TEST_F(SlideShiftWindows, TheGroupDialogMovesTheSelectedSlides)
{
    Open("mags: 0 0; empty: 1/13-14");
    EnterSlides(10);
    QAbstractItemModel* model = Slides()->model();
    Slides()->selectionModel()->select(QItemSelection(model->index(9, 0), model->index(11, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.UpdateActionStates(true);
    QAction* action = window.Action(TActionId::SlideMoveSlideGroup);
    ASSERT_TRUE(action->isEnabled());

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Es sind keine oder nicht genügend freie Dia-Fächer vorhanden!"));
    dialogs.Answer(mrOk, "Es wurden 3 Dia(s) erfolgreich verschoben!");
    bool looked = false;
    WhileModal([&] {
        TFormMoveSlideGroup* d = Actions().FormMoveSlideGroup();
        looked = true;
        EXPECT_EQ(d->windowTitle(), "Gruppe von Dias verschieben");
        EXPECT_EQ(d->GroupBoxTarget->title(), "Ziel des Verschiebevorgangs");
        EXPECT_EQ(d->EditMagNo->text(), "1");
        EXPECT_EQ(d->EditSlideNo->text(), "10");
        EXPECT_EQ(d->EditMagNo->MaxValue, 2);
        EXPECT_EQ(d->EditSlideNo->MaxValue, 36);
        // The edit the dialog gives the focus (it has it once the dialog is the active window).
        EXPECT_EQ(d->focusWidget(), d->EditMagNo);
        // Slot 13 of magazine 1 would need 15 and 16 free.
        d->EditSlideNo->setText("13");
        d->ButtonOK->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->EditSlideNo);
        EXPECT_EQ(d->MovedCount, 0);
        d->EditSlideNo->setText("12");
        d->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(T().GetOccupied(TSlidePos(1, 10)));
    EXPECT_TRUE(T().GetOccupied(TSlidePos(1, 14)));
    EXPECT_TRUE(Slides()->SelectedBookmarks().empty());
    EXPECT_EQ(T().GetCurrentSlidePos(true), TSlidePos(1, 12));
}

// ---- the shift protocol ---------------------------------------------------------------------

namespace {

// Which of start, finish, show and delete are available.
QString ProtocolActions(TCarvelin& w)
{
    QString out;
    for (TActionId id : {TActionId::SlideShiftProtocolBeg, TActionId::SlideShiftProtocolEnd,
                         TActionId::SlideShiftProtocolShow, TActionId::SlideShiftProtocolDelete})
        out += w.Action(id)->isEnabled() ? u'1' : u'0';
    return out;
}

} // namespace

// Start, a shift, finish (the window shows the report), show, delete: each state offers what it
// should; showing the visible window again does not rebuild its report.
TEST_F(SlideShiftWindows, TheProtocolActionsFollowTheState)
{
    Open("mags: 0; empty: 1/1-2 1/20-36");
    EnterSlides(3);
    window.MenuUseBalloonTips->setChecked(true);
    EXPECT_EQ(ProtocolActions(window), "1010");
    EXPECT_EQ(window.Action(TActionId::SlideShiftProtocolDelete)->statusTip(), QString::fromUtf8("Verschiebe-Protokoll löschen"));
    window.Action(TActionId::SlideShiftProtocolBeg)->trigger();
    EXPECT_EQ(window.ShiftProtocolState, 1);
    EXPECT_EQ(ProtocolActions(window), "0110");
    ASSERT_GE(window.BalloonTips.Count(), 1);
    EXPECT_EQ(Actions().Protocol.FirstRow, 3);
    EXPECT_EQ(Actions().Protocol.LastRow, 19);

    // A rear shift by 2 through the count dialog is recorded.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Dias wurden erfolgreich nach hinten verschoben!");
    WhileModal([&] {
        Actions().FormShiftSlides()->EditShiftCount->setText("2");
        Actions().FormShiftSlides()->ButtonOK->click();
    });
    window.Action(TActionId::SlideShiftToRear)->trigger();
    ASSERT_EQ(Actions().Protocol.Count(), 1);

    window.Action(TActionId::SlideShiftProtocolEnd)->trigger();
    EXPECT_EQ(window.ShiftProtocolState, 2);
    EXPECT_EQ(ProtocolActions(window), "0011");
    TFormShiftProtocol* form = Actions().FormShiftProtocol();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Verschiebe-Protokoll");
    const QList<TColouredLine> lines = form->Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2].Text, "1: [1{1}/3] >> um 2 nach hinten");
    EXPECT_EQ(lines[2].Colour, qRgb(0, 0, 255));
    EXPECT_EQ(lines[0].Colour, qRgb(0, 0, 0));
    EXPECT_TRUE(form->ButtonSave->isEnabled());
    EXPECT_TRUE(form->ButtonPrint->isEnabled());

    // Shown again while visible: kept; hidden and shown: rebuilt.
    form->SetLines({{"von Hand", qRgb(0, 0, 0)}});
    window.Action(TActionId::SlideShiftProtocolShow)->trigger();
    EXPECT_EQ(form->RichEdit->toPlainText(), "von Hand");
    form->ButtonClose->click();
    EXPECT_FALSE(form->isVisible());
    window.Action(TActionId::SlideShiftProtocolShow)->trigger();
    EXPECT_EQ(form->Lines(), lines);

    window.Action(TActionId::SlideShiftProtocolDelete)->trigger();
    EXPECT_EQ(window.ShiftProtocolState, 0);
    EXPECT_EQ(Actions().Protocol.Count(), 0);
    EXPECT_EQ(ProtocolActions(window), "1010");
    EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());
    EXPECT_FALSE(form->ButtonSave->isEnabled());
    EXPECT_FALSE(form->ButtonPrint->isEnabled());
    EXPECT_TRUE(form->ButtonOpen->isEnabled());
    form->close();
}

// Save proposes the show's name; what was saved opens again with the numbered lines blue; a
// plain text file opens line by line; printing names the job after the window.
TEST_F(SlideShiftWindows, TheProtocolIsSavedOpenedAndPrinted)
{
    Open("mags: 0; empty: 1/20-36");
    QTemporaryDir dir;
    S().State.SetDocumentFileName(dir.filePath("Meine Schau.cvl"));
    TFormShiftProtocol* form = Actions().FormShiftProtocol();
    const QList<TColouredLine> report = {
        {QString::fromUtf8("Folgende Verschiebe-Aktionen im Dia-Editor wurden in dieser Reihenfolge ausgeführt:"), qRgb(0, 0, 0)},
        {"", qRgb(0, 0, 0)},
        {"1: [1{7}/5] >> um 3 nach hinten", qRgb(0, 0, 255)},
        {"12: [2/1]", qRgb(0, 0, 255)},
        {"- [xx/yy]: ab [Magazin-Nummer/Dia-Fach-Nummer]", qRgb(0, 0, 0)},
    };
    form->SetLines(report);
    form->show();
    form->SetLines(report);  // the show built nothing in state 0, the lines stay as set
    EXPECT_EQ(form->ProposedSaveName(), "Meine Schau - Verschiebe-Protokoll");

    const QString saved = dir.filePath("Meine Schau - Verschiebe-Protokoll.txt");
    WhileModal([&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Verschiebe-Protokoll speichern ...");
        EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(d->nameFilters(), QStringList{"Textdatei (*.txt)"});
        EXPECT_EQ(d->selectedFiles().value(0), saved);
        static_cast<QDialog*>(d)->accept();
    });
    form->ButtonSave->click();
    ASSERT_TRUE(QFileInfo::exists(saved));

    form->SetLines({});
    EXPECT_FALSE(form->ButtonSave->isEnabled());
    WhileModal([&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Verschiebe-Protokoll öffnen ..."));
        d->selectFile(saved);
        static_cast<QDialog*>(d)->accept();
    });
    form->ButtonOpen->click();
    EXPECT_EQ(form->Lines(), report);
    EXPECT_TRUE(form->ButtonSave->isEnabled());

    // Plain text: each line; the numbered ones (':' at position 2 to 4) blue.
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("Kopf: eins\r\n1: a\r\n123: b\r\n1234: c\r\n:d\r\n");
    plain.close();
    ASSERT_TRUE(form->LoadFile(plain.fileName()));
    QStringList blue;
    for (const TColouredLine& l : form->Lines())
        blue << QString("%1=%2").arg(l.Text).arg(l.Colour == qRgb(0, 0, 255));
    EXPECT_EQ(blue, (QStringList{"Kopf: eins=0", "1: a=1", "123: b=1", "1234: c=0", ":d=0"}));

    // A file that cannot be read leaves the text as it was.
    EXPECT_FALSE(form->LoadFile(dir.filePath("fehlt.txt")));
    EXPECT_EQ(form->Lines().size(), 5);

    // Cancel in the open dialog changes nothing.
    WhileModal([] { QApplication::activeModalWidget()->close(); });
    form->ButtonOpen->click();
    EXPECT_EQ(form->Lines().size(), 5);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("protokoll.pdf"));
    form->PrintTo(printer);
    EXPECT_EQ(printer.docName(), "Verschiebe-Protokoll");
    QFile pdf(dir.filePath("protokoll.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The title is written as UTF-16 with its byte order mark.
    QByteArray title("\xfe\xff", 2);
    for (QChar c : QStringLiteral("Verschiebe-Protokoll"))
        title += '\0', title += char(c.unicode());
    EXPECT_TRUE(bytes.contains("/Title") && bytes.contains(title));
    form->close();
}

// The window with a report, as a picture for the documentation (CARVELIN_SHOT_DIR names the folder).
TEST_F(SlideShiftWindows, ProtocolWindowScreenshot)
{
    const QString shots = qEnvironmentVariable("CARVELIN_SHOT_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "CARVELIN_SHOT_DIR not set";
    Open("mags: 0; empty: 1/10-12 1/21-36");
    EnterSlides(1);
    TShiftProtocol& p = Actions().Protocol;
    window.Action(TActionId::SlideShiftProtocolBeg)->trigger();
    for (const TShiftProtocol::ShiftAction& a : std::vector<TShiftProtocol::ShiftAction>{{1, 13, -3, 0}, {1, 1, 2, 0}, {1, 16, 4, 0}})
        p.Append(a);
    window.Action(TActionId::SlideShiftProtocolEnd)->trigger();
    TFormShiftProtocol* form = Actions().FormShiftProtocol();
    QCoreApplication::processEvents();
    form->grab().save(QDir(shots).filePath("shift-protocol.png"));
    form->close();
}
