#pragma once
// TSlideShiftActions: the slide editor's rearranging actions (shifting all slides towards the
// front or the rear, closing gaps, moving a slide group). It owns the operations' core
// (editing/SlideShifts.h) and the shift protocol's entries (editing/ShiftProtocol.h, reading the
// main window's ShiftProtocolState), and is their view: the two dialogs, the magazine-type
// window and the status bar's first panel.

#include "editing/ShiftProtocol.h"
#include "editing/SlideShifts.h"

#include <QObject>

class TCarvelin;
class TFormMoveSlideGroup;
class TFormShiftSlides;

class TSlideShiftActions : public QObject, public TSlideShiftsView {
public:
    explicit TSlideShiftActions(TCarvelin& window);
    ~TSlideShiftActions() override;

    TCarvelin& Window;
    TShiftProtocol Protocol;
    TSlideShifts Shifts;

    // The two dialogs, made on first use and kept.
    TFormShiftSlides* FormShiftSlides();
    TFormMoveSlideGroup* FormMoveSlideGroup();

    void ShowShiftSlides(const QString& caption) override;
    int SelectMagType(int preset) override;
    int ShowMoveSlideGroup() override;
    void Progress(const QString& text) override;
    void ProcessMessages() override;

private:
    TFormShiftSlides* formShiftSlides_ = nullptr;
    TFormMoveSlideGroup* formMoveSlideGroup_ = nullptr;
};
