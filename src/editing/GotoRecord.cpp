/*
 * Decides what the go-to dialog's number fields allow and carries out the jump, working on plain
 * texts and flags instead of widgets. ApplyGotoExclusion reacts to each changed field and
 * PrepareGotoPage to each change of page, both editing the same TGotoFields under limits taken
 * from the tables. ExecuteGoto reads the limits afresh, checks the inputs and only then moves the
 * visible tables; its result carries the message, the field to focus and whether the checks were
 * passed. PostPendingEdits belongs before all this, as it settles open edits.
 */
#include "editing/GotoRecord.h"

#include "app/MessageDlg.h"
#include "model/ShowTables.h"

#include <QVariantList>
#include <algorithm>
#include <iterator>

namespace GotoTexts {
// These constants are visible to other sources only because the header declares them extern; a
// namespace-level const is otherwise local to its file. They are built at program start, so other
// static initialisers must not rely on them.
const QString InvalidMagNo = QString::fromUtf8("Ungültige Magazin-Nummer!");
const QString BothEmpty = QString::fromUtf8("Es dürfen nicht beide Felder leer sein!");
const QString InvalidMagNoArch = QString::fromUtf8("Ungültige Archiv-Nummer!");
const QString NoMagazineWithMagNoArch = QString::fromUtf8("Es gibt kein Magazin mit dieser Archiv-Nummer!");
const QString NeitherEmpty = QString::fromUtf8("Keines der beiden Felder darf leer sein!");
const QString InvalidSlideNo = QString::fromUtf8("Ungültige Dia-Nummer!");
const QString InvalidProgNo = QString::fromUtf8("Ungültige Programm-Nummer!");
const QString NoStepWithSlide =
    QString::fromUtf8("Es gibt keinen Programm-Schritt mit dieser Magazin- und Dia-Nummer!");
const QString AllEmpty = QString::fromUtf8("Es dürfen nicht alle Felder leer sein!");
const QString InvalidSlideNoAbs = QString::fromUtf8("Ungültige absolute Dia-Nummer!");
const QString NoStepWithSlideNoAbs =
    QString::fromUtf8("Es gibt keinen Programm-Schritt mit dieser absoluten Dia-Nummer!");
} // namespace GotoTexts

namespace {

// The highest archive number the go-to takes.
constexpr int GotoMaxMagNoArch = 1000;

// A field's number; texts that are no number (too long for an int) count as 0, which every
// range refuses.
int Number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// Both ends count as inside. With `high` 0, as for an empty or closed table, a range starting at 1
// refuses every number.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

} // namespace

TGotoPage GotoPageOf(TGotoField field)
{
    // Relies on the order of TGotoField: fields of one page must stay together and in page order.
    // gfNone is -1 and therefore gives gpMagazine.
    if (field <= gfMagazineMagNoArch)
        return gpMagazine;
    return field <= gfSlideSlideNo ? gpSlide : gpTimeline;
}

TGotoLimits TGotoLimits::Of(TShowTables& tables)
{
    TGotoLimits l;
    // A closed table counts as 0 records, so later range checks refuse every number instead of
    // reading from it.
    l.MagazineCount = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    l.LowestMagNoArch = tables.GetLowestMagNoArch();
    l.HighestMagNoArch = tables.GetHighestMagNoArch();
    l.StepCount = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    l.LowestSlideNoAbs = tables.LowestSlideNoAbs();
    l.HighestSlideNoAbs = tables.HighestSlideNoAbs();
    l.Mix = tables.MagTypeMix;
    return l;
}

void ApplyGotoExclusion(TGotoFields& f, TGotoField changed, const TGotoLimits& limits)
{
    // `changed` must be one of the eight fields: its text is read before the switch, and gfNone
    // would index outside the array.
    const bool filled = !f.Empty(changed);
    const bool absolute = limits.AbsoluteNumbers();
    switch (changed) {
    case gfMagazineMagNo:
        if (filled)
            f.Clear(gfMagazineMagNoArch, false);
        else
            f.Enabled[gfMagazineMagNoArch] = limits.HasArchiveNumbers();
        break;
    case gfMagazineMagNoArch:
        if (filled)
            f.Clear(gfMagazineMagNo, false);
        else
            f.Enabled[gfMagazineMagNo] = true;
        break;
    case gfTimelineProgNo:
        if (filled) {
            for (TGotoField other : {gfTimelineMagNo, gfTimelineSlideNo, gfTimelineSlideNoAbs})
                f.Clear(other, false);
        } else {
            f.Enabled[gfTimelineMagNo] = f.Enabled[gfTimelineSlideNo] = true;
            f.Enabled[gfTimelineSlideNoAbs] = absolute;
        }
        break;
    case gfTimelineMagNo:
    case gfTimelineSlideNo:
        // Magazine and slot number form one way of addressing together, so filling either shuts
        // out the other two ways but leaves its partner alone.
        if (filled) {
            f.Clear(gfTimelineProgNo, false);
            f.Clear(gfTimelineSlideNoAbs, false);
        } else if (f.Empty(gfTimelineMagNo) && f.Empty(gfTimelineSlideNo)) {
            // Given back only when both are empty. With magazine 3 and slot 12 typed, deleting the
            // 12 changes nothing yet, because the 3 still holds the other fields off.
            f.Enabled[gfTimelineProgNo] = true;
            f.Enabled[gfTimelineSlideNoAbs] = absolute;
        }
        break;
    case gfTimelineSlideNoAbs:
        if (filled) {
            for (TGotoField other : {gfTimelineProgNo, gfTimelineMagNo, gfTimelineSlideNo})
                f.Clear(other, false);
        } else {
            f.Enabled[gfTimelineProgNo] = f.Enabled[gfTimelineMagNo] = f.Enabled[gfTimelineSlideNo] = true;
        }
        break;
    // The slide page's two fields end here: both are needed at once, so neither excludes the
    // other.
    default:
        break;
    }
}

int GotoSlotLimit(TShowTables& tables, const QString& magNoText, int magazineCount)
{
    const int magNo = Number(magNoText);
    // The slot count is asked only for a magazine in range; an empty text counts as 0 and so gets
    // 100.
    return InRange(magNo, 1, magazineCount) ? tables.GetSlideCount(magNo) : 100;
}

TGotoField PrepareGotoPage(TGotoFields& f, TGotoPage page, const TGotoLimits& limits)
{
    switch (page) {
    case gpMagazine:
        f.Enabled[gfMagazineMagNoArch] = limits.HasArchiveNumbers() && f.Empty(gfMagazineMagNo);
        if (f.On(gfMagazineMagNo))
            return gfMagazineMagNo;
        // The magazine number is off when an archive number was typed earlier, so the focus
        // returns to the field in use.
        return f.On(gfMagazineMagNoArch) ? gfMagazineMagNoArch : gfNone;
    case gpSlide:
        return gfSlideMagNo;
    case gpTimeline:
        // Emptied unless the mix is 10 ("Nur Rollei-Koppelmagazine"); emptying it gives the
        // other fields back, as its change does.
        if (limits.Mix != 10 && !f.Empty(gfTimelineSlideNoAbs)) {
            // The text has to be cleared before the call, since the exclusion looks at it to
            // decide between blocking and giving back.
            f.Text[gfTimelineSlideNoAbs].clear();
            ApplyGotoExclusion(f, gfTimelineSlideNoAbs, limits);
        }
        // Set separately because the exclusion never touches the enabled state of the changed
        // field itself.
        f.Enabled[gfTimelineSlideNoAbs] = limits.AbsoluteNumbers() && f.Empty(gfTimelineProgNo) &&
                                          f.Empty(gfTimelineMagNo) && f.Empty(gfTimelineSlideNo);
        if (f.On(gfTimelineProgNo))
            return gfTimelineProgNo;
        // Both are required, as one number alone does not name a slot.
        if (f.On(gfTimelineMagNo) && f.On(gfTimelineSlideNo))
            return gfTimelineMagNo;
        return f.On(gfTimelineSlideNoAbs) ? gfTimelineSlideNoAbs : gfNone;
    }
    return gfNone;
}

namespace {

// A refusal never has Passed set. Reached sets it even with an error text, which is how a valid
// number without a record is reported.
TGotoResult Refused(const QString& error, TGotoField focus) { return {error, focus, false}; }
TGotoResult Reached(TGotoField focus, const QString& error = QString()) { return {error, focus, true}; }

// The slide and timeline editors follow a magazine the magazine editor went to.
void FollowMagazine(TShowTables& t, int magNo, bool timeline)
{
    // Moves only the followers; the caller has already placed the magazine table. `timeline` is
    // false for a show without steps, and then the timeline table is not searched.
    t.GotoFirstSlideOfMagazine(magNo);
    if (timeline)
        t.TableTimeline.Locate(QStringLiteral("MagNo"), magNo);
}

// The checks a slot's magazine and slot numbers pass on the slide and timeline pages.
TGotoResult CheckSlot(TShowTables& t, int magNo, int slideNo, int magazineCount, TGotoField magField,
                      TGotoField slotField)
{
    // The magazine is checked first because the slot's upper limit is asked of that magazine.
    if (!InRange(magNo, 1, magazineCount))
        return Refused(GotoTexts::InvalidMagNo, magField);
    if (!InRange(slideNo, 1, t.GetSlideCount(magNo)))
        return Refused(GotoTexts::InvalidSlideNo, slotField);
    return Reached(magField);
}

} // namespace

TGotoResult ExecuteGoto(TShowTables& t, TGotoPage page, const TGotoFields& f)
{
    const TGotoLimits limits = TGotoLimits::Of(t);
    const bool timeline = limits.StepCount > 0;
    switch (page) {
    case gpMagazine: {
        // A magazine number takes precedence; the archive number is looked at only when this field
        // is empty.
        if (!f.Empty(gfMagazineMagNo)) {
            const int magNo = Number(f[gfMagazineMagNo]);
            if (!InRange(magNo, 1, limits.MagazineCount))
                return Refused(GotoTexts::InvalidMagNo, gfMagazineMagNo);
            t.GotoMagazine(magNo, true, false);
            FollowMagazine(t, magNo, timeline);
            return Reached(gfMagazineMagNo);
        }
        // The focus goes to the magazine field only if it is enabled, as a disabled one could not
        // take it.
        if (f.Empty(gfMagazineMagNoArch))
            return Refused(GotoTexts::BothEmpty, f.On(gfMagazineMagNo) ? gfMagazineMagNo : gfMagazineMagNoArch);
        const int arch = Number(f[gfMagazineMagNoArch]);
        if (!InRange(arch, 1, GotoMaxMagNoArch))
            return Refused(GotoTexts::InvalidMagNoArch, gfMagazineMagNoArch);
        // Returns before FollowMagazine, so the slide and timeline editors stay put when no
        // magazine has the number.
        if (!t.TableMagazine.Locate(QStringLiteral("MagNoArch"), arch))
            return Reached(gfMagazineMagNoArch, GotoTexts::NoMagazineWithMagNoArch);
        // The input was an archive number, but the followers need the magazine number, so it is
        // read after the search has found the record.
        FollowMagazine(t, t.GetCurrentMagNo(true), timeline);
        return Reached(gfMagazineMagNoArch);
    }
    case gpSlide: {
        if (f.Empty(gfSlideMagNo) || f.Empty(gfSlideSlideNo))
            return Refused(GotoTexts::NeitherEmpty, gfSlideMagNo);
        const int magNo = Number(f[gfSlideMagNo]), slideNo = Number(f[gfSlideSlideNo]);
        TGotoResult r = CheckSlot(t, magNo, slideNo, limits.MagazineCount, gfSlideMagNo, gfSlideSlideNo);
        if (!r.Passed)
            return r;
        t.GotoMagazine(magNo, true, false);
        t.GotoSlide(true, false, TSlidePos(magNo, slideNo));
        // The outcome is not looked at: a slot that no step shows is no error on this page, unlike
        // on the timeline page.
        if (timeline)
            t.TableTimeline.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{magNo, slideNo});
        return r;
    }
    case gpTimeline: {
        if (!f.Empty(gfTimelineProgNo)) {
            const int progNo = Number(f[gfTimelineProgNo]);
            if (!InRange(progNo, 1, limits.StepCount))
                return Refused(GotoTexts::InvalidProgNo, gfTimelineProgNo);
            t.GotoProgStep(progNo, true, false);
            return Reached(gfTimelineProgNo);
        }
        // A lone magazine or slot number does not enter here. It falls through to the AllEmpty
        // refusal, with the focus on gfTimelineMagNo once the exclusion has disabled the other two
        // ways.
        if (!f.Empty(gfTimelineMagNo) && !f.Empty(gfTimelineSlideNo)) {
            const int magNo = Number(f[gfTimelineMagNo]), slideNo = Number(f[gfTimelineSlideNo]);
            TGotoResult r =
                CheckSlot(t, magNo, slideNo, limits.MagazineCount, gfTimelineMagNo, gfTimelineSlideNo);
            // Searched only after a passed check. A miss adds the message but leaves Passed set.
            if (r.Passed && !t.TableTimeline.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{magNo, slideNo}))
                r.Error = GotoTexts::NoStepWithSlide;
            return r;
        }
        if (f.Empty(gfTimelineSlideNoAbs)) {
            const TGotoField focus = f.On(gfTimelineSlideNoAbs) ? gfTimelineSlideNoAbs
                                     : f.On(gfTimelineProgNo)   ? gfTimelineProgNo
                                                                : gfTimelineMagNo;
            return Refused(GotoTexts::AllEmpty, focus);
        }
        const int abs = Number(f[gfTimelineSlideNoAbs]);
        // The lower end is 1, not LowestSlideNoAbs: if the numbers run from 81 to 160, 200 is
        // refused as invalid, while 5 passes and is then reported as not found.
        if (!InRange(abs, 1, limits.HighestSlideNoAbs))
            return Refused(GotoTexts::InvalidSlideNoAbs, gfTimelineSlideNoAbs);
        if (!t.TableTimeline.Locate(QStringLiteral("SlideNoAbs"), abs))
            return Reached(gfTimelineSlideNoAbs, GotoTexts::NoStepWithSlideNoAbs);
        return Reached(gfTimelineSlideNoAbs);
    }
    }
    return {};
}

bool PostPendingEdits(TShowTables& tables)
{
    TSQLMemTable* const visible[] = {&tables.TableMagazine, &tables.TableSlide, &tables.TableTimeline};
    // Only dsEdit is posted. Each table has its own try, so a refused post does not keep the next
    // table from posting.
    for (TSQLMemTable* t : visible)
        if (t->State() == dsEdit) {
            try {
                t->Post();
            } catch (const EDatabaseError& e) {
                MessageDlgEx(e.Message, mtError, mbOK);
            }
        }
    // The states are read again after the posts, so the answer reflects what actually happened and
    // not whether a message appeared.
    return std::all_of(std::begin(visible), std::end(visible),
                       [](const TSQLMemTable* t) { return t->State() == dsBrowse; });
}
