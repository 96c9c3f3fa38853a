// Adding slides to the timeline: the two add actions of the slide editor, which the slot
// table's Used rule and adding a magazine run as well. New steps are written through the Hidden
// twins with their refresh paused, in the editing frame: the whole addition is one undo step.

#include "model/TableRules.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

#include "app/MessageDlg.h"

#include <algorithm>
#include <optional>

namespace {

using namespace RuleHelpers;

const char* const SlotNotOccupiedResult =
    "Das Dia konnte nicht in die Timeline übertragen werden,\nda das Dia-Fach nicht belegt ist!";

} // namespace

// The number shown is the limit itself, not the count that exceeded it. AddToTimeline raises this
// error before anything is written.
QString TooManyProgStepsMessage(int maxProgSteps)
{
    return Text("Die Gesamt-Zahl an selektierten Programm-Schritten\nübersteigt die maximal "
                "mögliche Zahl von ") +
           QString::number(maxProgSteps) +
           Text("!\n\nAchten Sie darauf, dass Sie nur belegte Dia-Fächer\nselektieren!");
}

// The slot in single is read only when added is 1; for other counts it may stay unset. With added
// 3, ignored 1 and insert mode the result is "3 Dias wurden in die Timeline eingefügt," and on the
// next line "1 nicht belegtes Dia-Fach wurde ignoriert!".
QString AddSlidesResultText(int added, int ignored, bool insertMode, const TSlidePos& single)
{
    QString text;
    if (added == 1)
        text = Text("Dia Nr.") + QString::number(single.SlideNo) + Text(" aus Magazin Nr.") +
               QString::number(single.MagNo) + Text(" wurde ");
    else
        text = QString::number(added) + Text(" Dias wurden ");
    text += insertMode ? Text("in die Timeline eingefügt") : Text("an die Timeline angefügt");
    if (ignored == 0)
        return text + u'!';
    text += u',';
    text += u'\n' + QString::number(ignored) +
            (ignored == 1 ? Text(" nicht belegtes Dia-Fach wurde ignoriert!")
                          : Text(" nicht belegte Dia-Fächer wurden ignoriert!"));
    return text;
}

// ==== adding slides to the timeline ==========================================================

int TTableRules::SlideAppendToTimelineExecute() { return AddToTimeline(false, View->SelectedSlides()); }
int TTableRules::SlideInsertToTimelineExecute() { return AddToTimeline(true, View->SelectedSlides()); }

// The limit check and numbering are those of the grid actions. An empty list falls back to the
// slot grid's current slot.
int TTableRules::AddSlotsToTimeline(bool insert, const std::vector<TBookmark>& slots)
{
    return AddToTimeline(insert, slots);
}

int TTableRules::AddToTimeline(bool insert, const std::vector<TBookmark>& selected)
{
    // An inactive Hidden twin counts as an empty timeline, so appending then starts at step 1.
    const int steps = Tables.TableTimelineHidden.Active() ? Tables.TableTimelineHidden.RecordCount() : 0;
    // Unoccupied slots of a selection count here, although they will not become steps.
    const int c = selected.size() >= 2 ? int(selected.size()) : 1;
    // With a limit of 10 and 8 existing steps, two slots pass (10 < 10 is false) and three are
    // refused (10 < 11), even if one of the three is unoccupied. The refusal comes before
    // InsertMode and InsertProgNo change.
    if (Tables.Settings.MaxProgSteps < steps + c) {
        MessageDlgEx(TooManyProgStepsMessage(Tables.Settings.MaxProgSteps), mtError, mbOK);
        View->FocusSlideGrid();
        return 0;
    }
    // Both workers and ReportAddResult read InsertMode, and the workers number the new steps from
    // InsertProgNo, so both members must be set before the call below.
    InsertMode = insert;
    if (insert) {
        // Without a current step the number is not positive; the insertion then goes to place 1.
        InsertProgNo = Tables.GetCurrentProgNo(true);
        if (InsertProgNo <= 0)
            InsertProgNo = 1;
    } else {
        InsertProgNo = steps + 1;
    }
    // A selection of one bookmark also takes the selection path; only an empty one uses the
    // current slot.
    return selected.empty() ? AddCurrentSlideToTimeline() : AddSelectedSlidesToTimeline(selected);
}

// Every step after `from` (inclusive) moves `by` places on, walking back from the last step.
void TTableRules::ShiftStepsFrom(int from, int by)
{
    TSQLMemTable& h = Tables.TableTimelineHidden;
    if (!h.Active() || h.IsEmpty() || by <= 0)
        return;
    // Walking from the highest number down keeps each target free. With steps 1 to 5, from 3 and
    // by 2, step 5 becomes 7, 4 becomes 6 and 3 becomes 5; going upwards, 3 would land on the 5
    // still in use.
    h.Last();
    while (true) {
        const int n = h.FieldByName(F("ProgNo")).AsInteger();
        if (n < from)
            break;
        h.Edit();
        h.FieldByName(F("ProgNo")).SetValue(n + by);
        h.Post();
        // The predecessor is looked up by its number, which is still unchanged. The walk ends when
        // there is none, as after step 1, so it relies on numbers without gaps.
        if (!h.Locate(F("ProgNo"), n - 1))
            break;
    }
}

// A new step for the slot with the values of the settings, through the Hidden twin.
void TTableRules::AppendStep(int progNo, const TSlidePos& slot)
{
    // The number progNo must already be free: when inserting, ShiftStepsFrom has to run first. A
    // default with Pause set gets Timer 0 instead of the default time.
    const TDefaultValues& d = Tables.Settings;
    TSQLMemTable& h = Tables.TableTimelineHidden;
    const QVariant null;
    h.Append();
    auto set = [&h](const QString& name, const QVariant& v) { h.FieldByName(name).SetValue(v); };
    set(F("ProgNo"), progNo);
    set(F("PositionMarker"), d.PositionMarker);
    set(F("MagNo"), slot.MagNo);
    set(F("SlideNo"), slot.SlideNo);
    set(F("SlideNoAbs"), Tables.CalcSlideNoAbs(slot.MagNo, slot.SlideNo));
    set(F("SlideFormat"), QString::number(Tables.GetSlideFormat(slot)));
    set(F("Brightness"), d.Brightness);
    set(F("MechFunction"), QString::number(d.MechFunction));
    set(F("LightFunction"), QString::number(d.LightFunction));
    set(F("Cut"), d.Cut);
    set(F("Dissolve"), d.Dissolve);
    set(F("Pause"), d.Pause);
    set(F("Timer"), d.Pause ? 0.0 : d.Timer);
    set(F("SpecialTimer"), null);
    set(F("Counter"), null);
    // An empty slot comment is stored as null, not as an empty string.
    const QString comment = Tables.GetSlideComment(slot.MagNo, slot.SlideNo);
    set(F("SlideComment"), comment.isEmpty() ? null : QVariant(comment));
    // Both tracks start without start, stop or sync positions being written; only these five
    // fields get values.
    for (int track : {0, 1}) {
        auto name = [track](const char* field) { return TShowTables::AudioFieldName(F(field), track); };
        set(name("AudioFunction"), QStringLiteral("0"));
        set(name("AudioDissolve"), 0.0);
        set(name("AudioVolume"), d.AudioVolume);
        set(name("AudioTrackLevel"), 0.0);
        set(name("AudioLooping"), d.AudioLooping);
    }
    h.Post();
}

// The balloons point at the top-left corner of the slide tool button of the mode; while the
// light table is shown nothing is reported.
void TTableRules::ReportAddResult(TBalloonType kind, const QString& text)
{
    if (View->LightTableVisible())
        return;
    View->CloseBalloonTips();
    TEditingFrame::ShowResult(*View, kind, text,
                              F(InsertMode ? "SlideInsertToTimeline" : "SlideAppendToTimeline"),
                              blnArrowTopLeft);
}

int TTableRules::AddCurrentSlideToTimeline()
{
    View->CloseSlideEditor();
    TEditingFrame frame(*this, 7);
    TGridsOff gridsOff(*View, *Tables.View);
    int added = 0;
    QString text;
    {
        // The pause covers just this block, so it has ended before the grids come back on and the
        // timeline is positioned.
        THiddenRefreshPause pause(Tables, nullptr);
        const TSlidePos p = Tables.GetCurrentSlidePos(true);
        Tables.GotoSlide(false, false, p);
        if (!Tables.GetOccupied(p)) {
            text = Text(SlotNotOccupiedResult);
        } else {
            // The undo step is begun only once the slot is known to be occupied; a refused slot
            // changes no step and reaches no Commit.
            frame.BeginUndo(TUndoInfo::WholeShow(ueSlides));
            if (InsertMode)
                ShiftStepsFrom(InsertProgNo, 1);
            AppendStep(InsertProgNo, p);
            // Used is set before UpdateUsedCount, so that the magazine's count can take in this
            // slot.
            Tables.SetSlideField(F("Used"), false, true, p);
            Tables.UpdateUsedCount(p.MagNo);
            added = 1;
            text = AddSlidesResultText(1, 0, InsertMode, p);
        }
    }
    gridsOff.Finish();
    ReportAddResult(added ? blnInfo : blnWarning, text);
    Tables.GotoProgStep(InsertProgNo, true, false);
    // Commit depends on an added step, while Finish runs in either case.
    if (added)
        frame.Commit();
    frame.Finish();
    View->FocusSlideGrid();
    return added;
}

int TTableRules::AddSelectedSlidesToTimeline() { return AddSelectedSlidesToTimeline(View->SelectedSlides()); }

// The list is taken by value because unoccupied and invalid entries are erased from it.
int TTableRules::AddSelectedSlidesToTimeline(std::vector<TBookmark> selected)
{
    View->CloseSlideEditor();
    TEditingFrame frame(*this, 7);
    TGridsOff gridsOff(*View, *Tables.View);
    int ignored = 0;
    int added = 0;
    TSlidePos last;
    {
        THiddenRefreshPause pause(Tables, nullptr);
        TSQLMemTable& hidden = Tables.TableSlideHidden;
        // Running backwards keeps the indices still to be visited valid: erasing entry 2 leaves 0
        // and 1 in place.
        for (int i = int(selected.size()) - 1; i >= 0; --i) {
            const TBookmark b = selected[size_t(i)];
            const bool valid = hidden.BookmarkValid(b);
            if (valid)
                hidden.GotoBookmark(b);
            // An invalid bookmark is ruled out first, because the Hidden twin was not moved and
            // Occupied would belong to another row.
            if (!valid || !hidden.FieldByName(F("Occupied")).AsBoolean()) {
                ++ignored;
                View->DeselectSlide(b);
                selected.erase(selected.begin() + i);
            }
        }
        const int a = int(selected.size());
        if (a > 0) {
            frame.BeginUndo(TUndoInfo::WholeShow(ueSlides));
            // One shift makes room for the whole group: inserting two slots at 3 moves old step 3
            // to 5, and the new steps take 3 and 4 in the order of the selection.
            if (InsertMode)
                ShiftStepsFrom(InsertProgNo, a);
            for (int k = 0; k < a; ++k) {
                hidden.GotoBookmark(selected[size_t(k)]);
                // The position comes from the Hidden twin, the only table this loop moves through
                // the slots.
                const TSlidePos p = Tables.GetCurrentSlidePos(false);
                AppendStep(InsertProgNo + k, p);
                Tables.SetSlideField(F("Used"), false, true, p);
                Tables.UpdateUsedCount(p.MagNo);
                last = p;
            }
        }
        added = a;
    }
    gridsOff.Finish();
    // If every selected slot was unoccupied, the text reports 0 slides and the balloon is a
    // warning.
    ReportAddResult(ignored > 0 ? blnWarning : blnInfo, AddSlidesResultText(added, ignored, InsertMode, last));
    if (added > 0) {
        TSQLMemTable& visible = Tables.TableSlide;
        // The slot grid ends on the last slot added; back() is valid because added is above 0.
        if (visible.BookmarkValid(selected.back()))
            visible.GotoBookmark(selected.back());
        View->ClearSlideSelection();
        // The timeline stands on the last new step: starting at 3 with two added, that is 4.
        Tables.GotoProgStep(InsertProgNo + added - 1, true, false);
        frame.Commit();
    }
    frame.Finish();
    View->FocusSlideGrid();
    return added;
}
