/*
 * Connects the slide-shifting actions to their core, acts as its view, and runs the shift protocol
 * through its states. The core calls back here for its dialogs and progress texts. The protocol's
 * state lies in the main window: 0 is no protocol, 1 is recording, 2 is ended and ready to show or
 * delete. Each step checks that state first, so the actions take effect only in the order begin,
 * end, delete.
 */
#include "editing/ui/SlideShiftActions.h"

#include "app/ui/Carvelin.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormSelectMagType.h"
#include "editing/ui/FormShiftProtocol.h"
#include "editing/ui/FormShiftSlides.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

// Protocol is declared before Shifts in the class, so it is already built when Shifts receives it;
// swapping the two members would break this.
TSlideShiftActions::TSlideShiftActions(TCarvelin& window)
    : Window(window), Protocol(window.ShiftProtocolState), Shifts(window.Session->TableRules, Protocol)
{
    Shifts.View.Set(this);
    TSlideShifts* s = &Shifts;
    Window.ConnectAction(TActionId::SlideShiftToFront, this, [s] { s->SlideShiftToFrontExecute(); });
    Window.ConnectAction(TActionId::SlideShiftToRear, this, [s] { s->SlideShiftToRearExecute(); });
    Window.ConnectAction(TActionId::SlideCloseGaps, this, [s] { s->SlideCloseGapsExecute(); });
    Window.ConnectAction(TActionId::SlideMoveSlideGroup, this, [s] { s->SlideMoveSlideGroupExecute(); });
    Window.ConnectAction(TActionId::SlideShiftProtocolBeg, this, [this] { SlideShiftProtocolBegExecute(); });
    Window.ConnectAction(TActionId::SlideShiftProtocolEnd, this, [this] { SlideShiftProtocolEndExecute(); });
    Window.ConnectAction(TActionId::SlideShiftProtocolShow, this, [this] { SlideShiftProtocolShowExecute(); });
    Window.ConnectAction(TActionId::SlideShiftProtocolDelete, this, [this] { SlideShiftProtocolDeleteExecute(); });
}

const QString TSlideShiftActions::ProtocolStartedText = QStringLiteral("Es wurde ein neues Verschiebe-Protokoll angelegt!");

TSlideShiftActions::~TSlideShiftActions()
{
    // The core must not call a view whose destructor has run; Shifts itself is destroyed after
    // this body.
    Shifts.View.Unset(this);
}

TFormShiftSlides* TSlideShiftActions::FormShiftSlides()
{
    if (!formShiftSlides_)
        formShiftSlides_ = new TFormShiftSlides(Window, Shifts.ShiftSlotCount);
    return formShiftSlides_;
}

TFormMoveSlideGroup* TSlideShiftActions::FormMoveSlideGroup()
{
    if (!formMoveSlideGroup_)
        formMoveSlideGroup_ = new TFormMoveSlideGroup(Window, Shifts);
    return formMoveSlideGroup_;
}

void TSlideShiftActions::ShowShiftSlides(const QString& caption)
{
    TFormShiftSlides* form = FormShiftSlides();
    // The caption is set at each opening, because the one kept dialog serves callers with
    // different captions.
    form->setWindowTitle(caption);
    form->exec();
}

int TSlideShiftActions::SelectMagType(int preset)
{
    TFormSelectMagType* form = FormSelectMagTypeInstance();
    form->SelectMagTypeMode = 1;
    // The preset is narrowed to one byte: 0 to 255 pass unchanged, while 256 would arrive as 0.
    form->SelectMagTypeDefault = quint8(preset);
    form->exec();
    // The result of exec() is not looked at, so the caller learns of the choice through
    // SelectedMagType alone.
    return form->SelectedMagType;
}

int TSlideShiftActions::ShowMoveSlideGroup()
{
    TFormMoveSlideGroup* form = FormMoveSlideGroup();
    form->exec();
    return form->MovedCount;
}

void TSlideShiftActions::Progress(const QString& text)
{
    Window.ShowProgressText(text);
    // Lets the text be painted while the operation is still running. User events can run here too.
    QCoreApplication::processEvents();
}

void TSlideShiftActions::ProcessMessages()
{
    QCoreApplication::processEvents();
}

TFormShiftProtocol* TSlideShiftActions::FormShiftProtocol()
{
    if (!formShiftProtocol_)
        formShiftProtocol_ = new TFormShiftProtocol(Window, Protocol);
    return formShiftProtocol_;
}

void TSlideShiftActions::SlideShiftProtocolBegExecute()
{
    // A second start while a protocol is recording or waits to be deleted is ignored, so its
    // entries are not overwritten.
    if (Window.ShiftProtocolState != 0)
        return;
    Protocol.BeginProtocol(Window.Session->ShowTables);
    Window.ShiftProtocolState = 1;
    // Comes after the state change, as the actions are to reflect the new state.
    Window.UpdateActionStates(true);
    // Balloons still open are closed first, so that the one below is not closed along with them.
    Window.CloseBalloonTips(false);
    TGridEditors& editors = *Window.GridEditors;
    if (editors.BalloonTipsOn())
        editors.ShowBalloonAtAction(blnInfo, 0, ProtocolStartedText, QStringLiteral("SlideShiftToRear"), blnArrowTopRight);
}

void TSlideShiftActions::SlideShiftProtocolEndExecute()
{
    if (Window.ShiftProtocolState != 1)
        return;
    Protocol.EndProtocol(Window.Session->ShowTables);
    Window.ShiftProtocolState = 2;
    TFormShiftProtocol* form = FormShiftProtocol();
    // The report is built from the protocol just ended, so an open window has to be refreshed
    // before it is raised.
    if (form->isVisible())
        form->BuildReport();  // a visible window is not shown anew
    // Also updates the action states for the new state 2, which is why this method does not do it
    // itself.
    SlideShiftProtocolShowExecute();
}

void TSlideShiftActions::SlideShiftProtocolShowExecute()
{
    TFormShiftProtocol* form = FormShiftProtocol();
    // Shown without exec(), so the user can go on working beside it; raising and activating bring
    // up a window that was already open behind others.
    form->show();
    form->raise();
    form->activateWindow();
    Window.UpdateActionStates(true);
    Window.CloseBalloonTips(false);
}

void TSlideShiftActions::SlideShiftProtocolDeleteExecute()
{
    if (Window.ShiftProtocolState != 2)
        return;
    Protocol.DeleteProtocol();
    // The window is emptied only if it was ever made; the accessor would create one just to clear
    // it.
    if (formShiftProtocol_)
        formShiftProtocol_->ClearText();
    Window.ShiftProtocolState = 0;
    Window.UpdateActionStates(true);
}

// Resets the state alone: entries, report text and action states are left to the caller.
void TSlideShiftActions::ShiftProtocolOff()
{
    Window.ShiftProtocolState = 0;
}
