#pragma once
// The go-to dialog's decisions without its window: the limits of its eight number fields, which
// fields one way of addressing a record empties and disables on each page, and the go-to itself
// with its checks, its messages and the moves of the three visible tables.

#include "app/CodeTypes.h"
#include "model/CodeTables.h"

#include <QString>
#include <array>

class TShowTables;

// The dialog's pages, one per editor.
enum TGotoPage { gpMagazine = 0, gpSlide = 1, gpTimeline = 2 };

// The eight number fields in the dialog's order.
enum TGotoField {
    gfNone = -1,
    gfMagazineMagNo = 0,    // magazine page: magazine number
    gfMagazineMagNoArch,    //                archive number
    gfSlideMagNo,           // slide page:    magazine number
    gfSlideSlideNo,         //                slot number
    gfTimelineProgNo,       // timeline page: program number
    gfTimelineMagNo,        //                magazine number
    gfTimelineSlideNo,      //                slot number
    gfTimelineSlideNoAbs,   //                absolute slide number
    gfCount
};

// The page a field stands on.
TGotoPage GotoPageOf(TGotoField field);

// What the dialog knows of the show when it is shown.
struct TGotoLimits {
    int MagazineCount = 0;
    int LowestMagNoArch = 0, HighestMagNoArch = 0;  // over the archive numbers above 0
    int StepCount = 0;
    int LowestSlideNoAbs = 0, HighestSlideNoAbs = 0; // over the steps that are no null rows
    TMagTypeMix Mix = MagTypeMixNone;

    static TGotoLimits Of(TShowTables& tables);
    // Magazines can be reached by their archive numbers.
    bool HasArchiveNumbers() const { return LowestMagNoArch > 0 && HighestMagNoArch >= LowestMagNoArch; }
    // Absolute slide numbers can be entered: only Rollei or only CS-100 coupled magazines.
    bool AbsoluteNumbers() const { return IsCoupledMagTypeMix(Mix); }
};

// The eight fields' texts and enabled states.
struct TGotoFields {
    std::array<QString, gfCount> Text;
    std::array<bool, gfCount> Enabled;
    TGotoFields() { Enabled.fill(true); }

    const QString& operator[](TGotoField f) const { return Text[size_t(f)]; }
    bool Empty(TGotoField f) const { return Text[size_t(f)].isEmpty(); }
    bool On(TGotoField f) const { return Enabled[size_t(f)]; }
    // Empties a field and sets its enabled state.
    void Clear(TGotoField f, bool enabled)
    {
        Text[size_t(f)].clear();
        Enabled[size_t(f)] = enabled;
    }
};

// The text of `changed` has changed: on its page one way of addressing excludes the others.
// A field with text empties and disables the fields of the other ways; a field emptied gives
// them back (the absolute number only for the mixes 10 and 15, the archive number only when the
// show has archive numbers).
void ApplyGotoExclusion(TGotoFields& fields, TGotoField changed, const TGotoLimits& limits);

// The upper limit of a slot-number field: the slot count of the magazine its page's magazine
// field names (1 .. magazine count), else 100.
int GotoSlotLimit(TShowTables& tables, const QString& magNoText, int magazineCount);

// Makes a page ready when it becomes the active one: the archive number is enabled only when
// the show has archive numbers (and no magazine number is given), the absolute number only for
// the mixes 10 and 15 and emptied unless the mix is 10. Returns the field that takes the focus
// (gfNone: none).
TGotoField PrepareGotoPage(TGotoFields& fields, TGotoPage page, const TGotoLimits& limits);

// The outcome of "Gehe zu ...": an error text (empty when none) with the field that takes the
// focus, and whether the click got past the checks (then the inputs are kept; a record that
// was not found still passed them).
struct TGotoResult {
    QString Error;
    TGotoField Focus = gfNone;
    bool Passed = false;
};

// Checks the page's inputs and moves the visible tables: the magazine and slide editors to the
// magazine or slot, the timeline editor to the step (or the first step that shows it; it stays
// where it is when there is none). Nothing moves after a refusal. An archive number above 1000
// is refused although archive numbers go up to 10000: such a magazine is reached by its number.
TGotoResult ExecuteGoto(TShowTables& tables, TGotoPage page, const TGotoFields& fields);

// The messages of the go-to.
namespace GotoTexts {
extern const QString InvalidMagNo, BothEmpty, InvalidMagNoArch, NoMagazineWithMagNoArch, NeitherEmpty,
    InvalidSlideNo, InvalidProgNo, NoStepWithSlide, AllEmpty, InvalidSlideNoAbs, NoStepWithSlideNoAbs;
}

// Before the go-to window opens: each visible table in edit state posts its pending change (a
// refused post shows its message); true when all three tables are then in browse state, so a
// table left in edit or insert state keeps the window closed.
bool PostPendingEdits(TShowTables& tables);
