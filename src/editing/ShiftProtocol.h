#pragma once
// TShiftProtocol: the entries of the shift protocol. While the protocol records (the main
// window's one state byte, TCarvelin::ShiftProtocolState, is 1) every shift of all slides
// towards the front or the rear appends one entry; in any other state nothing is appended. The
// protocol owns its entries. The fold into block moves, the report and the window build on this
// list.

#include <cstdint>
#include <memory>
#include <vector>

class TShiftProtocol {
public:
    // One shift, as it was made in the slide editor.
    struct ShiftAction {
        int32_t MagNo = 0;         // the slot that was current when the shift began
        int32_t SlideNo = 0;
        int32_t ShiftCount = 0;    // slots moved: positive towards the rear, negative towards the front
        int32_t MagazineDelta = 0; // rear: magazines appended for it; front: minus the magazines
                                   // the empty slots at the end of the show now fill
    };

    // `state` is the protocol state the main window keeps (0 none, 1 recording, 2 finished).
    explicit TShiftProtocol(const uint8_t& state) : State(state) {}

    const uint8_t& State;
    std::vector<std::unique_ptr<ShiftAction>> Actions;

    bool Recording() const { return State == 1; }
    // Appends the entry while recording; false (nothing appended) in any other state.
    bool Append(const ShiftAction& action);
    int Count() const { return int(Actions.size()); }
    // Frees every entry.
    void Clear() { Actions.clear(); }
};
