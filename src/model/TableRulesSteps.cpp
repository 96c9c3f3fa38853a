// Shifting a block of program steps one place, and deleting the current, the selected or all
// steps. Steps keep the numbers 1..n; a shift exchanges numbers (every other field moves with
// its step), a delete renumbers and keeps the slots' Used and the magazines' UsedCount right.
// Each operation runs in the editing frame and is one undo step.

#include "model/TableRules.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

#include <algorithm>
#include <set>

namespace {

using namespace RuleHelpers;

// The number a step is parked at while two steps exchange theirs: the field's maximum, one
// above the most steps a timeline holds.
constexpr int ParkedProgNo = 1000;

std::function<bool(const QString&)> AskOf(const TStepDeleteOptions& options)
{
    if (options.Ask)
        return options.Ask;
    return [](const QString& question) { return TEditingFrame::Confirm(question); };
}

// The tracks a step's audio files lie on (0, 1 or both).
std::vector<int> TracksOf(TAudioChannel channels)
{
    if (channels == 2)
        return {0, 1};
    if (channels == 0 || channels == 1)
        return {int(channels)};
    return {};
}

int StepCountOf(TShowTables& t)
{
    return t.TableTimelineHidden.Active() ? t.TableTimelineHidden.RecordCount() : 0;
}

} // namespace

const char* const ClearAudioFunctionsQuestion = "Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?";
const char* const ShiftProgStepsNotConsecutive =
    "Programmschritte verschieben:\nDie selektierten Zeilen müssen zusammenhängend sein!";

QString DeleteSelectedProgStepsQuestion(int count)
{
    if (count == 1)
        return Text("Den selektierten Programm-Schritt entfernen?");
    return Text("Die ") + QString::number(count) + Text(" selektierten Programm-Schritte entfernen?");
}

QString DeleteProgStepAudioQuestion(int n, TAudioChannel files, TAudioChannel functions)
{
    QString what;
    if (files != AudioChannelNone)
        what = Text(files == 2 ? "zwei Audio-Dateien!\n" : "eine Audio-Datei!\n");
    else if (functions != AudioChannelNone)
        what = Text(functions == 2 ? "zwei Audio-Funktionen!\n" : "eine Audio-Funktion!\n");
    else
        return QString();
    return Text("Der zu entfernende Programm-Schritt ") + QString::number(n) + Text(" enthält ") + what +
           Text("Soll er trotzdem entfernt werden?");
}

QString ProgStepsRemovedText(int count)
{
    return QString::number(count) + Text(" Programm-Schritt(e) wurde(n) entfernt!");
}

// ==== shifting ===============================================================================

bool TTableRules::SwapProgSteps(int a, int b)
{
    TSQLMemTable& t = Tables.TableTimeline;
    if (a == b || !t.Active() || t.IsEmpty())
        return false;
    // Both steps must be there before one is parked: a failed look-up later would leave it at
    // the parking number.
    TSQLMemTable& h = Tables.TableTimelineHidden;
    const QString progNo = F("ProgNo");
    if (!h.Locate(progNo, a) || !h.Locate(progNo, b) || h.Locate(progNo, ParkedProgNo))
        return false;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    TField& field = t.FieldByName(progNo);
    const auto renumber = [&](int from, int to) {
        t.Locate(progNo, from);
        t.Edit();
        WriteField(field, to);
        t.Post();
    };
    renumber(a, ParkedProgNo);
    renumber(b, a);
    renumber(ParkedProgNo, b);
    return true;
}

void TTableRules::TimelineShiftProgStepsToFrontExecute() { ShiftProgSteps(true); }
void TTableRules::TimelineShiftProgStepsToRearExecute() { ShiftProgSteps(false); }

void TTableRules::UpDownShiftProgStepsClick(bool upper)
{
    if (upper)
        TimelineShiftProgStepsToFrontExecute();
    else
        TimelineShiftProgStepsToRearExecute();
}

void TTableRules::ShiftProgSteps(bool towardsStart)
{
    View->CloseBalloonTips();
    TSQLMemTable& t = Tables.TableTimeline;
    if (!t.Active() || t.IsEmpty())
        return;
    const TSlidePos slot = Tables.GetCurrentSlidePos(true);
    // Without a selection the current step moves alone (and no selection is left behind).
    const std::vector<TBookmark> selected = View->SelectedProgSteps();
    Vector<int> steps;
    if (selected.empty())
        steps.Append(Tables.GetCurrentProgNo(true), 1);
    else
        steps = Tables.GetSelectedProgSteps(selected);
    if (steps.Count() == 0) {
        TEditingFrame::ShowResult(*View, blnError, Text(ShiftProgStepsNotConsecutive), F("UpDownShiftProgSteps"),
                                  blnArrowTopRight);
        View->DisableShiftControl();
        View->FocusTimelineGrid();
        return;
    }
    const int first = steps[steps.Low()];
    const int last = steps[steps.High()];
    const int count = t.RecordCount();
    // A block at the start or the end stays where it is, without a word.
    if (towardsStart ? first == 1 : last == count) {
        Tables.GotoProgStep(towardsStart ? 1 : count, true, false);
        return;
    }

    TEditingFrame frame(*this, 4);
    frame.BeginUndo(TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    const int by = towardsStart ? -1 : 1;
    {
        TTableHandlerBracket bracket(Tables, nullptr, false);
        // Each step of the block changes places with its neighbour outside it, the nearest
        // first: the neighbour ends at the block's other end.
        if (towardsStart)
            for (int i = steps.Low(); i <= steps.High(); ++i)
                SwapProgSteps(steps[i], steps[i] - 1);
        else
            for (int i = steps.High(); i >= steps.Low(); --i)
                SwapProgSteps(steps[i] + 1, steps[i]);
        Tables.GotoSlide(true, false, slot);
        Tables.GotoProgStep(towardsStart ? first - 1 : last + 1, true, false);
    }
    // The step stands about in the middle of the grid: the cursor goes half a grid on and back
    // (once the grid is awake again, so that it follows).
    {
        TDataSetNotifyEvent scroll = std::move(t.AfterScroll);
        t.AfterScroll = nullptr;
        const int c = std::min(Tables.View->VisibleRowCount(t) / 2, t.RecordCount() - t.RecNo());
        if (c > 0) {
            t.MoveBy(c);
            t.MoveBy(-c);
        }
        t.AfterScroll = std::move(scroll);
    }
    if (!selected.empty())
        View->SelectProgSteps(first + by, last + by);
    frame.Commit();
}

// ==== deleting ===============================================================================

void TTableRules::DeleteSteps(const Vector<int>& steps)
{
    std::vector<int> list;
    for (int i = steps.Low(); i <= steps.High() && steps.Count() > 0; ++i)
        list.push_back(steps[i]);
    TStepDeleteOptions quiet;
    quiet.Silent = true;
    DeleteStepRows(list, quiet);
}

TTableRules::TStepRowsDeleted TTableRules::DeleteStepRows(const std::vector<int>& ascending,
                                                          const TStepDeleteOptions& options)
{
    TStepRowsDeleted result;
    TSQLMemTable& h = Tables.TableTimelineHidden;
    if (ascending.empty() || !h.Active() || h.IsEmpty())
        return result;
    const auto ask = AskOf(options);
    // The slots of the deleted steps; whether each is still shown is decided once at the end
    // (one walk over the steps instead of a search per deleted step).
    std::set<std::pair<int, int>> slots;
    {
        THiddenRefreshPause pause(Tables, nullptr);
        // From the highest step down: the numbers of the steps still to come stay as they are
        // until the renumbering at the end.
        for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
            const int n = *it;
            if (!h.Locate(F("ProgNo"), n))
                continue;
            const int recNo = h.RecNo();
            const int magNo = h.FieldByName(F("MagNo")).AsInteger();
            const int slideNo = h.FieldByName(F("SlideNo")).AsInteger();
            if (!options.Silent) {
                const TAudioChannel files = Tables.GetAudioFileChannels(n);
                const QString question = DeleteProgStepAudioQuestion(n, files, Tables.GetAudioFunctionChannels(n));
                if (!question.isEmpty() && !ask(question))
                    continue;
                // The functions that played the step's files go with them, on each track up to
                // the next step with a file of its own.
                if (files != AudioChannelNone && ask(Text(ClearAudioFunctionsQuestion)))
                    for (int track : TracksOf(files))
                        Tables.ClearAudioFunctionsUntilNextFile(recNo + 1, track);
            }
            h.SetRecNo(recNo);
            h.Delete();
            ++result.Deleted;
            result.Place = std::min(recNo, h.RecordCount());
            if (slideNo > 0)
                slots.insert({magNo, slideNo});
        }
        // A slot stays used while another step shows it.
        std::set<std::pair<int, int>> shown;
        if (!slots.empty()) {
            TField& magNo = h.FieldByName(F("MagNo"));
            TField& slideNo = h.FieldByName(F("SlideNo"));
            for (h.First(); !h.Eof(); h.Next())
                if (const std::pair<int, int> slot{magNo.AsInteger(), slideNo.AsInteger()}; slots.count(slot))
                    shown.insert(slot);
        }
        // Written through the Hidden cursor: the visible slot table is not moved or rebuilt
        // once per slot.
        TSQLMemTable& slotRows = Tables.TableSlideHidden;
        TField& used = slotRows.FieldByName(F("Used"));
        for (const auto& [magNo, slideNo] : slots) {
            const bool stillUsed = shown.count({magNo, slideNo}) > 0;
            if (slotRows.Locate(F("MagNo;SlideNo"), QVariantList{magNo, slideNo}) && used.AsBoolean() != stillUsed) {
                slotRows.Edit();
                used.SetValue(stillUsed);
                slotRows.Post();
            }
        }
    }
    if (result.Deleted > 0)
        Tables.RenumberProgNos();
    std::set<int> magazines;
    for (const auto& slot : slots)
        magazines.insert(slot.first);
    for (int magNo : magazines)
        Tables.UpdateUsedCount(magNo);
    return result;
}

void TTableRules::TimelineDeleteActualProgStepExecute()
{
    TSQLMemTable& t = Tables.TableTimeline;
    TEditingFrame frame(*this, 7, &t);
    if (!t.Active() || t.IsEmpty() || !TEditingFrame::Confirm(Text("Programm-Schritt entfernen?")))
        return;
    const int n = Tables.GetCurrentProgNo(true);
    TStepRowsDeleted pass;
    {
        TGridsOff grids(*View, *Tables.View);
        frame.BeginUndo(TUndoInfo::WholeShow(ueTimeline));
        pass = DeleteStepRows({n}, TStepDeleteOptions());
    }
    if (pass.Deleted == 0)
        return;
    Tables.GotoProgStep(pass.Place, true, false);
    frame.Report(blnInfo, Text("1 Programm-Schritt wurde entfernt!"), F("TimelineDeleteSelectedProgSteps"),
                 blnArrowTopRight);
    frame.Commit();
}

void TTableRules::TimelineDeleteSelectedProgStepsExecute()
{
    std::vector<int> steps;
    TSQLMemTable& h = Tables.TableTimelineHidden;
    for (const TBookmark& b : View->SelectedProgSteps())
        if (h.Active() && h.BookmarkValid(b)) {
            h.GotoBookmark(b);
            steps.push_back(h.FieldByName(F("ProgNo")).AsInteger());
        }
    if (steps.empty()) {
        TimelineDeleteActualProgStepExecute();
        return;
    }
    TStepDeleteOptions options;
    options.Silent = View->LightTableVisible();
    options.SkipConfirmation = View->RemoteControlOpen();
    DeleteSelectedProgSteps(std::move(steps), options);
}

int TTableRules::DeleteSelectedProgSteps(std::vector<int> steps, const TStepDeleteOptions& options)
{
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    const int count = StepCountOf(Tables);
    std::erase_if(steps, [count](int n) { return n < 1 || n > count; });
    TEditingFrame frame(*this, 7, &Tables.TableTimeline);
    int deleted = 0;
    if (!steps.empty()) {
        const bool ask = !options.Silent && !options.SkipConfirmation;
        if (!ask || AskOf(options)(DeleteSelectedProgStepsQuestion(int(steps.size())))) {
            TStepRowsDeleted pass;
            {
                TGridsOff grids(*View, *Tables.View);
                frame.BeginUndo(TUndoInfo::WholeShow(ueTimeline));
                pass = DeleteStepRows(steps, options);
            }
            deleted = pass.Deleted;
            // The editor stands at the place of the lowest deleted step, or on the first
            // selected one when every step was kept.
            Tables.GotoProgStep(deleted > 0 ? pass.Place : steps.front(), true, false);
            if (deleted > 0) {
                if (!options.Silent)
                    frame.Report(blnInfo, ProgStepsRemovedText(deleted), F("TimelineDeleteSelectedProgSteps"),
                                 blnArrowTopRight);
                frame.Commit();
            }
        }
    }
    View->ClearProgStepSelection();
    return deleted;
}

void TTableRules::TimelineDeleteAllProgStepsExecute()
{
    TSQLMemTable& t = Tables.TableTimeline;
    TEditingFrame frame(*this, 7, &t);
    if (t.Active() && !t.IsEmpty() && TEditingFrame::Confirm(Text("Alle Programm-Schritte entfernen?"))) {
        {
            TGridsOff grids(*View, *Tables.View);
            frame.BeginUndo(TUndoInfo::WholeShow(ueTimeline));
            {
                THiddenRefreshPause pause(Tables, nullptr);
                TSQLMemTable& slots = Tables.TableSlideHidden;
                TField& used = slots.FieldByName(F("Used"));
                for (slots.First(); !slots.Eof(); slots.Next())
                    if (used.AsBoolean()) {
                        slots.Edit();
                        used.SetValue(false);
                        slots.Post();
                    }
            }
            {
                // Emptied while open: the Undo twin keeps the snapshot.
                TTableHandlerBracket bracket(Tables, &t, false);
                t.EmptyTable();
            }
            const int magazines = Tables.TableMagazineHidden.Active() ? Tables.TableMagazineHidden.RecordCount() : 0;
            for (int m = 1; m <= magazines; ++m)
                Tables.UpdateUsedCount(m);
        }
        frame.Report(blnInfo, Text("Alle Programm-Schritte wurden entfernt!"), F("TimelineDeleteAllProgSteps"),
                     blnArrowTopRight);
        frame.Commit();
    }
    // In every case the three grids lose their selections before the frame's footers follow.
    View->ClearMagazineSelection();
    View->ClearSlideSelection();
    View->ClearProgStepSelection();
}
