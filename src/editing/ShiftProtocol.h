#pragma once
// TShiftProtocol: the shift protocol without a window. While it records (the main window's one
// state byte, TCarvelin::ShiftProtocolState, is 1) every shift of all slides towards the front
// or the rear appends one entry; in any other state nothing is appended. The protocol owns its
// entries.
//
// Finishing folds the entries into blocks: runs of the slots as they stood when recording began,
// each with the rows it lies at now and the slots it has moved. The report lists the shifts as
// made in the editor, the block moves to make by hand in the real magazines (rear moves from the
// end of the show backwards, front moves from its beginning on, so no slide lands on one not yet
// moved), the magazines to provide or remove, a legend and the gaps left. The report is a list
// of lines, each black or blue.

#include "app/Vector.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TShowTables;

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

    // A run of slots of the show as it was when recording began: the absolute rows of its first
    // and last slot now, and the slots it moved since (positive towards the rear). At the start
    // its slots lay at rows First - Shift .. Last - Shift. Empty slots inside belong to it.
    struct BlockItem {
        static constexpr const char* VectorTypeName = "TFormShiftProtocol::BlockItem";
        int32_t First = 0;
        int32_t Last = 0;
        int32_t Shift = 0;
        bool operator==(const BlockItem&) const = default;
    };

    struct TReportLine {
        QString Text;
        bool Blue = false;
        bool operator==(const TReportLine&) const = default;
    };

    // `state` is the protocol state the main window keeps (0 none, 1 recording, 2 finished).
    explicit TShiftProtocol(const uint8_t& state) : State(state) { Blocks.Resize(1, 1, false); }

    const uint8_t& State;
    std::vector<std::unique_ptr<ShiftAction>> Actions;
    // Rows of the first occupied slot of magazine 1 and of the last occupied slot of the last
    // magazine when recording began (0 where that magazine had none).
    int32_t FirstRow = 0;
    int32_t LastRow = 0;
    // The folded blocks in row order, from 1; made when recording ends.
    Vector<BlockItem> Blocks;
    // Sum of the entries' MagazineDelta: above 0 magazines to provide, below 0 magazines freed.
    int32_t MagazineBalance = 0;
    // Entries (from 1) whose start row lay in no block: their moves were left out of the fold.
    std::vector<int> SkippedEntries;

    bool Recording() const { return State == 1; }
    // Appends the entry while recording; false (nothing appended) in any other state.
    bool Append(const ShiftAction& action);
    int Count() const { return int(Actions.size()); }
    // Frees every entry.
    void Clear() { Actions.clear(); }

    // In state 0: takes FirstRow and LastRow from the show and frees the old entries.
    void BeginProtocol(TShowTables& tables);
    // In state 1: folds the entries into Blocks and MagazineBalance.
    void EndProtocol(TShowTables& tables);
    // In state 2: frees the entries (the window clears its text).
    void DeleteProtocol();
    // The first block holding the row; 0 when none does.
    int FindBlock(int row) const;
    // The report as it stands in state 2 (empty in any other state).
    QList<TReportLine> BuildReport(TShowTables& tables) const;

    // The report's fixed texts.
    static const QString ShiftsDoneHeading;
    static const QString NothingToDoText;
    static const QString MovesHeading;
    static const QString LegendText;
    static const QString GapsHeading;
    static QString SkippedEntryText(int entry);

private:
    void ShiftBlocks(int from, int s);
};
