#pragma once
// TProgramShowBuilder: a show made from the lines of a projector program (the projector's memory
// read back, or an exchange file of the projector maker's program). The program carries per step
// only its absolute slide number, dissolve, standing time and special-function code; the builder
// decides everything else:
//   - first pass: one provisional step per line (AddLine), the end of a program written with end
//     markers (a line with slide 0 after four steps with slide 0), a closing null row;
//   - the magazine types the slide numbers allow and the one proposed (OfferedMagTypes), the slot
//     unit and the number of magazines, and the magazines themselves (CreateMagazines);
//   - second pass: each step's magazine and slot and the values of every field (PlaceStep).
// The caller reads the lines, brackets the table rules and finishes the tables.

#include "app/CodeTypes.h"

#include <QString>
#include <vector>

class TShowTables;
class TTableRules;

// The magazine types a program can be read into (type codes in list order) and the one proposed.
struct TMagTypeOffer {
    std::vector<TMagType> Types;
    TMagType Proposed = 0;
    bool operator==(const TMagTypeOffer&) const = default;
};
// One magazine (nullRowCount 1) by its largest slide number; several by the largest slide number
// of the first one. The coupled types 2 and 7, whose numbers run on from magazine to magazine,
// only for one.
TMagTypeOffer OfferedMagTypes(int nullRowCount, int largestSlideNo, int largestFirstMagazineSlideNo);

// 100 for magazine types of more than 50 slots, else 50: the numbering unit of the slots.
int SlotUnitOfMagType(TMagType type);

// What a program line carries of a step, in the projector's units.
struct TProgramStepValues {
    int SlideNoAbs = 0;  // 0: a null row
    int Dissolve = 0;    // tenths of a second
    int Timer = 0;       // standing time, tenths of a second; 0 pauses
    int SpecialFunctionCode = 0;
    // Only an exchange file carries these: the slide's format and the step's comment.
    TSlideFormat SlideFormat = 0;
    QString SlideComment{};
};

class TProgramShowBuilder {
public:
    explicit TProgramShowBuilder(TShowTables& tables);

    TShowTables& Tables;

    // Counters of the first pass: null rows (with the closing one), the largest slide number,
    // the largest slide number of the first magazine (up to 100, before the first null row).
    int NullRowCount = 0;
    int LargestSlideNo = 0;
    int LargestFirstMagazineSlideNo = 0;

    // The dissolve (tenths) that marks a cut: the projector type's shortest in the program memory;
    // an exchange file marks it by 1 whatever the type.
    int CutDissolve;
    // An exchange file leaves a special timer or counter of 0 to the step defaults; the program
    // memory's values are taken as read.
    bool ZeroParametersKeepDefaults = false;

    // ---- first pass (table rules off) ----
    // A provisional step for program line progNo (the lines come in order from 1). False when
    // the line ends the program instead: slide 0 after four steps with slide 0 (the end
    // markers); the three steps before it are removed then, the first null row of the run stays.
    bool AddLine(int progNo, int slideNoAbs);
    // After the last line: a run of null rows at the end shrinks to one (end markers cut short by
    // the end of the program memory), and a program ending on a slide gets a closing null row.
    void CloseProgram();
    int StepCount() const;

    TMagTypeOffer Offer() const { return OfferedMagTypes(NullRowCount, LargestSlideNo, LargestFirstMagazineSlideNo); }

    // ---- the magazines (table rules on) ----
    // How many magazines of the type the program needs: coupled types by the largest slide
    // number, others one per null row.
    int MagazineCount(TMagType type) const;
    // Appends them, all slots occupied and none used, recording no undo step of their own.
    void CreateMagazines(TTableRules& rules, TMagType type);

    // ---- second pass (table rules off) ----
    // Starts at step 1 with magazine 1, for magazines of the type.
    void BeginPlacing(TMagType type);
    // Step k with the values its line carries; a null row (slide 0, or the last step) closes the
    // current magazine. Steps are placed in order from 1.
    void PlaceStep(int k, const TProgramStepValues& line);

    // The same for a program read once (an exchange file): step progNo is appended with the
    // values of its line instead of taking up a provisional step. A null row closes the current
    // magazine.
    void AppendStep(int progNo, const TProgramStepValues& line);

    // The magazine and slot of a slide number in the second pass (moves on the magazine counter
    // for coupled types).
    struct TPlace {
        int MagNo = 0, SlideNo = 0;
    };
    TPlace PlaceOfSlide(int slideNoAbs);
    // The magazine a null row placed now closes (the counter before PlaceStep moves it on).
    int CurrentMagazine() const { return magazine_; }

private:
    void AppendRow(int progNo, int slideNoAbs);
    // The fields of the step at the cursor (in edit or insert state) for its line.
    void WriteStep(int slideNoAbs, const TProgramStepValues& line);
    void DeleteLastRow();
    TMagType type_ = 0;
    int unit_ = 50;
    int magazine_ = 1;
};
