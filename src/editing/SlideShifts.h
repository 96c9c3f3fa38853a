#pragma once
// TSlideShifts: the slide editor's rearranging of slots, without a window.
//
//  - Shifting all slides from the current slot on by n slots towards the front, into free slots
//    directly before it, or towards the rear, into free slots at the end of the show (appending
//    empty magazines of a chosen type when those do not suffice). While the shift protocol
//    records, every shift adds its entry.
//  - Closing every gap of the show: all slides keep their order and move to the front.
//  - Moving one slide or a contiguous group of occupied slots to another magazine and slot.
//
// Slots count in show order (magazine, then slot) as absolute rows from 1, so every move may
// cross magazine borders. A moving slide takes its slot fields and its picture bytes along;
// the program steps that show it follow it, with their absolute slide numbers recomputed. Each
// operation is one editing frame and one undo step of the magazines, the slots and (when it has
// steps) the timeline. Long passes report their progress as texts for the status bar.

#include "app/ViewRef.h"
#include "editing/ShiftProtocol.h"
#include "model/TableRules.h"

#include <QString>
#include <cstdint>

class TEditingFrame;
#include <map>
#include <vector>

// What the operations need of the windows; the defaults are those of a program without them
// (every dialog cancelled).
class TSlideShiftsView {
public:
    virtual ~TSlideShiftsView() = default;
    // The dialog "Dias verschieben" under the caption, modal; it writes ShiftSlotCount (the
    // entered value on OK, 0 on Cancel).
    virtual void ShowShiftSlides(const QString& caption) {}
    // The magazine-type window offering all eight types, the preset type selected; the type chosen.
    virtual int SelectMagType(int preset) { return preset; }
    // The dialog "Gruppe von Dias verschieben", modal; its OK runs MoveSlideGroup. The number
    // of slides it moved (0 after Cancel or a refusal).
    virtual int ShowMoveSlideGroup() { return 0; }
    // A progress text for the status bar's first panel; pending messages are processed.
    virtual void Progress(const QString& text) {}
    virtual void ProcessMessages() {}
};

class TSlideShifts {
public:
    TSlideShifts(TTableRules& rules, TShiftProtocol& protocol);
    TSlideShifts(const TSlideShifts&) = delete;
    TSlideShifts& operator=(const TSlideShifts&) = delete;

    TTableRules& Rules;
    TShowTables& Tables;
    TShiftProtocol& Protocol;
    TViewRef<TSlideShiftsView> View;

    // The number of slots to shift, written by the dialog "Dias verschieben"; it keeps the last
    // value entered.
    int32_t ShiftSlotCount = 0;

    // The two shifts from the current slot; true when slides moved.
    bool SlideShiftToFrontExecute();
    bool SlideShiftToRearExecute();
    // Closes every gap; the number of gaps closed (0 when there were none).
    int SlideCloseGapsExecute();
    // Moves the slot grid's selection after the dialog; the number of slides moved.
    int SlideMoveSlideGroupExecute();

    // The group the dialog moves: the first selected slot and the number of selected rows.
    struct TGroup {
        TSlidePos First;
        int Size = 0;
    };
    TGroup SelectedGroup();
    // Which edit of the dialog a refusal focuses.
    enum TGroupField { gfNone, gfMagNo, gfSlideNo };
    struct TGroupMove {
        int MovedCount = 0;           // 0 after any refusal
        TGroupField Focus = gfNone;   // the edit to correct after a refusal
    };
    // The dialog's OK: moves the group so that its first slide lands on (targetMag, targetSlot),
    // after the checks of the target; the slot grid's selection is cleared after a move.
    TGroupMove MoveSlideGroup(const TGroup& group, int targetMag, int targetSlot);

    // ---- texts ----
    static const QString EmptyCurrentSlotError, NoFreeSlotsError, EmptyMagazinesNote,
        ShiftedToFrontText, ShiftedToRearText, NoGapsText, GapsEmptyMagazinesNote, NotContiguousError,
        EmptySlotInGroupError, InvalidMagNoError, InvalidSlideNoError, SamePositionWarning,
        NotEnoughSlotsError, NotEnoughFreeSlotsError;
    static QString CountAboveFreeFrontError(int n, int free);
    static QString CountAboveFreeRearQuestion(int n, int free);
    static QString MagazinesAppendedText(int count);
    static QString GapsClosedText(int count);
    static QString GroupMovedText(int count);
    static QString ProtocolBalloonText(int entries);

private:
    // One slot's moving fields and picture, read at a row.
    struct TSlotContent;
    TSlotContent ReadRow(int row);
    // Writes the content into the row; `alias` also writes PictureAliasName.
    void WriteRow(int row, const TSlotContent& content, bool alias);
    // Empties the row: not occupied, not used, the format given, no comment, file or picture
    // (and no alias name when `alias`).
    void VacateRow(int row, int format, bool alias);
    // The program steps of every slot, by slot (one walk over the timeline).
    std::map<TSlidePos, std::vector<int>> StepsBySlot();
    // The steps that showed `from` now show `to` (and its absolute number when `slideNoAbs`).
    void MoveSteps(const std::map<TSlidePos, std::vector<int>>& steps, const TSlidePos& from,
                   const TSlidePos& to, bool slideNoAbs);
    void RecountMagazines();
    bool TimelineFilled();
    int MagazineCount();
    // The progress text "<work>: p % erledigt ... ", passed on only when p changed.
    void Progress(const QString& work, int percent);
    // The entry of a successful shift and its balloon, while the protocol records.
    void RecordShift(const TSlidePos& start, int shift, int magazineDelta, const QString& action);
    // The current slot of the slot grid holds a slide; else the refusal.
    bool CurrentSlotOccupied();
    // The refusal's end: the action states and the slot grid's first visible column.
    void EndRefused();
    // A shift's end: the editors on the current slide's new slot, the step recorded, footers,
    // action states and the result.
    void FinishShift(TEditingFrame& frame, const TSlidePos& target, const QString& text);

    int lastPercent_ = -1;
    QString lastWork_;
};
