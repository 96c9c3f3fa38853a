/*
 * Rearranges the rows of the hidden slot table in place, and the timeline steps that name those
 * slots. The operations that change rows share one pattern: check the request, open an editing
 * frame with an undo snapshot, then copy rows in one pass under the handler bracket and refresh
 * pause. The steps are indexed by slot before the first write, and each pass picks a row order in
 * which no slide is overwritten before it has been read. Afterwards the magazine counts are
 * rebuilt, the cursors are set, and the frame is committed and finished before the result is
 * reported.
 */
#include "editing/SlideShifts.h"

#include "app/MessageDlg.h"
#include "model/CodeTables.h"
#include "model/EditingFrame.h"

#include <algorithm>

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }
QString N(int n) { return QString::number(n); }

// The first paragraph of both messages on a shift count above the free slots.
QString CountAboveFree(int n, int free)
{
    return QString::fromUtf8("Die Zahl der Dia-Fächer, um die verschoben werden soll (") + N(n) +
           QString::fromUtf8("),\nist größer, als die Zahl der freien Dia-Fächer (") + N(free) +
           QStringLiteral(").\n\n");
}

const QString MagNoSlideNo = QStringLiteral("MagNo;SlideNo");

// The frames recount the footers themselves after a change, none after a refusal.
constexpr int NoFooters = 0;

} // namespace

const QString TSlideShifts::EmptyCurrentSlotError =
    QStringLiteral("Der Datensatz-Cursor darf nicht\nauf einem leeren Dia-Fach stehen!\n");
const QString TSlideShifts::NoFreeSlotsError = QString::fromUtf8(
    "Es sind keine freien Dia-Fächer vorhanden!\n\nBitte zuerst genügend freie Dia-Fächer schaffen\noder ein oder "
    "mehrere leere Magazine einfügen.\n\nLeeres Magazin am Ende anfügen: Umsch+Strg+Einfg\nLeeres Magazin vor dem "
    "Cursor einfügen: Umsch+Einfg");
const QString TSlideShifts::EmptyMagazinesNote = QStringLiteral(
    "Durch das Verschieben der Dias sind ein\noder mehrere leere Magazine entstanden!\n\nDiese sollten entfernt werden.");
const QString TSlideShifts::ShiftedToFrontText = QStringLiteral("Die Dias wurden erfolgreich nach vorn verschoben!");
const QString TSlideShifts::ShiftedToRearText = QStringLiteral("Die Dias wurden erfolgreich nach hinten verschoben!");
const QString TSlideShifts::NoGapsText = QString::fromUtf8("Es sind keine Lücken vorhanden!");
const QString TSlideShifts::GapsEmptyMagazinesNote = QString::fromUtf8(
    "Durch das Schließen der Lücken sind ein\noder mehrere leere Magazine entstanden!\n\nDiese sollten entfernt werden.");
const QString TSlideShifts::NotContiguousError =
    QString::fromUtf8("Die selektierten Zeilen müssen zusammenhängend sein!");
const QString TSlideShifts::EmptySlotInGroupError =
    QString::fromUtf8("Nicht besetzte Dia-Fächer können nicht verschoben werden!");
const QString TSlideShifts::InvalidMagNoError = QString::fromUtf8("Die eingegebene Magazin-Nummer ist ungültig!");
const QString TSlideShifts::InvalidSlideNoError = QString::fromUtf8("Die eingegebene Dia-Fach-Nummer ist ungültig!");
const QString TSlideShifts::SamePositionWarning =
    QStringLiteral("Alte und neue Position sind identisch, es wird nichts verschoben!");
const QString TSlideShifts::NotEnoughSlotsError =
    QString::fromUtf8("Es sind keine oder nicht genügend Dia-Fächer vorhanden!");
const QString TSlideShifts::NotEnoughFreeSlotsError =
    QString::fromUtf8("Es sind keine oder nicht genügend freie Dia-Fächer vorhanden!");

// An error and not a question: the front shift does not create slots itself, so too large a count
// ends it.
QString TSlideShifts::CountAboveFreeFrontError(int n, int free)
{
    return CountAboveFree(n, free) +
           QString::fromUtf8("Es müssen genügend freie Dia-Fächer vor den zu verschiebenden\nDias geschaffen "
                             "werden, ggf. durch Einfügen von leeren Magazinen.\n\nLeeres Magazin am Ende anfügen: "
                             "Umsch+Strg+Einfg\nLeeres Magazin vor dem Cursor einfügen: Umsch+Einfg");
}

// Asked through Confirm in the rear shift; a yes leads on to the choice of a magazine type.
QString TSlideShifts::CountAboveFreeRearQuestion(int n, int free)
{
    return CountAboveFree(n, free) +
           QString::fromUtf8("Es müssen entweder genügend freie Dia-Fächer am Ende des\nletzten Magazins "
                             "geschaffen oder leere Magazine hinten\nangefügt werden.\n\nSollen ein oder mehrere "
                             "leere Magazine hinten angefügt werden?");
}

QString TSlideShifts::MagazinesAppendedText(int count)
{
    return QString::fromUtf8("Es wurden leere Magazine hinten angefügt.\n\nAnzahl: ") + N(count);
}

QString TSlideShifts::GapsClosedText(int count)
{
    return QStringLiteral("Es wurde(n) insgesamt ") + N(count) + QString::fromUtf8(" Lücke(n) geschlossen!");
}

QString TSlideShifts::GroupMovedText(int count)
{
    return QStringLiteral("Es wurden ") + N(count) + QStringLiteral(" Dia(s) erfolgreich verschoben!");
}

QString TSlideShifts::ProtocolBalloonText(int entries)
{
    return QStringLiteral("Verschiebe-Protokoll aktiv: ") + N(entries) +
           (entries == 1 ? QStringLiteral(" Eintrag") : QString::fromUtf8(" Einträge"));
}

// ==== rows ===================================================================================

struct TSlideShifts::TSlotContent {
    // ReadRow fills this by position in a braced list, so the order of the members must match the
    // order of the fields there. A member left unset is a null QVariant, which VacateRow uses to
    // clear a field.
    QVariant Occupied, Used, SlideFormat, SlideComment, PictureFileName, PictureAliasName, Picture;
};

TSlideShifts::TSlideShifts(TTableRules& rules, TShiftProtocol& protocol)
    : Rules(rules), Tables(rules.Tables), Protocol(protocol)
{
}

// Rows count from 1. Moves the hidden table's cursor to the row and leaves it there; the values
// are returned by value, so they outlast the next cursor move.
TSlideShifts::TSlotContent TSlideShifts::ReadRow(int row)
{
    TSQLMemTable& t = Tables.TableSlideHidden;
    t.SetRecNo(row);
    auto v = [&t](const char* name) { return t.FieldByName(F(name)).Value(); };
    return {v("Occupied"), v("Used"), v("SlideFormat"), v("SlideComment"),
            v("PictureFileName"), v("PictureAliasName"), v("Picture")};
}

// Leaves the cursor on the written row, so a caller walking the table has to set its own row
// again.
void TSlideShifts::WriteRow(int row, const TSlotContent& c, bool alias)
{
    TSQLMemTable& t = Tables.TableSlideHidden;
    t.SetRecNo(row);
    t.Edit();
    auto set = [&t](const char* name, const QVariant& value) { t.FieldByName(F(name)).SetValue(value); };
    set("Occupied", c.Occupied);
    set("Used", c.Used);
    set("SlideFormat", c.SlideFormat);
    set("SlideComment", c.SlideComment);
    set("PictureFileName", c.PictureFileName);
    if (alias)
        set("PictureAliasName", c.PictureAliasName);
    // The picture's bytes as they are stored, not decoded again.
    set("Picture", c.Picture);
    t.Post();
}

// Works by writing a content whose other members are null, so the comment, file name and picture
// of the old slide disappear with it. The format is stored as text: 0 becomes "0".
void TSlideShifts::VacateRow(int row, int format, bool alias)
{
    TSlotContent empty;
    empty.Occupied = false;
    empty.Used = false;
    empty.SlideFormat = N(format);
    WriteRow(row, empty, alias);
}

// Taken before a pass writes anything, so the keys are the slots as they were. The values are
// program step numbers, which stay valid through the pass because MoveSteps changes only the slot
// fields of a step. One slot can have several steps, and without timeline rows the map is empty.
std::map<TSlidePos, std::vector<int>> TSlideShifts::StepsBySlot()
{
    std::map<TSlidePos, std::vector<int>> steps;
    TSQLMemTable& t = Tables.TableTimelineHidden;
    if (!TimelineFilled())
        return steps;
    TField& progNo = t.FieldByName(F("ProgNo"));
    TField& magNo = t.FieldByName(F("MagNo"));
    TField& slideNo = t.FieldByName(F("SlideNo"));
    // Slide number 0, which a null field also yields, means the step shows no slide; it has
    // nothing to follow and is left out.
    for (t.First(); !t.Eof(); t.Next())
        if (slideNo.AsInteger() != 0)
            steps[TSlidePos(magNo.AsInteger(), slideNo.AsInteger())].push_back(progNo.AsInteger());
    return steps;
}

// Looks up the old slot in the index from StepsBySlot, and does nothing when no step showed it.
// Callers passing false for slideNoAbs run RecalcSlideNosAbs after their pass; the group move
// passes true and has the number written here.
void TSlideShifts::MoveSteps(const std::map<TSlidePos, std::vector<int>>& steps, const TSlidePos& from,
                             const TSlidePos& to, bool slideNoAbs)
{
    const auto found = steps.find(from);
    if (found == steps.end())
        return;
    TSQLMemTable& t = Tables.TableTimelineHidden;
    // All steps of the slot get the same target, so the absolute number is worked out once before
    // the loop.
    const int abs = slideNoAbs ? Tables.CalcSlideNoAbs(to.MagNo, to.SlideNo) : 0;
    for (int n : found->second) {
        // Locate puts the cursor on the step to be edited; a number that is not found is skipped,
        // so no other row is changed in its place.
        if (!t.Locate(F("ProgNo"), n))
            continue;
        t.Edit();
        t.FieldByName(F("MagNo")).SetValue(to.MagNo);
        t.FieldByName(F("SlideNo")).SetValue(to.SlideNo);
        if (slideNoAbs)
            t.FieldByName(F("SlideNoAbs")).SetValue(abs);
        t.Post();
    }
}

// Runs once after a pass instead of once per moved row. The rear shift reads the occupied counts
// right after it to look for empty magazines, so it has to come before that check.
void TSlideShifts::RecountMagazines()
{
    for (int m = 1; m <= MagazineCount(); ++m) {
        Tables.UpdateOccupiedCount(m);
        Tables.UpdateUsedCount(m);
        Tables.UpdateFormatCounts(m);
    }
}

// Active is tested first, so IsEmpty is asked only of an open table. The answer also decides
// whether the undo snapshot of a shift or gap closing covers the timeline.
bool TSlideShifts::TimelineFilled()
{
    return Tables.TableTimelineHidden.Active() && !Tables.TableTimelineHidden.IsEmpty();
}

// Magazines are numbered from 1 without holes, so callers also use this count as the number of the
// last magazine. A closed table counts as 0.
int TSlideShifts::MagazineCount()
{
    return Tables.TableMagazineHidden.Active() ? Tables.TableMagazineHidden.RecordCount() : 0;
}

// A pass over thousands of rows sends at most 101 texts per work, for 0 to 100 percent. The passes
// that report progress set lastPercent_ to -1 first, so their first text goes out even if the
// previous run ended on the same one.
void TSlideShifts::Progress(const QString& work, int percent)
{
    if (percent == lastPercent_ && work == lastWork_)
        return;
    lastPercent_ = percent;
    lastWork_ = work;
    View->Progress(work + QStringLiteral(": ") + N(percent) + QStringLiteral(" % erledigt ... "));
}

// The shift is negative towards the front and positive towards the rear. The start is the current
// slot from before the move. The balloon appears only if Append took the entry, and its count is
// read afterwards, so it includes the new one.
void TSlideShifts::RecordShift(const TSlidePos& start, int shift, int magazineDelta, const QString& action)
{
    if (!Protocol.Append({start.MagNo, start.SlideNo, shift, magazineDelta}))
        return;
    TRulesView& view = *Rules.View;
    view.CloseBalloonTips();
    if (view.BalloonTipsOn())
        view.ShowBalloonAtAction(blnInfo, 0, ProtocolBalloonText(Protocol.Count()), action, blnArrowTopRight);
}

// A closed or empty slot grid ends the operation silently; only an existing but unoccupied slot
// brings the message.
bool TSlideShifts::CurrentSlotOccupied()
{
    TSQLMemTable& grid = Tables.TableSlide;
    if (!grid.Active() || grid.IsEmpty())
        return false;
    if (grid.FieldByName(F("Occupied")).AsBoolean())
        return true;
    MessageDlgEx(EmptyCurrentSlotError, mtError, mbOK);
    EndRefused();
    return false;
}

void TSlideShifts::EndRefused()
{
    Rules.View->UpdateActionStates(true);
    Tables.View->SelectFirstVisibleColumn(Tables.TableSlide);
}

// ==== shifting all slides from the current slot ==============================================

void TSlideShifts::FinishShift(TEditingFrame& frame, const TSlidePos& target, const QString& text)
{
    // The magazine is set before the slide inside it. The message box comes last, after Finish, so
    // the frame is not held open while the user reads.
    Tables.GotoMagazine(target.MagNo, true, true);
    Tables.GotoSlide(true, true, target);
    frame.Commit();
    Rules.View->UpdateGridFooters(7, true);
    frame.Finish();
    MessageDlgEx(text, mtInformation, mbOK);
}

// With the current slide in row 5, 10 rows and a shift of 2, rows 5 to 10 are copied to rows 3 to
// 8, rows 9 and 10 are emptied, and the cursor ends on row 3. Since the count may not exceed the
// empty slots directly before the slide, the first target row is at least 1 and no occupied slot
// is overwritten.
bool TSlideShifts::SlideShiftToFrontExecute()
{
    if (!CurrentSlotOccupied())
        return false;
    // Kept for the protocol entry at the end, when the cursor already stands on the new slot.
    const TSlidePos p = Tables.GetCurrentSlidePos(true);
    const int r = Tables.GetSlideRowNo(p);
    const int e = Tables.CountEmptySlotsBefore(p);
    if (e == 0) {
        MessageDlgEx(NoFreeSlotsError, mtError, mbOK);
        EndRefused();
        return false;
    }
    View->ShowShiftSlides(QStringLiteral("Dias nach vorn verschieben"));
    const int n = ShiftSlotCount;
    // A count of zero or less ends the shift like a cancelled dialog, without a message.
    if (n <= 0) {
        EndRefused();
        return false;
    }
    if (n > e) {
        MessageDlgEx(CountAboveFreeFrontError(n, e), mtError, mbOK);
        EndRefused();
        return false;
    }
    View->ProcessMessages();

    TEditingFrame frame(Rules, NoFooters, &Tables.TableSlide);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  TimelineFilled() ? TUndoScope::WholeTable : TUndoScope::None));
    const int s = r - n;
    TSlidePos target;
    {
        // Both objects act until the end of this block. FinishShift stands outside it, so the
        // cursors are set once handlers and refresh are back.
        TTableHandlerBracket rulesOff(Tables, nullptr, true);
        THiddenRefreshPause pause(Tables, nullptr);
        const int total = Tables.TableSlideHidden.RecordCount();
        const auto steps = StepsBySlot();
        lastPercent_ = -1;
        // Ascending rows: a slot is read before it is overwritten.
        for (int i = s; i <= total - n; ++i) {
            // The divisor equals the number of rows from the current slide to the end, so it is at
            // least 1. In the example with 6 rows the first gives 16 and the last 100 percent.
            Progress(QStringLiteral("Dias nach vorn verschieben"), 100 * (i - s + 1) / (total - n - s + 1));
            const TSlotContent c = ReadRow(i + n);
            const TSlidePos from = Tables.GetSlidePosOfRow(i + n);
            WriteRow(i, c, false);
            MoveSteps(steps, from, Tables.GetSlidePosOfRow(i), false);
        }
        Tables.RecalcSlideNosAbs();
        // The last n rows were read but received nothing, so they still hold copies of slides that
        // now stand n rows earlier.
        for (int j = total - n + 1; j <= total; ++j) {
            Progress(QStringLiteral("Leere Dia-Fächer erzeugen"), 100 * (j - total + n) / n);
            VacateRow(j, Tables.Settings.SlideFormat, false);
        }
        // Pictures have changed slots, so what was cached before the pass no longer fits.
        Rules.View->ResetPictureCache();
        RecountMagazines();
        const int last = MagazineCount();
        // The last magazine is empty when the empty slots at the end cover all of it: 50 slots
        // against 52 trailing empty ones is a hit, against 49 is not.
        if (Tables.GetSlideCount(last) <= Tables.CountTrailingEmptySlots())
            MessageDlgEx(EmptyMagazinesNote, mtInformation, mbOK);
        target = Tables.GetSlidePosOfRow(s);
    }
    FinishShift(frame, target, ShiftedToFrontText);

    if (Protocol.Recording()) {
        const int last = MagazineCount();
        // The magazine change is how often the last magazine's size fits into the empty slots at
        // the end, as a negative number: 120 empty slots and 50 per magazine give -2. The minimum
        // of 1 keeps a magazine without slots from causing a division by zero.
        const int slots = std::max(1, Tables.GetSlideCount(last));
        RecordShift(p, -n, -(Tables.CountTrailingEmptySlots() / slots), F("SlideShiftToFront"));
    }
    return true;
}

// With the current slide in row 3, the last occupied row 6 and a shift of 2, rows 6, 5, 4 and 3 go
// to 8, 7, 6 and 5, rows 3 and 4 are emptied, and the cursor ends on row 5. If the slots at the
// end do not suffice, magazines are appended first. Leaving early after the frame is opened leaves
// it uncommitted.
bool TSlideShifts::SlideShiftToRearExecute()
{
    if (!CurrentSlotOccupied())
        return false;
    const TSlidePos p = Tables.GetCurrentSlidePos(true);
    const int r = Tables.GetSlideRowNo(p);
    const int t = Tables.CountTrailingEmptySlots();
    View->ShowShiftSlides(QStringLiteral("Dias nach hinten verschieben"));
    const int n = ShiftSlotCount;
    if (n <= 0) {
        EndRefused();
        return false;
    }

    // The snapshot comes before the question: appended magazines belong to the shift's step.
    TEditingFrame frame(Rules, NoFooters, &Tables.TableSlide);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  TimelineFilled() ? TUndoScope::WholeTable : TUndoScope::None));
    int appended = 0;
    if (n > t) {
        if (!TEditingFrame::Confirm(CountAboveFreeRearQuestion(n, t)))
            return false;
        const int count = MagazineCount();
        const int type = View->SelectMagType(int(Tables.GetMagType(count)));
        const int k = std::max(1, GetSlideCountOfMagType(type));
        // Rounds the missing slots up to whole magazines. A shift of 60 with 5 free slots lacks
        // 55; at 50 slots each that is 54 / 50 + 1 = 2. Exactly 50 missing gives 49 / 50 + 1 = 1.
        const int m = (n - t - 1) / k + 1;
        // Magazine numbers end at 100: refused before anything is appended.
        if (count + m > TTableRules::MaxMagazines) {
            MessageDlgEx(QString::fromUtf8(TooManyMagazinesMessage), mtError, mbOK);
            return false;
        }
        {
            TInnerOperation inner(Rules);
            for (int i = 0; i < m; ++i) {
                Rules.InsertMode = false;
                // Read anew on each turn because every appended magazine raises the count: after 3
                // magazines the numbers are 4, then 5.
                Rules.InsertMagNo = MagazineCount() + 1;
                if (!Rules.AddMagazine(TMagType(type), false, false))
                    break;
                ++appended;
            }
        }
        // With fewer magazines than needed the last slides might have no row to go to, so nothing
        // is shifted.
        if (appended < m)
            return false;
        Rules.View->FocusMagazineGrid();
        MessageDlgEx(MagazinesAppendedText(appended), mtInformation, mbOK);
    }

    TSlidePos target;
    {
        TTableHandlerBracket rulesOff(Tables, nullptr, true);
        THiddenRefreshPause pause(Tables, nullptr);
        // Must be read after the appending, so that the new magazines' rows count as targets.
        const int total = Tables.TableSlideHidden.RecordCount();
        int l = total;
        // Finds the last slide, so the empty rows at the end are not copied. The current row is
        // occupied, so the walk stops there at the latest, and the last slide plus n still lies
        // inside the table.
        while (l > r && !Tables.GetOccupied(Tables.GetSlidePosOfRow(l)))
            --l;
        const auto steps = StepsBySlot();
        lastPercent_ = -1;
        // Descending rows: a slot is read before it is overwritten.
        for (int i = l; i >= r; --i) {
            Progress(QStringLiteral("Dias nach hinten verschieben"), 100 * (l - i + 1) / (l - r + 1));
            const TSlotContent c = ReadRow(i);
            const TSlidePos from = Tables.GetSlidePosOfRow(i);
            WriteRow(i + n, c, false);
            MoveSteps(steps, from, Tables.GetSlidePosOfRow(i + n), false);
        }
        Tables.RecalcSlideNosAbs();
        // The first target was row r + n, so none of these rows holds a shifted slide. Those
        // behind the last slide, when n is larger than the number of moved rows, were empty
        // already.
        for (int j = r; j <= r + n - 1; ++j) {
            Progress(QStringLiteral("Leere Dia-Fächer erzeugen"), 100 * (j - r + 1) / n);
            VacateRow(j, Tables.Settings.SlideFormat, false);
        }
        Rules.View->ResetPictureCache();
        RecountMagazines();
        // The opened gap can lie anywhere in the show, so each magazine is checked, not just the
        // last. The loop ends at the first hit, which keeps the note to one.
        for (int m = 1; m <= MagazineCount(); ++m)
            if (Tables.GetOccupiedCount(m) == 0) {
                MessageDlgEx(EmptyMagazinesNote, mtInformation, mbOK);
                break;
            }
        target = Tables.GetSlidePosOfRow(r + n);
    }
    FinishShift(frame, target, ShiftedToRearText);
    RecordShift(p, n, appended, F("SlideShiftToRear"));
    return true;
}

// ==== closing gaps ===========================================================================

int TSlideShifts::SlideCloseGapsExecute()
{
    TSQLMemTable& hidden = Tables.TableSlideHidden;
    if (!hidden.Active() || hidden.IsEmpty())
        return 0;
    // Remembered because the user is returned to this magazine after the pass, on its first slide.
    const int c = std::max(1, Tables.GetCurrentMagNo(true));
    const int t0 = Tables.CountTrailingEmptySlots();
    // With 100 slots, 90 occupied and 10 empty ones at the end, every empty slot is at the end, so
    // there is no gap. Nothing has been opened or changed at this point.
    if (Tables.GetTotalSlideCount() - Tables.GetTotalOccupiedCount() == t0) {
        MessageDlgEx(NoGapsText, mtInformation, mbOK);
        return 0;
    }
    View->ProcessMessages();

    TEditingFrame frame(Rules, NoFooters, &Tables.TableSlide);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  TimelineFilled() ? TUndoScope::WholeTable : TUndoScope::None));
    {
        TTableHandlerBracket rulesOff(Tables, nullptr, true);
        THiddenRefreshPause pause(Tables, nullptr);
        const int total = hidden.RecordCount();
        const auto steps = StepsBySlot();
        // Each gap takes the nearest slide behind it; the row that slide leaves is the next gap,
        // so all slides keep their order.
        int gap = 1;
        // The variable gap is the next row to fill and never passes row. With rows 1, 3 and 5
        // occupied, row 1 stays, row 3 goes to 2 and row 5 to 3.
        for (int row = 1; row <= total; ++row) {
            // ReadRow, VacateRow and WriteRow move this table's cursor, so each turn sets it again
            // instead of stepping on.
            hidden.SetRecNo(row);
            if (!hidden.FieldByName(F("Occupied")).AsBoolean())
                continue;
            if (row != gap) {
                TSlotContent moved = ReadRow(row);
                moved.Occupied = true;
                const TSlidePos from = Tables.GetSlidePosOfRow(row);
                VacateRow(row, Tables.Settings.SlideFormat, false);
                WriteRow(gap, moved, false);
                MoveSteps(steps, from, Tables.GetSlidePosOfRow(gap), false);
            }
            // Also advances for a slide that stays in place, so the unbroken run at the start is
            // passed over without a write.
            ++gap;
        }
        Rules.View->ResetPictureCache();
        RecountMagazines();
        Tables.RecalcSlideNosAbs();
    }
    Tables.GotoMagazine(c, true, false);
    Tables.View->SelectFirstVisibleColumn(Tables.TableMagazine);
    Tables.GotoFirstSlideOfMagazine(c);
    frame.Commit();
    Rules.View->UpdateGridFooters(7, true);
    frame.Finish();

    // Each closed gap slot turns up as one more empty slot at the end, so the difference is the
    // result. It counts slots, not runs: two neighbouring empty slots count as 2.
    const int t1 = Tables.CountTrailingEmptySlots();
    MessageDlgEx(GapsClosedText(t1 - t0), mtInformation, mbOK);
    if (Tables.GetSlideCount(MagazineCount()) <= t1)
        MessageDlgEx(GapsEmptyMagazinesNote, mtInformation, mbOK);
    Rules.View->FocusSlideGrid();
    return t1 - t0;
}

// ==== moving a slide group ===================================================================

TSlideShifts::TGroup TSlideShifts::SelectedGroup()
{
    const Vector<TSlidePos> slots = Tables.GetSelectedSlides(Rules.View->SelectedSlides());
    if (slots.Count() == 0)
        return {};
    return {slots[slots.Low()], slots.Count()};
}

int TSlideShifts::SlideMoveSlideGroupExecute()
{
    const TGroup group = SelectedGroup();
    if (group.Size == 0) {
        MessageDlgEx(NotContiguousError, mtError, mbOK);
        return 0;
    }
    const int a0 = Tables.GetSlideRowNo(group.First);
    // The group occupies successive rows from its first slot, also across a magazine border, so
    // row numbers are turned back into slots here.
    for (int row = a0; row < a0 + group.Size; ++row)
        if (!Tables.GetOccupied(Tables.GetSlidePosOfRow(row))) {
            MessageDlgEx(EmptySlotInGroupError, mtError, mbOK);
            return 0;
        }
    const int moved = View->ShowMoveSlideGroup();
    if (moved > 0)
        MessageDlgEx(GroupMovedText(moved), mtInformation, mbOK);
    // A refusal has already been reported by MoveSlideGroup from within the dialog, so 0 is
    // returned without another message.
    return moved;
}

// The checks run from magazine to slot to space, because a slot number can be judged only within a
// valid magazine. They all come before the frame is opened, so a refusal leaves no undo step and
// tells the dialog which edit to focus.
TSlideShifts::TGroupMove TSlideShifts::MoveSlideGroup(const TGroup& group, int tm, int ts)
{
    if (tm < 1 || tm > MagazineCount()) {
        MessageDlgEx(InvalidMagNoError, mtError, mbOK);
        return {0, gfMagNo};
    }
    if (ts < 1 || ts > Tables.GetSlideCount(tm)) {
        MessageDlgEx(InvalidSlideNoError, mtError, mbOK);
        return {0, gfSlideNo};
    }
    const int g = group.Size;
    const int a = Tables.GetSlideRowNo(group.First);
    const int b = Tables.GetSlideRowNo(TSlidePos(tm, ts));
    const int d = std::abs(b - a);
    if (g < 1)
        return {0, gfNone};
    if (d == 0) {
        MessageDlgEx(SamePositionWarning, mtWarning, mbOK);
        return {0, gfSlideNo};
    }
    const int total = Tables.GetTotalSlideCount();
    // The whole group has to fit: with 100 slots, 5 slides may start at row 96 (last row 100) but
    // not at 97.
    if (b + g - 1 > total) {
        MessageDlgEx(NotEnoughSlotsError, mtError, mbOK);
        return {0, gfSlideNo};
    }
    const bool rear = b > a;
    const bool overlapping = d < g;
    // The slots that must be free: behind or before the group when the ranges overlap, else
    // the target range.
    const int freeFirst = overlapping ? (rear ? a + g : a - d) : b;
    const int freeCount = overlapping ? d : g;
    for (int row = freeFirst; row < freeFirst + freeCount; ++row)
        if (Tables.GetOccupied(Tables.GetSlidePosOfRow(row))) {
            MessageDlgEx(NotEnoughFreeSlotsError, mtError, mbOK);
            return {0, gfSlideNo};
        }

    TEditingFrame frame(Rules, NoFooters);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable, TUndoScope::WholeTable));
    {
        TTableHandlerBracket rulesOff(Tables, nullptr, true);
        THiddenRefreshPause pause(Tables, nullptr);
        const auto steps = StepsBySlot();
        // Towards the rear over an overlap the last slide goes first, otherwise the first: every
        // source is read before a move writes into it.
        const bool lastFirst = overlapping && rear;
        // Three slides from row 10 to row 11 move as 12 to 13, 11 to 12, 10 to 11. Starting with
        // row 10 would overwrite row 11 before it was read.
        for (int k = 0; k < g; ++k) {
            const int offset = lastFirst ? g - 1 - k : k;
            const TSlotContent c = ReadRow(a + offset);
            const TSlidePos from = Tables.GetSlidePosOfRow(a + offset);
            const TSlidePos to = Tables.GetSlidePosOfRow(b + offset);
            WriteRow(b + offset, c, true);
            // Emptied straight after its copy. In an overlap a later turn may fill this row again,
            // so in the end only the rows outside the target range stay empty.
            VacateRow(a + offset, 0, true);
            MoveSteps(steps, from, to, true);
        }
        Rules.View->ResetPictureCache();
        RecountMagazines();
    }
    // The selected rows are the old places of the group, so the selection no longer names the
    // moved slides.
    Rules.View->ClearSlideSelection();
    Tables.GotoMagazine(tm, true, false);
    Tables.GotoSlide(true, false, TSlidePos(tm, ts));
    frame.Commit();
    Rules.View->UpdateGridFooters(7, true);
    frame.Finish();
    return {g, gfNone};
}
