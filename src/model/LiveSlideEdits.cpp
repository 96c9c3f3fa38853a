#include "model/LiveSlideEdits.h"

#include "app/MessageDlg.h"
#include "model/MissingSlot.h"
#include "model/RuleHelpers.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"

using namespace RuleHelpers;

const char* const LiveSlideNotInTimeline = "Das Dia befindet sich nicht in der Timeline!";
const char* const LiveSlotNotOccupied = "Das Dia-Fach im Magazin ist nicht belegt!";

QString LiveEditActionText(std::uint8_t code)
{
    switch (code) {
    case lcInsert: return Text("Dia vor der aktuellen Zeile in die Timeline einfügen:");
    case lcAppend: return Text("Dia an das Ende der Timeline anhängen:");
    case lcRemoveStep: return Text("Dia aus der Timeline entfernen:");
    case lcRemoveSlide: return Text("Dia aus der Timeline und aus dem Magazin entfernen:");
    case lcProperties: return Text("Eigenschaften des momentanen Dias editieren:");
    default: return QString();
    }
}

namespace {

// One field of the slide editor's current slot, written and posted as a typed edit: the slot
// rules run on the post (a format or comment reaches the steps that show the slot).
void WriteSlotField(TSQLMemTable& slots, const char* field, const QVariant& value)
{
    if (slots.State() == dsBrowse)
        slots.Edit();
    WriteField(slots.FieldByName(F(field)), value);
    if (slots.State() == dsEdit || slots.State() == dsInsert)
        slots.Post();
}

// The slide editor at the slot, the magazine editor on its magazine; the timeline stays on its
// step even where moving the magazine synchronises it. False when the show has no such slot.
bool MoveSlideEditorTo(TShowTables& t, const TSlidePos& slot)
{
    const int step = t.TableTimeline.Active() && !t.TableTimeline.IsEmpty() ? t.GetCurrentProgNo(true) : 0;
    t.GotoMagazine(slot.MagNo, true, false);
    t.GotoSlide(true, false, slot);
    if (step > 0 && t.GetCurrentProgNo(true) != step)
        t.GotoProgStep(step, true, false);
    return t.TableSlide.Active() && !t.TableSlide.IsEmpty() && t.GetCurrentSlidePos(true) == slot;
}

// The first step that shows the slot, 0 when none does.
int StepOfSlot(TShowTables& t, const TSlidePos& slot)
{
    if (!t.TableTimelineHidden.Active() || t.TableTimelineHidden.IsEmpty())
        return 0;
    const QVariant n = t.TableTimelineHidden.Lookup(F("MagNo;SlideNo"), QVariantList{slot.MagNo, slot.SlideNo},
                                                    F("ProgNo"));
    return n.isNull() ? 0 : n.toInt();
}

// The step deleted as the timeline's delete action does it while the remote control is open.
void DeleteStep(TTableRules& rules, int n)
{
    rules.View->ClearProgStepSelection();
    TStepDeleteOptions options;
    options.Silent = rules.View->LightTableVisible();
    options.SkipConfirmation = true;
    rules.DeleteSelectedProgSteps({n}, options);
}

void Warn(const QString& text) { MessageDlgEx(text, mtWarning, mbOK); }
void Warn(const char* text) { Warn(Text(text)); }

QVariant CommentValue(const QString& comment) { return comment.isEmpty() ? QVariant() : QVariant(comment); }

} // namespace

void ApplyLiveEdit(TTableRules& rules, const TLiveSlideEdit& edit)
{
    TShowTables& t = rules.Tables;
    TSQLMemTable& slots = t.TableSlide;
    // The edits at the projector's slot: a slot the show lacks (a magazine number the user
    // corrected beyond the show, a slide number beyond its magazine) is told, and nothing changes.
    if (edit.Code >= lcInsert && edit.Code <= lcProperties) {
        const QString missing = MissingSlotText(t, edit.Slot);
        if (!missing.isEmpty()) {
            Warn(missing);
            return;
        }
    }
    switch (edit.Code) {
    case lcInsert:
    case lcAppend: {
        if (!MoveSlideEditorTo(t, edit.Slot))
            return;
        // The slide grid's current row alone is the slot the add actions take.
        rules.View->ClearSlideSelection();
        if (edit.Code == lcInsert)
            rules.SlideInsertToTimelineExecute();
        else
            rules.SlideAppendToTimelineExecute();
        t.GotoSlide(true, false, edit.Slot);
        WriteSlotField(slots, "SlideFormat", QString::number(edit.SlideFormat));
        WriteSlotField(slots, "SlideComment", CommentValue(edit.SlideComment));
        // The next insert goes before the same step again, after the one just made.
        if (edit.Code == lcInsert)
            t.TableTimeline.Next();
        break;
    }
    case lcRemoveStep:
    case lcRemoveSlide: {
        if (const int n = StepOfSlot(t, edit.Slot))
            DeleteStep(rules, n);
        else if (edit.Code == lcRemoveStep && t.TableTimelineHidden.RecordCount() > 0)
            Warn(LiveSlideNotInTimeline);
        if (edit.Code == lcRemoveSlide && MoveSlideEditorTo(t, edit.Slot)) {
            if (t.GetOccupied(edit.Slot))
                WriteSlotField(slots, "Occupied", false);
            else
                Warn(LiveSlotNotOccupied);
        }
        break;
    }
    case lcProperties:
        // The slot number is the slot's own once the editor stands on it.
        if (MoveSlideEditorTo(t, edit.Slot)) {
            WriteSlotField(slots, "SlideFormat", QString::number(edit.SlideFormat));
            WriteSlotField(slots, "SlideComment", CommentValue(edit.SlideComment));
        }
        break;
    case lcLandscape:
    case lcPortrait: {
        TSQLMemTable& steps = t.TableTimeline;
        if (!steps.Active() || steps.IsEmpty())
            return;
        // The current step's slot, not the projector's: the live slot stays as it is.
        const TSlidePos slot(steps.FieldByName(F("MagNo")).AsInteger(), steps.FieldByName(F("SlideNo")).AsInteger());
        if (MoveSlideEditorTo(t, slot))
            WriteSlotField(slots, "SlideFormat", QString::number(edit.Code - lcLandscape));
        break;
    }
    default:
        break;
    }
}
