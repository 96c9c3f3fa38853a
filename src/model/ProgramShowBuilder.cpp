/*
 * Builds timeline steps and magazines from program lines, working directly on the hidden timeline
 * table. The first pass appends provisional rows and gathers three counters, from which the
 * offered magazine types and the number of magazines follow. The second pass finds each row again
 * by its step number and overwrites it with final values. It carries a running magazine number
 * from step to step, so BeginPlacing must come first and the steps must follow in order. An
 * exchange file can skip the provisional rows and append finished steps instead.
 */
#include "model/ProgramShowBuilder.h"

#include "app/Numbers.h"
#include "model/CodeTables.h"
#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"
#include "model/ShowNumbering.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"

#include <algorithm>
#include <climits>

using RuleHelpers::F;

// ---- the magazine types ----

TMagTypeOffer OfferedMagTypes(int nullRowCount, int largestSlideNo, int largestFirstMagazineSlideNo)
{
    struct Row {
        int upTo; // largest slide number up to this (the last row: any)
        TMagTypeOffer offer;
    };
    static const Row oneMagazine[] = {
        {36, {{0, 1, 2, 3, 4, 5, 6, 7}, 0}}, {40, {{1, 2, 3, 4, 5, 6, 7}, 5}}, {50, {{1, 2, 3, 4, 6, 7}, 1}},
        {60, {{2, 3, 4, 6, 7}, 3}},          {80, {{2, 4, 6, 7}, 4}},          {100, {{2, 6, 7}, 6}},
        {INT_MAX, {{2, 7}, 2}},
    };
    static const Row severalMagazines[] = {
        {36, {{0, 1, 3, 4, 5, 6}, 0}}, {40, {{1, 3, 4, 5, 6}, 5}}, {50, {{1, 3, 4, 6}, 1}},
        {60, {{3, 4, 6}, 3}},          {80, {{4, 6}, 4}},          {INT_MAX, {{6}, 6}},
    };
    // Any count other than 1, including 0, uses the table for several magazines, so the counters
    // should be read after CloseProgram has settled them.
    const bool one = nullRowCount == 1;
    const int largest = one ? largestSlideNo : largestFirstMagazineSlideNo;
    // Takes the first row whose limit holds the number: a single magazine with largest slide 45
    // passes 36 and 40, stops at 50 and is proposed type 1.
    const auto pick = [largest](const auto& rows) {
        for (const Row& r : rows)
            if (largest <= r.upTo)
                return r.offer;
        return rows[std::size(rows) - 1].offer;
    };
    return one ? pick(oneMagazine) : pick(severalMagazines);
}

int SlotUnitOfMagType(TMagType type) { return GetSlideCountOfMagType(type) > 50 ? 100 : 50; }

// ---- the builder ----

TProgramShowBuilder::TProgramShowBuilder(TShowTables& tables)
    : Tables(tables), CutDissolve(RoundToInt(tables.Settings.MinDissolve * 10))
{
}

int TProgramShowBuilder::StepCount() const
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    return t.Active() ? t.RecordCount() : 0;
}

namespace {

// The table must be in insert or edit state, which the callers bring about with Append or Edit
// before they write and end with Post.
void SetField(TSQLMemTable& t, const QString& name, const QVariant& value) { t.FieldByName(name).SetValue(value); }

// The values a program line does not carry, from the step defaults of the settings: a null row's,
// and a step's until the second pass places it.
void WriteDefaultValues(TSQLMemTable& t, const TDefaultValues& d)
{
    SetField(t, F("SlideFormat"), QString::number(d.SlideFormat));
    SetField(t, F("Brightness"), d.Brightness);
    SetField(t, F("MechFunction"), QString::number(d.MechFunction));
    SetField(t, F("LightFunction"), QString::number(d.LightFunction));
    SetField(t, F("Cut"), d.Cut);
    SetField(t, F("Dissolve"), d.Dissolve);
    SetField(t, F("Pause"), d.Pause);
    // A pausing step has no standing time, so the default timer is dropped when the default is to
    // pause.
    SetField(t, F("Timer"), d.Pause ? 0.0 : d.Timer);
    SetField(t, F("SpecialTimer"), d.SpecialTimer);
    SetField(t, F("Counter"), d.Counter);
}

// No audio function on either track, at full volume.
void WriteNoAudioFunction(TSQLMemTable& t)
{
    for (int track : {0, 1}) {
        SetField(t, TShowTables::AudioFieldName(F("AudioFunction"), track), QStringLiteral("0"));
        SetField(t, TShowTables::AudioFieldName(F("AudioDissolve"), track), 0.0);
        SetField(t, TShowTables::AudioFieldName(F("AudioVolume"), track), 100);
    }
}

} // namespace

// Magazine 1 and slot 1 or 0 are mere placeholders until WriteStep sets the real place. The
// cleared audio positions and the looping flag are not touched by WriteStep, so what is written
// here stays.
void TProgramShowBuilder::AppendRow(int progNo, int slideNoAbs)
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    t.Append();
    SetField(t, F("ProgNo"), progNo);
    SetField(t, F("PositionMarker"), false);
    SetField(t, F("MagNo"), 1);
    SetField(t, F("SlideNo"), slideNoAbs > 0 ? 1 : 0);
    SetField(t, F("SlideNoAbs"), slideNoAbs);
    WriteDefaultValues(t, Tables.Settings);
    WriteNoAudioFunction(t);
    for (int track : {0, 1}) {
        for (const char* cleared : {"AudioStartPos", "AudioStopPos", "AudioTrackLength", "AudioTrackLevel", "AudioSyncPoint"})
            SetField(t, TShowTables::AudioFieldName(F(cleared), track), QVariant());
        SetField(t, TShowTables::AudioFieldName(F("AudioLooping"), track), false);
    }
    t.Post();
}

void TProgramShowBuilder::DeleteLastRow()
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    // AddLine asks for three deletions even when fewer rows exist.
    if (t.RecordCount() == 0)
        return;
    t.Last();
    t.Delete();
}

bool TProgramShowBuilder::AddLine(int progNo, int slideNoAbs)
{
    if (slideNoAbs == 0) {
        ++NullRowCount;
        // Four steps with slide 0 before this line: the end markers behind the show's null row.
        bool endOfProgram = progNo > 1;
        for (int back = 1; back <= 4 && endOfProgram; ++back)
            endOfProgram = progNo - back < 1 || progNo - back > StepCount() || Tables.GetSlideNoAbs(progNo - back) == 0;
        if (endOfProgram) {
            NullRowCount = std::max(NullRowCount - 4, 0);
            for (int i = 0; i < 3; ++i)
                DeleteLastRow();
            return false;
        }
    }
    LargestSlideNo = std::max(LargestSlideNo, slideNoAbs);
    // A null line has already raised NullRowCount above, so slides behind the first null row no
    // longer count towards the first magazine.
    if (slideNoAbs <= 100 && slideNoAbs > LargestFirstMagazineSlideNo && NullRowCount == 0)
        LargestFirstMagazineSlideNo = slideNoAbs;
    AppendRow(progNo, slideNoAbs);
    return true;
}

void TProgramShowBuilder::CloseProgram()
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    // End markers cut short at the end of the program memory leave a run of null rows: one
    // closes the show, the others would count as magazines.
    while (t.RecordCount() >= 2 && Tables.GetSlideNoAbs(t.RecordCount()) == 0 &&
           Tables.GetSlideNoAbs(t.RecordCount() - 1) == 0) {
        DeleteLastRow();
        NullRowCount = std::max(NullRowCount - 1, 0);
    }
    const int count = t.RecordCount();
    // A program without steps stays empty and gets no closing row.
    if (count > 0 && Tables.GetSlideNoAbs(count) > 0) {
        AppendRow(count + 1, 0);
        ++NullRowCount;
    }
}

int TProgramShowBuilder::MagazineCount(TMagType type) const
{
    // Coupled numbering runs on across magazines, so the largest number decides: with unit 100,
    // slide 100 needs one magazine, 101 needs two and 240 needs three.
    if (IsCoupledMagType(type))
        return LargestSlideNo > 0 ? (LargestSlideNo - 1) / SlotUnitOfMagType(type) + 1 : 0;
    return NullRowCount;
}

void TProgramShowBuilder::CreateMagazines(TTableRules& rules, TMagType type)
{
    const int count = MagazineCount(type);
    TInnerOperation inner(rules);
    for (int m = 0; m < count; ++m) {
        rules.InsertMode = false;
        // Read anew in each round, so every magazine goes behind the one just added. A refused
        // magazine ends the loop, and the show then has fewer than the program needs.
        rules.InsertMagNo = Tables.TableMagazineHidden.RecordCount() + 1;
        if (!rules.AddMagazine(type, true, false))
            break;
    }
}

void TProgramShowBuilder::BeginPlacing(TMagType type)
{
    type_ = type;
    unit_ = SlotUnitOfMagType(type);
    magazine_ = 1;
}

TProgramShowBuilder::TPlace TProgramShowBuilder::PlaceOfSlide(int slideNoAbs)
{
    // Coupled types derive the magazine from the number itself; for the others it stays where the
    // null rows placed so far have moved it.
    if (IsCoupledMagType(type_))
        magazine_ = (slideNoAbs - 1) / unit_ + 1;
    // The last slot of a unit leaves remainder 0 and is mapped back to the unit: with unit 100,
    // slide 200 is slot 100 of magazine 2, and slide 240 is slot 40 of magazine 3.
    const int slot = slideNoAbs % unit_;
    return {magazine_, slot == 0 ? unit_ : slot};
}

void TProgramShowBuilder::PlaceStep(int k, const TProgramStepValues& line)
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    // By its number: lookups between the calls may move the cursor.
    if (!t.Locate(F("ProgNo"), k))
        return;
    // The last step is made a null row whatever its line says, so that the final magazine is
    // closed. AppendStep does not do this, as it cannot tell which step will be last.
    const int slide = k < StepCount() ? line.SlideNoAbs : 0;
    t.Edit();
    WriteStep(slide, line);
    t.Post();
}

void TProgramShowBuilder::AppendStep(int progNo, const TProgramStepValues& line)
{
    AppendRow(progNo, line.SlideNoAbs);
    TSQLMemTable& t = Tables.TableTimelineHidden;
    if (!t.Locate(F("ProgNo"), progNo))
        return;
    t.Edit();
    WriteStep(line.SlideNoAbs, line);
    t.Post();
}

void TProgramShowBuilder::WriteStep(int slide, const TProgramStepValues& line)
{
    const TDefaultValues& d = Tables.Settings;
    TSQLMemTable& t = Tables.TableTimelineHidden;
    const auto set = [&t](const QString& name, const QVariant& v) { SetField(t, name, v); };
    set(F("SlideNoAbs"), slide);
    if (slide > 0) {
        const TPlace place = PlaceOfSlide(slide);
        TLightFunction light = 0;
        TMechFunction mech = 0;
        int specialTimer = 0, counter = 0;
        Tables.DecodeSpecialFunction(line.SpecialFunctionCode, light, mech, specialTimer, counter);
        set(F("MagNo"), place.MagNo);
        set(F("SlideNo"), place.SlideNo);
        set(F("SlideFormat"), QString::number(line.SlideFormat));
        set(F("Brightness"), d.Brightness);
        set(F("MechFunction"), QString::number(mech));
        set(F("LightFunction"), QString::number(light));
        set(F("Cut"), line.Dissolve == CutDissolve);
        // Divided, not multiplied by 0.1: 24 tenths become exactly the 2.4 typed into a dialog.
        set(F("Dissolve"), line.Dissolve / 10.0);
        set(F("Pause"), line.Timer == 0);
        set(F("Timer"), line.Timer / GetTimerFactor());
        // The row already holds the step defaults from AppendRow, so skipping the write is what
        // keeps them.
        if (specialTimer > 0 || !ZeroParametersKeepDefaults)
            set(F("SpecialTimer"), specialTimer);
        if (counter > 0 || !ZeroParametersKeepDefaults)
            set(F("Counter"), counter);
        if (!line.SlideComment.isEmpty())
            set(F("SlideComment"), line.SlideComment);
    } else {
        set(F("MagNo"), magazine_);
        // Moved on only after the null row has taken the number of the magazine it closes; slides
        // that follow belong to the next one. For coupled types the next slide sets the counter
        // afresh.
        ++magazine_;
        set(F("SlideNo"), 0);
        WriteDefaultValues(t, d);
    }
    // Applies to slides and null rows alike, as a program line carries no audio.
    WriteNoAudioFunction(t);
}
