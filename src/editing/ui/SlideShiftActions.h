#pragma once
// TSlideShiftActions: the slide editor's rearranging actions (shifting all slides towards the
// front or the rear, closing gaps, moving a slide group). It owns the operations' core
// (editing/SlideShifts.h) and the shift protocol's entries (editing/ShiftProtocol.h, reading the
// main window's ShiftProtocolState), and is their view: the two dialogs, the magazine-type
// window and the status bar's first panel. It runs the shift protocol's four actions and owns
// its window.

#include "editing/ShiftProtocol.h"
#include "editing/SlideShifts.h"

#include <QObject>

class TCarvelin;
class TFormMoveSlideGroup;
class TFormShiftProtocol;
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
    // The shift protocol's window, made on first use and kept.
    TFormShiftProtocol* FormShiftProtocol();

    // The shift protocol: start, finish (the window shows the report), show, delete.
    void SlideShiftProtocolBegExecute();
    void SlideShiftProtocolEndExecute();
    void SlideShiftProtocolShowExecute();
    void SlideShiftProtocolDeleteExecute();
    // Opening, reopening or closing a show ends any protocol (state 0); entries and window text
    // stay until the next start.
    void ShiftProtocolOff();
    static const QString ProtocolStartedText;

    void ShowShiftSlides(const QString& caption) override;
    int SelectMagType(int preset) override;
    int ShowMoveSlideGroup() override;
    void Progress(const QString& text) override;
    void ProcessMessages() override;

private:
    TFormShiftSlides* formShiftSlides_ = nullptr;
    TFormMoveSlideGroup* formMoveSlideGroup_ = nullptr;
    TFormShiftProtocol* formShiftProtocol_ = nullptr;
};
