#include "editing/ui/SlideShiftActions.h"

#include "app/ui/Carvelin.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormSelectMagType.h"
#include "editing/ui/FormShiftSlides.h"
#include "files/ShowSession.h"

#include <QCoreApplication>
#include <QLabel>

TSlideShiftActions::TSlideShiftActions(TCarvelin& window)
    : Window(window), Protocol(window.ShiftProtocolState), Shifts(window.Session->TableRules, Protocol)
{
    Shifts.View.Set(this);
    TSlideShifts* s = &Shifts;
    Window.ConnectAction(TActionId::SlideShiftToFront, this, [s] { s->SlideShiftToFrontExecute(); });
    Window.ConnectAction(TActionId::SlideShiftToRear, this, [s] { s->SlideShiftToRearExecute(); });
    Window.ConnectAction(TActionId::SlideCloseGaps, this, [s] { s->SlideCloseGapsExecute(); });
    Window.ConnectAction(TActionId::SlideMoveSlideGroup, this, [s] { s->SlideMoveSlideGroupExecute(); });
}

TSlideShiftActions::~TSlideShiftActions()
{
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
    form->setWindowTitle(caption);
    form->exec();
}

int TSlideShiftActions::SelectMagType(int preset)
{
    TFormSelectMagType* form = FormSelectMagTypeInstance();
    form->SelectMagTypeMode = 1;
    form->SelectMagTypeDefault = quint8(preset);
    form->exec();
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
    if (Window.StatusPanels[0])
        Window.StatusPanels[0]->setText(text);
    QCoreApplication::processEvents();
}

void TSlideShiftActions::ProcessMessages()
{
    QCoreApplication::processEvents();
}
