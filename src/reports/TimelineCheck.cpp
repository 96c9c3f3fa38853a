// The timeline check: its rule groups, the report, the finishing with null rows and the way
// back.

#include "reports/TimelineCheck.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "model/MissingSlot.h"
#include "model/ProjectorLimits.h"

#include <QImage>
#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace {

// Plain byte-to-character conversion, enough for the ASCII field names it is given here. Message
// texts hold umlauts and must go through T, which decodes UTF-8; through F they would come out
// garbled.
QString F(const char* name) { return QString::fromLatin1(name); }
QString T(const char* utf8) { return QString::fromUtf8(utf8); }
QString N(int n) { return QString::number(n); }

QString StepAt(int p) { return T("Programm-Nr. ") + N(p) + T(": "); }

// A value outside the projector type's limits, named as the transfer names it when it refuses.
QString OutsideLimitsText(const TLimitViolation& v)
{
    // The parts arrive as finished text, so nothing is formatted here. The closing line break is
    // needed because Add puts none after a finding.
    return v.Field + T(" ") + v.Value + T(": Der gewählte Projektor-Typ erlaubt ") + v.Allowed + T("!\n");
}

// Shared end of the two coupled-magazine messages in group 4; the sentence before it has to run on
// grammatically into this one.
const char* const ProperDistance =
    "in der Timeline um höchstens +-1 unterscheiden! Bitte die rot markierten Zellen beachten!\n";

} // namespace

TTimelineCheck::TTimelineCheck(TShowTables& tables, TUndoList& undo, TDocumentState& state)
    : Tables(tables), Undo(undo), State(state)
{
}

void TCheckView::Notice(int kind, int, const QString& text)
{
    // This default shows a message box and ignores the middle argument. Kind 2 gives the warning
    // icon and every other kind the information icon.
    MessageDlgEx(text, kind == 2 ? mtWarning : mtInformation, mbOK);
}

QString TTimelineCheck::TimeText(double time) { return TimeText(time, 0); }

// Rounds to the requested number of decimals in whole integers, so no floating-point remainder can
// show. 3600 ms with no decimals: unit 1000, (3600 + 500) / 1000 = 4, shown as 00:00:04. With one
// decimal: unit 100, (3600 + 50) / 100 = 36, which splits into 3 seconds and 6 tenths, 00:00:03,6.
QString TTimelineCheck::TimeText(double time, int decimals)
{
    // The upper bound matters for the division below: at four decimals scale would be 10000 and
    // unit 1000 / 10000 = 0. Three decimals give unit 1, the milliseconds themselves.
    decimals = std::clamp(decimals, 0, 3);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const qint64 unit = 1000 / scale;
    qint64 units = (TimeToMilliseconds(time) + unit / 2) / unit;
    // Negative times are shown as zero, so the fields below never carry a minus sign.
    if (units < 0)
        units = 0;
    const qint64 seconds = units / scale;
    // The width of 2 is a minimum, not a limit: from 100 hours on the first field simply grows.
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (decimals > 0)
        text += u',' + QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    return text;
}

std::pair<QString, QString> TTimelineCheck::TimeTexts(double first, double second)
{
    // Both texts start without decimals, the usual form in the messages, and get finer only when
    // that would hide a difference.
    std::pair<QString, QString> texts{TimeText(first), TimeText(second)};
    // Equal times read alike; two that differ are told apart by their tenths (or finer).
    if (TimeToMilliseconds(first) == TimeToMilliseconds(second))
        return texts;
    // Both texts get the same number of decimals. 61400 ms and 61300 ms both read 00:01:01 at
    // first; the first pass gives 00:01:01,4 and 00:01:01,3 and the loop ends. Three decimals are
    // the last resort, since the times are compared in milliseconds.
    for (int decimals = 1; decimals <= 3 && texts.first == texts.second; ++decimals)
        texts = {TimeText(first, decimals), TimeText(second, decimals)};
    return texts;
}

int TTimelineCheck::StepCount()
{
    // A closed table counts as empty, so the loops from 1 to StepCount() simply do not run. After
    // the finishing the null rows are included in this count.
    return Tables.TableTimelineHidden.Active() ? Tables.TableTimelineHidden.RecordCount() : 0;
}

int TTimelineCheck::MagazineCount()
{
    return Tables.TableMagazineHidden.Active() ? Tables.TableMagazineHidden.RecordCount() : 0;
}

// ==== report lists ===========================================================================

void TTimelineCheck::Add(bool error, const QString& location, const QString& text, int progNo,
                         int magNo)
{
    // Errors and warnings have separate counters and separate texts, so the same "# 1" can appear
    // in both lists. The references let the rest of the method serve either.
    qint32& count = error ? TimelineCheckErrorCount : TimelineCheckWarningCount;
    QString& list = error ? TimelineCheckErrors : TimelineCheckWarnings;
    ++count;
    const QString line = T("# ") + N(count) + T(": ") + location + text;
    // No line break is added here: the text passed in must end with one, or the next finding
    // continues on the same line.
    list += line;
    // The program and magazine numbers are kept with the exact report line, so that a line can be
    // matched to its place in the show. Callers pass 0 for a number that does not apply.
    Findings.push_back({error, count, progNo, magNo, line});
}

void TTimelineCheck::AddError(const QString& location, const QString& text, int progNo, int magNo)
{
    Add(true, location, text, progNo, magNo);
}

void TTimelineCheck::AddWarning(const QString& location, const QString& text, int progNo,
                                int magNo)
{
    Add(false, location, text, progNo, magNo);
}

void TTimelineCheck::RememberWarnings()
{
    // Only the number of findings is kept, not a copy of them: Add appends at the end, so cutting
    // the list back to this size removes what came later.
    saved_ = TSavedWarnings{TimelineCheckWarningCount, TimelineCheckWarnings, Findings.size()};
}

void TTimelineCheck::RestoreWarnings()
{
    // Without a remembered state nothing is touched, and the reset at the end makes a remembered
    // state good for one restore.
    if (!saved_)
        return;
    TimelineCheckWarningCount = saved_->Count;
    TimelineCheckWarnings = saved_->Text;
    // Shrinks only. A list that has become shorter than the remembered size is not padded with
    // empty findings.
    if (Findings.size() > saved_->Findings)
        Findings.resize(saved_->Findings);
    saved_.reset();
}

QString TTimelineCheck::WarningPreamble(int count)
{
    // The opening words and the last line of this text are also searched for in
    // TimelineCheckExecute, which replaces the preamble after the finishing. Changing either
    // wording here requires the same change there, otherwise the report would carry two preambles.
    return T("Bei der Überprüfung der Timeline wurde(n) ") + N(count) +
           T(" Warnung(en) festgestellt!\n\n"
             "Warnungen sollten ernstgenommen und beseitigt werden, trotzdem kann der "
             "Timeline-Check fortgeführt werden!\n"
             "Sie können die Korrekturen vornehmen und den Timeline-Check wiederholen, während "
             "dieses Fenster geöffnet bleibt, oder die grafische Darstellung der Timeline öffnen "
             "und die Korrekturen dort vornehmen!\n"
             "Klicken Sie mit der linken Maustaste auf die gewünschte Zeile (die mit einem #), und "
             "Sie werden zur Stelle mit der Warnung geführt.\n\n"
             "Folgende Warnungen wurden festgestellt:\n\n");
}

// ==== the action =============================================================================

void TTimelineCheck::TimelineCheckExecute()
{
    // The undo step is opened before the first change and spans both directions of this action:
    // checking and taking the check back. Every way out below must end it, through close or
    // through CloseWithoutFinishing.
    TUndoStep step(Undo, State, TUndoInfo::WholeShow(ueTimeline));
    auto close = [this, &step] {
        step.Commit();
        View->UpdateActionStates(true);
    };
    // The action is a toggle. On a checked timeline it removes the null rows and the check mark
    // and runs no rule.
    if (State.TimelineCheckDone()) {
        UncheckTimeline();
        close();
        return;
    }

    // Held in an optional so that it can be ended before the method returns: on errors right after
    // the report, otherwise once the finishing has written its rows. Until then no field rule
    // reacts to the writes.
    std::optional<TTableHandlerBracket> bracket;
    bracket.emplace(Tables, nullptr, true);
    View->UpdateActionStates(true);
    // Taken before the check moves the table cursors; the finishing needs it to bring the user
    // back to the same step, which may have a higher number by then.
    const int former = Tables.GetCurrentProgNo(true);
    View->ClearSelections();
    // The magazine mix is brought up to date first, because the rule groups, the audio checks and
    // the null rows all decide by Tables.MagTypeMix.
    Tables.CalcMagTypeMix();
    View->CloseReport();
    TimelineCheckErrorCount = TimelineCheckWarningCount = 0;
    TimelineCheckErrors.clear();
    TimelineCheckWarnings.clear();
    Findings.clear();
    changedByCheck_ = false;
    // While this is set, BeforeOwnChange only notes that something changed and does not look for
    // an undo step of its own: the whole-show step opened above already covers the rows.
    insideCheck_ = true;
    RunRuleGroups();
    insideCheck_ = false;

    // Errors alone decide; a timeline with warnings still counts as checked and goes on to the
    // finishing.
    State.SetTimelineCheckDone(TimelineCheckErrorCount == 0);
    // The counter is tested and not the text: the rule groups write their ">>" headers into the
    // list even when they find nothing, so the text is not empty after a faultless run.
    if (TimelineCheckErrorCount > 0) {
        TimelineCheckErrors =
            T("Bei der Überprüfung der Timeline wurde(n) ") + N(TimelineCheckErrorCount) +
            T(" Fehler festgestellt!\n\n"
              "Fehler müssen korrigiert werden, bevor der Timeline-Check erfolgreich absolviert "
              "werden kann!\n"
              "Sie können die Korrekturen vornehmen und den Timeline-Check wiederholen, während "
              "dieses Fenster geöffnet bleibt.\n"
              "Klicken Sie mit der linken Maustaste auf die gewünschte Zeile (die mit einem #), "
              "und Sie werden zur Stelle mit dem Fehler geführt.\n\n"
              "Folgende Fehler wurden festgestellt:\n\n") +
            TimelineCheckErrors;
        View->ShowReport(1,
                         T("Die Timeline ist nicht in Ordnung! (") +
                             N(TimelineCheckErrorCount) + T(" Fehler)"),
                         TimelineCheckErrors);
    } else if (TimelineCheckWarningCount > 0) {
        // The count in this preamble is that of the rule groups. The finishing may still add
        // sync-point warnings, so the preamble is exchanged further down.
        TimelineCheckWarnings = WarningPreamble(TimelineCheckWarningCount) + TimelineCheckWarnings;
        View->ShowReport(0,
                         T("Die Timeline ist nicht in Ordnung! (") +
                             N(TimelineCheckWarningCount) + T(" Warnung(en))"),
                         TimelineCheckWarnings);
    }

    // With errors the timeline is left without null rows, and the finishing options are not asked
    // for.
    if (TimelineCheckErrorCount > 0) {
        bracket.reset();
        View->UpdateActionStates(true);
        CloseWithoutFinishing(step);
        return;
    }

    formerProgNo_ = former;
    // False means that the finishing options were not confirmed, which is asked before anything is
    // rewritten. The timeline then counts as unchecked again, and the findings are dropped
    // together with their counters.
    const bool finished = FinishTimeline();
    bracket.reset();
    if (!finished) {
        TimelineCheckErrorCount = TimelineCheckWarningCount = 0;
        TimelineCheckErrors.clear();
        TimelineCheckWarnings.clear();
        Findings.clear();
        State.SetTimelineCheckDone(false);
        CloseWithoutFinishing(step);
        return;
    }
    View->UpdateGridFooters(4, false);
    View->UpdateActionStates(true);

    // The finishing adds warnings at most, so the error count is still 0 at this point and the
    // check mark set earlier is confirmed.
    State.SetTimelineCheckDone(TimelineCheckErrorCount == 0);
    const bool warnings = TimelineCheckWarningCount > 0;
    if (warnings) {
        // The sync-point findings of the finishing come after the first preamble: its count
        // is brought up to date rather than left at the count before them.
        const QString end = T("Folgende Warnungen wurden festgestellt:\n\n");
        // Cuts the old preamble off, up to and including its last line, before the new one is put
        // in front. If the rule groups had no warning there is no preamble yet: the text then
        // starts with a ">>" header, the condition fails and nothing is cut.
        if (TimelineCheckWarnings.startsWith(T("Bei der Überprüfung der Timeline")) &&
            TimelineCheckWarnings.contains(end))
            TimelineCheckWarnings.remove(0, TimelineCheckWarnings.indexOf(end) + end.size());
        TimelineCheckWarnings = WarningPreamble(TimelineCheckWarningCount) + TimelineCheckWarnings;
        View->ShowReport(0,
                         T("Die Timeline ist nicht in Ordnung! (") +
                             N(TimelineCheckWarningCount) + T(" Warnung(en))"),
                         TimelineCheckWarnings);
    }
    const QString notice = T("Die Timeline ist ") + (warnings ? T("nicht ") : QString()) +
                           T("in Ordnung!\n(") + N(TimelineCheckErrorCount) + T(" Fehler, ") +
                           N(TimelineCheckWarningCount) + T(" Warnungen)");
    View->Notice(warnings ? 2 : 0, warnings ? 0 : 3, notice);
    // Set by FinishTimeline and kept up to here, so it is still true while the second report and
    // the notice are shown.
    TimelineCheckRunning = false;
    close();
}

void TTimelineCheck::CloseWithoutFinishing(TUndoStep& step)
{
    // The check's own changes (slide formats from pictures, added audio endings) must not stay
    // without an undo step and the modified mark.
    if (changedByCheck_)
        step.Commit();
    else
        step.Drop();
    // Refreshed after the step has ended, because committing and dropping leave the undo list in
    // different states.
    View->UpdateActionStates(true);
}

bool TTimelineCheck::TrackCovered(int track)
{
    // A track counts as covered from the first step that holds a file or a function on it. The
    // audio groups and the sync-point check of the finishing skip a track without either.
    const int count = StepCount();
    for (int n = 1; n <= count; ++n)
        if (HoldsAudioFile(n, track) || Tables.GetAudioFunction(n, track) > 0)
            return true;
    return false;
}

bool TTimelineCheck::HoldsAudioFile(int n, int track)
{
    return !Tables.GetAudioAliasName(n, track).isEmpty();
}

// Each group first writes its header into the error or the warning text and then adds its findings
// below, so the order of the groups is the order of the report. Most groups only read; group 13
// rewrites slide formats and group 15 may add audio endings.
void TTimelineCheck::RunRuleGroups()
{
    const int n = StepCount();
    const int magazines = MagazineCount();
    const TMagTypeMix mix = Tables.MagTypeMix;
    // As the messages of group 4 show, mix 10 stands for Rollei coupling magazines and 15 for
    // CS-100 ones. Both mean one null row at the end of the show instead of one after each
    // magazine.
    const bool coupled = mix == 10 || mix == 15;
    TDefaultValues& s = Tables.Settings;

    // Every step's values outside the projector type's limits, by the rule the transfer refuses
    // a timeline by. Each is reported in the group that tests its value on this type, and only
    // where that group's own test passes the step: one finding per step and value. The standing
    // time is group 9's, on type 2 that of group 11's standing-time test; values no group tests
    // on this type have a group of their own after group 11; too many steps and too high slide
    // numbers are groups 5 and 6.
    std::vector<std::vector<TLimitViolation>> outside(size_t(n) + 1);
    // Indexed by program number, hence the size n + 1 with an unused entry 0. The values are read
    // once here and then handed out by the groups through reportOutside.
    for (int p = 1; p <= n; ++p)
        outside[size_t(p)] = StepLimitViolations(ReadStepLimitValues(Tables, p), s);
    // The kinds that have a group of their own on every projector type. Groups 7 and 11 add theirs
    // when they run, and the group after 11 reports whatever kind is not in this list, so a kind
    // left out by mistake would be reported twice.
    std::vector<TLimitedValue> grouped = {TLimitedValue::ProgNo, TLimitedValue::SlideNoAbs, TLimitedValue::Timer};
    const auto reportOutside = [this, &outside](int p, TLimitedValue kind) {
        for (const TLimitViolation& v : outside[size_t(p)])
            if (v.Kind == kind)
                AddError(StepAt(p), OutsideLimitsText(v), p, 0);
    };

    // 1 empty magazines
    TimelineCheckErrors += T(">> Überprüfung auf leere Magazine ...\n");
    // The magazine number goes along as the last argument and the program number is 0, since this
    // finding belongs to a magazine and not to a step.
    for (int m = 1; m <= magazines; ++m)
        if (Tables.GetOccupiedCount(m) == 0)
            AddError(T("Magazin-Nr. ") + N(m) + T(": "),
                     T("Das Magazin ist leer und muss aus der Dia-Show entfernt werden!\n"), 0, m);

    // 2 magazines without steps
    TimelineCheckErrors += T(">> Überprüfung auf Magazine, die nichts zur Timeline beitragen ...\n");
    {
        // One flag per magazine, index 0 unused. The steps are walked once to set the flags, and a
        // magazine number outside 1 to the count is skipped so that it cannot index past the end.
        // An empty magazine without steps appears in group 1 and here.
        std::vector<bool> used(size_t(magazines) + 1, false);
        for (int p = 1; p <= n; ++p) {
            const int m = Tables.GetMagNoOfProgNo(p);
            if (m >= 1 && m <= magazines)
                used[size_t(m)] = true;
        }
        for (int m = 1; m <= magazines; ++m)
            if (!used[size_t(m)])
                AddError(T("Magazin-Nr. ") + N(m) + T(": "),
                         T("Das Magazin steuert keine Dias zur Timeline bei und muss aus der "
                           "Dia-Show entfernt werden!\n"),
                         0, m);
    }

    // 3 mixed magazine types
    TimelineCheckWarnings += T(">> Überprüfung auf gemischte Magazin-Typen ...\n");
    // Only a warning: the show can still be finished, with uncoupled null rows, because mix 18 is
    // neither 10 nor 15.
    if (mix == 18 && magazines > 0) // no magazines is no mix either
        AddWarning(QString(),
                   T("Magazin-Editor: Einheits- und Rollei-Koppelmagazine sollten nicht mit LKM- "
                     "und CS-Magazinen gemischt werden, da ansonsten die Nase am Arm des "
                     "Dia-Greifers während der Dia-Show umgestellt werden muss!\n"),
                   0, 0);

    // 4 magazine borders
    TimelineCheckErrors += T(">> Überprüfung auf korrekte Übergänge an Magazin-Grenzen ...\n");
    for (int p = 1; p <= n; ++p) {
        // CheckMagazineNumbers judges the step; the code below only chooses the wording that
        // explains the rule for the present mix.
        if (Tables.CheckMagazineNumbers(p).Ok)
            continue;
        const TMagTypeMix now = Tables.CalcMagTypeMix();
        QString text;
        if (now == 10)
            text = T("Bei Rollei-Koppelmagazinen dürfen sich die Magazin-Nummern zweier "
                     "benachbarter Programm-Schritte ") + T(ProperDistance);
        else if (now == 15)
            text = T("Bei CS-100-Koppelmagazinen dürfen sich die Magazin-Nummern zweier "
                     "benachbarter Programm-Schritte ") + T(ProperDistance);
        else
            text = T("Bei nicht koppelbaren bzw. gemischten Magazin-Typen dürfen sich die "
                     "Magazin-Nummern zweier benachbarter Programm-Schritte in der Timeline um "
                     "höchstens +1 (aufsteigende Reihenfolge) unterscheiden! Bitte die rot "
                     "markierten Zellen beachten!\n");
        AddError(StepAt(p), text, p, 0);
    }

    // Steps in slots their magazine lacks (a program read into too small a magazine type): the
    // projector cannot show them. Its header only stands in a report that has such a step, so
    // the reports of every other show stay as they were.
    {
        // Inside this block the name stands for a list of step numbers and hides the limit
        // violations of the same name declared at the top.
        const std::vector<int> outside = Tables.StepsOutsideTheirMagazines();
        if (!outside.empty())
            TimelineCheckErrors += T(">> Überprüfung auf Dia-Fächer außerhalb der Magazine ...\n");
        for (int p : outside)
            AddError(StepAt(p),
                     MissingSlotText(Tables, TSlidePos(Tables.GetMagNoOfProgNo(p), Tables.GetSlideNoOfProgNo(p))) + u'\n',
                     p, 0);
    }

    // 5 highest program number, with the null rows the finishing adds
    TimelineCheckErrors += T(">> Überprüfung auf maximale Programm-Nummer ...\n");
    // Counts the null rows in advance, so that the timeline still fits after the finishing. 98
    // steps in 3 uncoupled magazines are compared as 98 + 3 = 101; in coupled magazines as 98 + 1
    // = 99.
    if (n + (coupled ? 1 : magazines) > s.MaxProgSteps) {
        QString note;
        if (mix == 10)
            note = T("Dabei ist zu berücksichtigen, dass bei Verwendung von Rollei-Koppelmagazinen "
                     "am Ende der Dia-Show eine Null-Zeile steht.\n");
        else if (mix == 15)
            note = T("Dabei ist zu berücksichtigen, dass bei Verwendung von CS-100-Koppelmagazinen "
                     "am Ende der Dia-Show eine Null-Zeile steht.\n");
        else
            note = T("Dabei ist zu berücksichtigen, dass bei Verwendung von nicht koppelbaren bzw. "
                     "gemischten Magazin-Typen nach jedem Magazin eine Null-Zeile folgt.\n");
        AddError(QString(),
                 T("Timeline-Editor: Die Zahl der Programm-Schritte in der Timeline darf nicht "
                   "größer als ") + N(s.MaxProgSteps) + T(" sein! ") + note,
                 0, 0);
    }

    // 6 highest absolute slide number
    TimelineCheckErrors += T(">> Überprüfung auf maximale absolute Dia-Nummer ...\n");
    if (Tables.HighestSlideNoAbs() > s.MaxSlideNoAbs)
        AddError(QString(),
                 T("Timeline-Editor: Die größte Bild-Nummer (absolute Dia-Nummer) in der Timeline "
                   "darf nicht größer als ") + N(s.MaxSlideNoAbs) + T(" sein!\n"),
                 0, 0);

    // 7 brightness of projector type 0
    if (s.ProjectorType == 0) {
        // Claims brightness for this group, so the group for the remaining values does not report
        // the same step again.
        grouped.push_back(TLimitedValue::Brightness);
        TimelineCheckErrors += T(">> Überprüfung auf korrekte Helligkeit ...\n");
        // The type's own rule comes first and the general limits only in the else branch, which
        // keeps it at one finding per step.
        for (int p = 1; p <= n; ++p)
            if (Tables.GetBrightness(p) > 100)
                AddError(StepAt(p),
                         T("Für den gewählten Projektor-Typ beträgt die maximale Helligkeit 100%\n"),
                         p, 0);
            else
                reportOutside(p, TLimitedValue::Brightness);
    }

    // 8 the same slide twice in a row
    TimelineCheckErrors += T(">> Überprüfung auf mehrfache Dias in der Timeline ...\n");
    // Starts at 2 because each step is compared with the one before it. Light function 5 on the
    // earlier step makes the repetition legitimate.
    for (int p = 2; p <= n; ++p)
        if (Tables.GetMagNoOfProgNo(p) == Tables.GetMagNoOfProgNo(p - 1) &&
            Tables.GetSlideNoOfProgNo(p) == Tables.GetSlideNoOfProgNo(p - 1) &&
            Tables.GetLightFunction(p - 1) != 5)
            AddError(StepAt(p),
                     T("Einunddasselbe Dia befindet sich mehrmals direkt hintereinander in der "
                       "Timeline!\n"),
                     p, 0);

    // 9 standing time 0 without pause, unless the next step waits for the audio; any other
    // standing time within the projector type's limits (type 2 has its own standing-time test in
    // group 11, which reports them)
    TimelineCheckErrors += T(">> Überprüfung auf korrekte Standzeit ...\n");
    // A step with a pause or a standing time other than 0 is tested against the limits only. What
    // remains is time 0 without a pause, allowed just where the next step has a sync point on
    // either track. The last step has no successor, so there it is an error.
    for (int p = 1; p <= n; ++p) {
        if (Tables.GetPause(p) || Tables.GetTimer(p) != 0.0) {
            // On type 2 the standing time is left to group 11, which would otherwise repeat the
            // finding.
            if (s.ProjectorType != 2)
                reportOutside(p, TLimitedValue::Timer);
            continue;
        }
        const bool syncFollows = p < n && (Tables.GetAudioSyncPoint(p + 1, 0) > 0.0 ||
                                           Tables.GetAudioSyncPoint(p + 1, 1) > 0.0);
        if (!syncFollows)
            AddError(StepAt(p),
                     T("Die Kombination aus 'Pause' und 'Standzeit 0' ist nicht erlaubt!\n"), p, 0);
    }

    // 10 light functions on first slides
    TimelineCheckErrors += T(">> Überprüfung auf Licht-Sonderfunktionen beim ersten Dia ...\n");
    if (n >= 1 && Tables.GetLightFunction(1) > 0)
        AddError(T("Programm-Nr. 1: "),
                 T("Beim ersten Programm-Schritt darf keine Licht-Sonderfunktion eingetragen "
                   "sein!\n"),
                 1, 0);
    // A higher magazine number than on the step before marks the first slide of a magazine.
    // Coupled magazines are exempt, so a light function may stand at their borders.
    // FinishProgSteps keeps to the same rule when it enters a light function itself.
    if (!coupled)
        for (int p = 2; p <= n; ++p)
            if (Tables.GetMagNoOfProgNo(p) > Tables.GetMagNoOfProgNo(p - 1) &&
                Tables.GetLightFunction(p) > 0)
                AddError(StepAt(p),
                         T("Bei nicht koppelbaren bzw. gemischten Magazin-Typen darf beim jeweils "
                           "ersten Dia eines Magazins keine Licht-Sonderfunktion eingetragen "
                           "sein!\n"),
                         p, 0);

    // 11 the values a type-2 projector can run
    if (s.ProjectorType == 2) {
        // Added to the kinds already claimed; the tests below report these values on type 2, each
        // with its own rule first and the general limits second.
        grouped.insert(grouped.end(), {TLimitedValue::Brightness, TLimitedValue::Dissolve,
                                       TLimitedValue::SpecialTimer, TLimitedValue::Counter});
        TimelineCheckErrors += T(">> Überprüfung auf korrekte Helligkeit ...\n");
        for (int p = 1; p <= n; ++p) {
            const int b = Tables.GetBrightness(p);
            if (b != 0 && b != 80 && b != 90 && b != 100)
                AddError(StepAt(p),
                         T("Für die Helligkeit sind nur die Werte 0%, 80% 90% und 100% möglich!\n"),
                         p, 0);
            else
                reportOutside(p, TLimitedValue::Brightness);
        }
        TimelineCheckErrors += T(">> Überprüfung auf korrekte Überblendzeit ...\n");
        for (int p = 1; p <= n; ++p) {
            const double d = Tables.GetDissolve(p);
            // Doubling, rounding and halving returns the value unchanged only for multiples of
            // 0.5. 1.5 becomes 3 and 1.5 again; 1.3 becomes 2.6, then 3, then 1.5, and is
            // reported. The exact comparison works because halves have an exact binary form.
            if (RoundToInt(2.0 * d) * 0.5 != d)
                AddError(StepAt(p),
                         T("Für die Überblendzeit sind nur Vielfache von 0,5 sec möglich!\n"), p, 0);
            else
                reportOutside(p, TLimitedValue::Dissolve);
        }
        TimelineCheckErrors += T(">> Überprüfung auf korrekte Standzeit ...\n");
        for (int p = 1; p <= n; ++p) {
            const double timer = Tables.GetTimer(p);
            // Whole seconds from 0 to 100, both ends included. 12.5 differs from its rounded value
            // and is reported.
            if (timer < 0.0 || timer > 100.0 || RoundToInt(timer) != timer)
                AddError(StepAt(p),
                         T("Für die Standzeit sind nur ganzzahlige Werte von 0 sec bis 100 sec "
                           "möglich!\n"),
                         p, 0);
            else
                reportOutside(p, TLimitedValue::Timer);
        }
        TimelineCheckErrors += T(">> Überprüfung auf korrekten Spezial-Timer ...\n");
        for (int p = 1; p <= n; ++p) {
            const int special = Tables.GetSpecialTimer(p);
            if (special != 2 && special != 4 && special != 8)
                AddError(StepAt(p),
                         T("Für die Standzeit der Einblendung/des Einfrierens sind nur die Werte "
                           "2 sec, 4 sec und 8 sec möglich!\n"),
                         p, 0);
            else
                reportOutside(p, TLimitedValue::SpecialTimer);
        }
        TimelineCheckErrors += T(">> Überprüfung auf korrekten Spezial-Zähler ...\n");
        for (int p = 1; p <= n; ++p) {
            const int counter = Tables.GetCounter(p);
            if (counter < 1 || counter > 4)
                AddError(StepAt(p),
                         T("Für die Zahl der Flash- oder Schaukelvorgänge sind nur die Werte 1 "
                           "bis 4 möglich!\n"),
                         p, 0);
            else
                reportOutside(p, TLimitedValue::Counter);
        }
    }

    // The values no group above tests on this projector type. The header only stands in a report
    // that has such a step, so the reports of every other show stay as they were.
    {
        // The flag lets the header be written once, directly before the first finding of this
        // group.
        bool header = false;
        for (int p = 1; p <= n; ++p)
            for (const TLimitViolation& v : outside[size_t(p)]) {
                // Skips the kinds that a group above has already dealt with on this projector
                // type.
                if (std::find(grouped.begin(), grouped.end(), v.Kind) != grouped.end())
                    continue;
                if (!header)
                    TimelineCheckErrors +=
                        T(">> Überprüfung auf Werte außerhalb der Grenzen des Projektor-Typs ...\n");
                header = true;
                AddError(StepAt(p), OutsideLimitsText(v), p, 0);
            }
    }

    // 12 slides far apart in coupled magazines
    TimelineCheckWarnings += T(">> Überprüfung auf zu große Abstände zwischen zwei Dias...\n");
    if (coupled) {
        // The distance may reach the limit but not exceed it: with mix 10, going from absolute
        // slide 10 to 60 is accepted (50), to 61 is a warning (51). Jumps backwards count the
        // same, as the absolute difference is taken.
        const int limit = mix == 10 ? 50 : 100;
        for (int p = 1; p < n; ++p)
            if (std::abs(Tables.GetSlideNoAbs(p + 1) - Tables.GetSlideNoAbs(p)) > limit)
                AddWarning(T("Programm-Nr. ") + N(p) + T(" und ") + N(p + 1) + T(": "),
                           T("Die Dias der Programm-Schritte ") + N(p) + T(" und ") + N(p + 1) +
                               T(" liegen sehr weit auseinander! Es besteht die Gefahr des "
                                 "Absturzes eines der beiden Magazine.\n"),
                           p, 0);
    }

    // 13 slide formats from the pictures
    CheckSlideFormatsOfPictures();

    // 14 audio positions
    const bool covered[2] = {TrackCovered(0), TrackCovered(1)};
    TimelineCheckWarnings += T(">> Überprüfung auf korrekte Audio-Start- und -Stop-Zeiten ...\n");
    for (int p = 1; p <= n; ++p)
        for (int t = 0; t < 2; ++t) {
            // Start and stop positions mean something only where a file is entered, so steps that
            // hold just a function are passed over.
            if (!covered[t] || !HoldsAudioFile(p, t))
                continue;
            const double start = Tables.GetAudioStartPos(p, t);
            const double stop = Tables.GetAudioStopPos(p, t);
            const double length = Tables.GetAudioTrackLength(p, t);
            const QString at = T("Programm-Nr. ") + N(p) + T(", Audio-Spur ") + N(t) + T(": ");
            // The three comparisons are independent, so one step can produce several warnings.
            if (start > length)
                AddWarning(at, T("Die Audio-Start-Position darf nicht größer als die "
                                 "Audio-Track-Länge sein!\n"), p, 0);
            if (stop > length)
                AddWarning(at, T("Die Audio-Stop-Position darf nicht größer als die "
                                 "Audio-Track-Länge sein!\n"), p, 0);
            // A stop position of 0 means that none is set; without this test every start position
            // above 0 would be reported.
            if (stop != 0.0 && start > stop)
                AddWarning(at, T("Die Audio-Start-Position darf nicht größer als die "
                                 "Audio-Stop-Position sein!\n"), p, 0);
        }

    // 15 order and ending of the audio functions
    for (int t = 0; t < 2; ++t)
        if (covered[t]) {
            // The order is checked before the endings, so it judges the timeline as the user left
            // it and not with the endings that the second check may add.
            CheckAudioFunctionOrder(t);
            CheckAudioTrackTermination(t);
        }
}

void TTimelineCheck::CheckSlideFormatsOfPictures()
{
    TSQLMemTable& slots = Tables.TableSlideHidden;
    // With the slot table closed there is nothing to compare.
    if (!slots.Active())
        return;
    int adapted = 0;
    // Walks the slots and not the timeline, so pictures of slides that no step uses are adapted
    // too. The row count can be taken in advance because the loop changes fields and adds no rows.
    const int rows = slots.RecordCount();
    for (int row = 1; row <= rows; ++row) {
        try {
            const TSlidePos pos = Tables.GetSlidePosOfRow(row);
            if (!Tables.HasPicture(pos))
                continue;
            // The decoder says itself why a picture cannot be read.
            const QImage picture = Tables.GetSlideJPEGImage(TShowTables::jsFullSize, pos);
            if (picture.isNull())
                continue;
            // Wider than high gives 0, higher than wide 1, equal sides 2. A picture of 3000 x 2000
            // is 0, one of 2000 x 3000 is 1.
            const int format = picture.width() > picture.height()   ? 0
                               : picture.height() > picture.width() ? 1
                                                                    : 2;
            if (format == int(Tables.GetSlideFormat(pos)))
                continue;
            // The format is stored with the slot and again in each step that shows the slide. Both
            // have to be written, or the timeline would keep working with the old format;
            // FinishProgSteps finds its format changes in the steps.
            Tables.SetSlideField(F("SlideFormat"), true, QString::number(format), pos);
            const Vector<int> steps = Tables.GetProgStepsOfSlide(pos.MagNo, pos.SlideNo);
            // The vector is asked for its first index instead of assuming 0.
            for (int i = steps.Low(); i < steps.Low() + steps.Count(); ++i)
                Tables.SetProgStepField(steps[i], F("SlideFormat"), true, QString::number(format));
            // Makes CloseWithoutFinishing commit the undo step, so the new formats can be undone
            // even if the check ends with errors.
            MarkChanged();
            // Counts slots, however many steps use the slide; the message at the end names this
            // number.
            ++adapted;
        } catch (...) {
            // This slot stays as it was; the others are adapted.
        }
    }
    if (adapted > 0)
        MessageDlgEx(T("Es wurden ") + N(adapted) +
                         T(" Dia-Formate an die entsprechenden Bild-Formate angepasst!"),
                     mtInformation, mbOK);
}

// ==== audio track checks =====================================================================

namespace {

QString TrackAt(int n, int track)
{
    return T("Programm-Nr. ") + N(n) + T(", Audio-Spur ") + N(track);
}

bool IsOneOf(int f, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (f == c)
            return true;
    return false;
}

} // namespace

bool AudioFunctionsMeetAtOneDissolve(TShowTables& tables, int i, int f, int g)
{
    // Step i needs a successor, so the last step is refused together with numbers below 1.
    const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    if (i < 1 || i >= count || !IsAudioAtEndFunction(f) || !IsAudioNormalFunction(g))
        return false;
    // Steps i and i + 1 share a dissolve if the magazines are coupled or if both steps lie in the
    // same magazine. At the border of uncoupled magazines a null row separates them, and the two
    // functions do not meet.
    const TMagTypeMix mix = tables.MagTypeMix;
    return mix == 10 || mix == 15 || tables.GetMagNoOfProgNo(i) == tables.GetMagNoOfProgNo(i + 1);
}

bool AudioFunctionMayMove(TShowTables& tables, int track, int from, int to,
                          const std::map<int, std::vector<int>>& pending)
{
    // Tells whether the function at `from` may be put at `to` without changing what the rest of
    // the track means: the target must be a real, free step, nothing on the track may be jumped
    // over, and the new neighbours must not clash. It reads only; the move itself is up to the
    // caller.
    const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    if (from < 1 || from > count || to < 1 || to > count || to == from || tables.IsNullRow(to))
        return false;
    const int f = tables.GetAudioFunction(from, track);
    // A step is taken if it has a function or a file on this track; either would change its
    // meaning next to the moved function.
    const auto holds = [&](int n) {
        return tables.GetAudioFunction(n, track) > 0 || !tables.GetAudioAliasName(n, track).isEmpty();
    };
    if (holds(to))
        return false;
    // The steps strictly between the two, in whichever direction the move goes. Crossing a
    // function or a file would reverse their order. For 3 to 7 the steps 4, 5 and 6 are looked at.
    for (int n = std::min(from, to) + 1; n < std::max(from, to); ++n)
        if (holds(n))
            return false;
    // Moved earlier, the track ends before the sync points of the steps it leaves.
    for (int n = to + 1; n <= from; ++n)
        if (tables.GetAudioSyncPoint(n, track) != 0.0)
            return false;
    // The neighbours' functions once the function has left `from`, with the pending ones.
    const auto functionsAt = [&](int n) {
        // Leaves out `from`, because its function will be gone. Moving from 7 to 6 makes 7 the
        // following neighbour, and only what is pending for 7 counts there. Numbers outside the
        // timeline give at most their pending functions, so `to` may be the first or the last
        // step.
        std::vector<int> functions;
        if (n >= 1 && n <= count && n != from)
            functions.push_back(tables.GetAudioFunction(n, track));
        if (const auto p = pending.find(n); p != pending.end())
            functions.insert(functions.end(), p->second.begin(), p->second.end());
        return functions;
    };
    // Both sides are tested because a meeting has a direction: first an at-end function before the
    // moved one, then the moved one as the at-end function before its successor.
    for (int before : functionsAt(to - 1))
        if (AudioFunctionsMeetAtOneDissolve(tables, to - 1, before, f))
            return false;
    for (int after : functionsAt(to + 1))
        if (AudioFunctionsMeetAtOneDissolve(tables, to, f, after))
            return false;
    return true;
}

bool TTimelineCheck::CheckAudioFunctionOrder(int track)
{
    // A track without functions has no order to check and passes without a header in the report.
    if (Tables.CountAudioFunctions(track) == 0)
        return true;
    // Only the warnings added from here on decide the result; those of earlier groups or of the
    // other track do not count.
    const int before = TimelineCheckWarningCount;
    TimelineCheckWarnings += T(">> Überprüfung der logischen Abfolge von Audio-Funktionen ...\n");
    const int count = StepCount();
    const QString logical = T(": Die eingetragene Audio-Funktion in Kombination mit einer "
                              "eingetragenen Audio-Datei ist unzulässig (logischer Fehler)!\n");
    int firstFunction = 0;
    for (int i = 1; i <= count; ++i) {
        const int f = Tables.GetAudioFunction(i, track);
        // A step that holds a file but no function is passed over here and is not judged by this
        // check.
        if (f <= 0)
            continue;
        if (firstFunction == 0)
            firstFunction = i;
        const bool file = HoldsAudioFile(i, track);
        if (file && f != 1 && f != 5)
            AddWarning(TrackAt(i, track),
                       T(": Bei einer Audio-Datei sind nur die Audio-Funktionen 'Ton ein' oder "
                         "'Ton einblenden' zulässig!\n"),
                       i, 0);
        // The next function decides whether the pair is allowed; m receives its step number, so
        // the warning can name both steps.
        int m = 0;
        const int g = Tables.FindNextAudioFunctionStep(i, track, m);
        bool pairFault = false;
        // Starting functions. They need a file on the same step, and neither a second start nor a
        // resume may follow, since nothing has been stopped or paused yet. That nothing follows at
        // all is no fault here; a missing end belongs to CheckAudioTrackTermination.
        if (IsOneOf(f, {1, 5})) {
            if (!file)
                AddWarning(TrackAt(i, track),
                           T(": Die eingetragene Audio-Funktion erfordert eine Audio-Datei!\n"), i, 0);
            pairFault = IsOneOf(g, {1, 3, 5, 7});
        } else if (IsOneOf(f, {2, 6, 11, 13})) {
            if (file)
                AddWarning(TrackAt(i, track), logical, i, 0);
            // These end the playing, so after them only a new start (1, 5) or nothing (0) makes
            // sense. A resume after an end has nothing to continue.
            pairFault = !IsOneOf(g, {0, 1, 5});
        } else if (IsOneOf(f, {4, 8, 12, 14})) {
            if (file)
                AddWarning(TrackAt(i, track), logical, i, 0);
            // After a pause the only sensible successor is a resume (3, 7), or nothing. An end or
            // a new start directly after a pause is reported.
            pairFault = !IsOneOf(g, {0, 3, 7});
        } else {
            // resuming 3, 7 and volume changes 9, 10, 15
            if (file)
                AddWarning(TrackAt(i, track), logical, i, 0);
            // The sound is running after these, so the same successors are refused as after a
            // start.
            pairFault = IsOneOf(g, {1, 3, 5, 7});
        }
        if (pairFault)
            AddWarning(T("Programm-Nr. ") + N(i) + T(" und ") + N(m) + T(", Audio-Spur ") +
                           N(track) + T(": "),
                       T("Die beiden Audio-Funktionen dürfen nicht nacheinander verwendet werden "
                         "(fehlerhafte logische Abfolge von Audio-Funktionen)!\n"),
                       i, 0);
        // Looks at the directly following step and not at the next function found, because two
        // functions collide only in the dissolve between neighbouring steps.
        if (i < count && IsAudioAtEndFunction(f) &&
            AudioFunctionsMeetAtOneDissolve(Tables, i, f, Tables.GetAudioFunction(i + 1, track)))
            AddWarning(TrackAt(i, track) + T(": "),
                       T("Bei zwei aufeinanderfolgenden Programm-Schritten darf nicht beim "
                         "ersten eine Audio-Funktion auf den absteigenden, beim zweiten auf "
                         "den ansteigenden Ast der Lichtkurve eingetragen sein!\n"),
                       i, 0);
    }
    // Looks for a file from the first step up to the first function, that step included. If there
    // is none, at least the first function has nothing to act on, which is reported once for the
    // track.
    if (firstFunction > 0) {
        bool fileBefore = false;
        for (int i = 1; i <= firstFunction && !fileBefore; ++i)
            fileBefore = HoldsAudioFile(i, track);
        if (!fileBefore)
            AddWarning(QString(),
                       T("Timeline-Editor: In der Timeline gibt es Audio-Funktionen, die sich auf "
                         "keine Audio-Datei beziehen!\n"),
                       0, 0);
    }
    return TimelineCheckWarningCount == before;
}

bool TTimelineCheck::CheckAudioTrackTermination(int track)
{
    // Without functions the track is not examined, so files entered without a single function
    // bring up no question here.
    if (Tables.CountAudioFunctions(track) == 0)
        return true;
    // Gathers the endings added below into one undo record, which is settled when the outermost
    // scope ends.
    const TOwnChanges changes(*this);
    TimelineCheckWarnings +=
        T(">> Überprüfung der ordnungsgemäßen Beendigung von Audio-Tracks ...\n");
    const int count = StepCount();
    bool result = true;

    // The file at q has no ending: report, ask, and on Yes add one.
    auto unended = [&](int q, int r, bool endOfTimeline) {
        // Stays false even if the user has the ending added: the result tells what was found, not
        // what is left.
        result = false;
        AddWarning(TrackAt(q, track),
                   T(": die dort eingetragene Audio-Datei hat kein definiertes Ende; jede "
                     "Audio-Datei muss mit einer der folgenden Audio-Funktionen beendet werden: "
                     "'Ton aus', 'Ton ausblenden', 'Ton aus, am Ende', 'Ton ausblenden, am "
                     "Ende'\n"),
                   q, 0);
        const QString question =
            T("Die Audio-Datei bei Programm-Nummer ") + N(q) +
            (endOfTimeline ? T(", Audio-Spur ") + N(track) : QString()) +
            T(" hat kein definiertes Ende!\nSoll eine abschließende Audio-Funktion hinzugefügt "
              "werden?\n(Diese kann später noch verändert oder verschoben werden.)");
        // On any answer but Yes the warning stands and the timeline is not changed.
        if (MessageDlgEx(question, mtConfirmation, mbYesNo) != mrYes)
            return;
        // The ending goes to the last real step the file can play on. With the next file at step 8
        // that is step 7, or 6 if 7 is a null row. At the end of the timeline it is the last step,
        // or the one before it if a null row closes the show.
        int target = endOfTimeline ? (Tables.IsNullRow(r) ? r - 1 : r)
                                   : (Tables.IsNullRow(r - 1) ? r - 2 : r - 1);
        const TMagTypeMix mix = Tables.MagTypeMix;
        // In uncoupled magazines the ending must stay in the file's own magazine. File at step 3
        // in magazine 1, magazine 2 from step 6, next file at 9: the target 8 is drawn back to 5,
        // or to 4 if 5 is a null row.
        if (mix != 10 && mix != 15) {
            const int magazine = Tables.GetMagNoOfProgNo(q);
            for (int k = q + 1; k <= target; ++k)
                if (Tables.GetMagNoOfProgNo(k) != magazine) {
                    target = Tables.IsNullRow(k - 1) ? k - 2 : k - 1;
                    break;
                }
        }
        if (target < 1)
            return;
        // Has to come before the writes, so that the step goes into the undo record with its
        // former values.
        BeforeOwnChange(target);
        // Codes 6 and 13 both count as endings in CheckAudioFunctionOrder. 13 is used when the
        // file runs to the end of the timeline, 6 when another file follows.
        Tables.SetProgStepField(target, TShowTables::AudioFieldName(F("AudioFunction"), track),
                                true, QString::number(endOfTimeline ? 13 : 6));
        Tables.SetProgStepField(target, TShowTables::AudioFieldName(F("AudioDissolve"), track),
                                true, Tables.Settings.AudioDissolve);
        // The added ending settles the finding, so it no longer counts. If it was the only one the
        // count is back at 0 and no report is shown for it, so the note is written only when other
        // warnings remain.
        --TimelineCheckWarningCount;
        if (TimelineCheckWarningCount > 0)
            TimelineCheckWarnings +=
                T("... der fehlende Abschluss der Audio-Datei wurde automatisch hinzugefügt "
                  "(Programm-Nummer ") + N(target) + T(").\n");
    };

    // q is the file whose end is sought and r the step looked at. Files at 2 and 5, an ending at
    // 7, 9 steps: r reaches 5, the file at 2 is reported and q becomes 5; at 7 the ending is found
    // and the walk goes on from 8.
    int q = 1;
    while (q <= count) {
        if (!HoldsAudioFile(q, track)) {
            ++q;
            continue;
        }
        int r = q + 1;
        int next = count + 1; // where the walk goes on
        while (r <= count) {
            const bool file = HoldsAudioFile(r, track);
            // An ending counts only on a step without a file of its own; a step with a file is
            // treated as the start of the next track.
            if (!file && IsAudioStopFunction(Tables.GetAudioFunction(r, track))) {
                next = r + 1;
                break;
            }
            if (file) {
                unended(q, r, false);
                // The file just met becomes the one to be ended, without leaving the inner loop,
                // so several unended files in a row are each reported.
                q = r;
                ++r;
                continue;
            }
            if (r == count) {
                unended(q, r, true);
                break;
            }
            ++r;
        }
        // After an ending this is the step behind it; otherwise it is still count + 1, which ends
        // the outer loop.
        q = next;
    }
    return result;
}

bool TTimelineCheck::CheckAudioSyncPoints(int track)
{
    const TOwnChanges changes(*this);
    Tables.View->BusyCursor(true);
    TimelineCheckWarnings += T(">> Überprüfung der Audio-Synchronisations-Punkte ...\n");
    bool result = true;
    const int count = StepCount();
    // Steps without a sync point go through as well: they pass 0, for which ValidateAudioSyncPoint
    // returns an empty text after clearing a stored zero.
    for (int n = 1; n <= count; ++n)
        if (!ValidateAudioSyncPoint(n, track, Tables.GetAudioSyncPoint(n, track)).isEmpty())
            result = false;
    Tables.View->BusyCursor(false);
    return result;
}

bool TTimelineCheck::CheckAudioTrack(int track) { return CheckAudioTracks(track, track); }

bool TTimelineCheck::CheckAudioTracks(int first, int last)
{
    // An outer scope around the scopes of the single checks: changes on one or both tracks end up
    // in one undo record.
    const TOwnChanges changes(*this);
    // Starts a warning list of its own. The error text and the check mark of the timeline are not
    // touched by this separate audio check.
    TimelineCheckWarningCount = 0;
    TimelineCheckWarnings.clear();
    Findings.clear();
    bool ok = true;
    for (int track = first; track <= last; ++track) {
        // The results are stored before they are combined. Chained directly with &&, a fault in
        // the order would keep the later checks from running and from reporting.
        const bool order = CheckAudioFunctionOrder(track);
        const bool termination = CheckAudioTrackTermination(track);
        const bool sync = CheckAudioSyncPoints(track);
        ok = ok && order && termination && sync;
    }
    if (TimelineCheckWarningCount > 0) {
        TimelineCheckWarnings = WarningPreamble(TimelineCheckWarningCount) + TimelineCheckWarnings;
        View->ShowReport(0,
                         T("Die Timeline ist nicht in Ordnung! (") +
                             N(TimelineCheckWarningCount) + T(" Warnung(en))"),
                         TimelineCheckWarnings);
    }
    return ok;
}

// ==== the audio checks' own changes ==========================================================

TTimelineCheck::TOwnChanges::TOwnChanges(TTimelineCheck& check) : check_(check) { ++check_.ownScopes_; }

TTimelineCheck::TOwnChanges::~TOwnChanges()
{
    // Scopes nest, for instance CheckAudioTracks around CheckAudioSyncPoints. Only the last one to
    // close settles the undo record.
    if (--check_.ownScopes_ > 0)
        return;
    // The decision is reset first, so the next scope starts undecided. A reopened item is put back
    // on the list and an own step is committed; a step that was already open belongs to its opener
    // and is left alone, and with no change made there is nothing to settle.
    const TOwnRecord record = check_.ownRecord_;
    check_.ownRecord_ = TOwnRecord::Undecided;
    if (record == TOwnRecord::Reopened)
        check_.Undo.PushUndoItem();
    else if (record == TOwnRecord::OwnStep && check_.ownStep_)
        check_.ownStep_->Commit();
    check_.ownStep_.reset();
}

void TTimelineCheck::BeforeOwnChange(int n)
{
    if (insideCheck_) {
        MarkChanged();
        return;
    }
    // A single sync-point edit: the field rule's step covers it.
    if (ownScopes_ == 0)
        return;
    // Where the change is recorded is decided at the first change in the scope and then kept. A
    // step already open is preferred, then the newest undo item, provided an action has been
    // recorded and the item can be reopened. Only if neither is possible is a step opened here.
    if (ownRecord_ == TOwnRecord::Undecided) {
        if (Undo.StepOpen()) {
            ownRecord_ = TOwnRecord::OpenStep;
        } else if (Undo.ActionRecorded() && Undo.ReopenNewestItem()) {
            ownRecord_ = TOwnRecord::Reopened;
        } else {
            ownRecord_ = TOwnRecord::OwnStep;
            // Opened with empty scopes, because the affected steps are added one by one below;
            // nothing else of the show has to be saved.
            ownStep_.emplace(Undo, State,
                             TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::None));
        }
    }
    // Callers must call this before they write, otherwise the changed values would be recorded as
    // the former ones.
    Undo.AddProgStepToUndoStep(n);
}

// ==== sync points ============================================================================

void TTimelineCheck::ClearSyncPointField(int n, int track)
{
    const QString field = TShowTables::AudioFieldName(F("AudioSyncPoint"), track);
    TSQLMemTable& visible = Tables.TableTimeline;
    // A field that is already empty is left alone. CheckAudioSyncPoints comes through here for
    // each step without a sync point, and without this test each of them would count as a change
    // and enter the undo record.
    if (!Tables.TableTimelineHidden.Active() ||
        !Tables.TableTimelineHidden.Lookup(F("ProgNo"), n, field).isValid())
        return;
    BeforeOwnChange(n);
    TTableHandlerBracket bracket(Tables, &visible, true);
    // If exactly this row is being edited, the value goes into the edit buffer, as the later post
    // writes the row from there. A row that is not being edited is written directly.
    if (visible.State() != dsBrowse && Tables.GetCurrentProgNo(true) == n)
        visible.FieldByName(field).SetValue(QVariant()); // the pending edit carries it
    else
        Tables.SetProgStepField(n, field, true, QVariant());
}

QString TTimelineCheck::ValidateAudioSyncPoint(int n, int track, double time)
{
    // Zero stands for "no sync point": the field is emptied and there is nothing to judge. For
    // other times the method stores nothing; it returns the text for a message box and enters the
    // same findings as warnings. An empty result means that the time is accepted.
    if (time == 0.0) {
        ClearSyncPointField(n, track);
        return QString();
    }
    const int fileStep = Tables.FindPlayingAudioFileStep(n, track);
    const int start = Tables.FindAudioStartStep(n, track);
    const int pause = Tables.FindPrevAudioPauseStep(n, track);
    const int resume = Tables.FindPrevAudioResumeStep(n, track);
    const int nextResume = Tables.FindNextAudioResumeStep(n, track);
    const int pauseStep = Tables.FindPrevPauseStep(n);
    const int fadeStep = Tables.FindPrevFadeOutInPauseStep(n);
    const int prevSync = Tables.FindPrevSyncPointStep(n, track);
    // Without a playing file the three values are 0, which switches off the comparisons with the
    // track length and the stop position below.
    const double length = fileStep > 0 ? Tables.GetAudioTrackLength(fileStep, track) : 0.0;
    const double startPos = fileStep > 0 ? Tables.GetAudioStartPos(fileStep, track) : 0.0;
    const double stopPos = fileStep > 0 ? Tables.GetAudioStopPos(fileStep, track) : 0.0;

    QString result;
    const QString at = TrackAt(n, track) + T(": ");
    // Each finding has two wordings: one with line breaks for the message box and a single-line
    // one for the report, where a finding must stay on its own "#" line. The rules do not exclude
    // one another, so several can gather.
    auto finding = [&](const QString& box, const QString& list) {
        result += box;
        AddWarning(at, list, n, 0);
    };
    const QString sync = T("Programm-Nr. ") + N(n) + T(", Audio-Spur ") + N(track);

    if (fileStep == 0 || start == 0)
        finding(T("Es wurde keine Audio-Funktion gefunden, auf die ein\nAudio-Synchronisations-"
                  "Punkt gesetzt werden könnte!\n\n"),
                T("Es wurde keine Audio-Funktion gefunden, auf die ein Audio-Synchronisations-"
                  "Punkt gesetzt werden könnte!\n"));
    // The step lies behind the pause and not behind the next resume. With a pause at 4 and the
    // next resume at 8, steps 5 to 8 are refused; 8 is included because the sound only begins
    // again there.
    if (pause > 0 && nextResume > 0 && pause < n && n <= nextResume)
        finding(T("Während einer Audio-Pause kann kein Audio-Synchronisations-Punkt gesetzt "
                  "werden!\n\n"),
                T("Während einer Audio-Pause kann kein Audio-Synchronisations-Punkt gesetzt "
                  "werden!\n"));
    if ((start > 0 && n == start) || (resume > 0 && n == resume))
        finding(T("Ein Audio-Synchronisations-Punkt kann nicht auf eine\nstartende oder "
                  "pause-beendende Audio-Funktion gesetzt werden!\n\n"),
                T("Ein Audio-Synchronisations-Punkt kann nicht auf eine startende oder "
                  "pause-beendende Audio-Funktion gesetzt werden!\n"));
    // Null rows exist only in a finished timeline, so this rule takes effect when the finishing
    // checks the sync points after inserting them.
    if (n > 1 && Tables.IsNullRow(n - 1))
        finding(T("Auf den ersten Programm-Schritt nach einer Null-Zeile (") + sync +
                    T(")\nkann kein Audio-Synchronisations-Punkt gesetzt werden!\n\n"),
                T("Auf den ersten Programm-Schritt nach einer Null-Zeile kann kein "
                  "Audio-Synchronisations-Punkt gesetzt werden!\n"));

    // Rules 5 and 6: no projector pause between where the audio last began to play and n.
    const bool resumed = resume > 0 && start > 0 && resume > start;
    auto between = [&](int step, const QString& boxName, const QString& listName) {
        const QString from = resumed
                                 ? T("und der pause-beendenden Audio-Funktion (Programm-Nr. ") + N(resume)
                                 : T("und dem Start des Audio-Tracks (Programm-Nr. ") + N(fileStep);
        finding(T("Zwischen dem zu synchronisierenden Programm-Schritt (") + sync + T(")\n") +
                    from + T(")\ndarf keine Licht-Sonderfunktion \"") + boxName +
                    T("\" (Programm-Nr. ") + N(step) + T(") liegen!\n\n"),
                T("Zwischen dem zu synchronisierenden Programm-Schritt ") + from +
                    T(") darf keine Licht-Sonderfunktion \"") + listName + T("\" (Programm-Nr. ") +
                    N(step) + T(") liegen!\n"));
    };
    // After a resume only what lies at or behind it matters. Start at 3, resume at 9, projector
    // pause at 6: accepted, since 6 < 9. Without the resume the same pause is refused, since 6 >=
    // 3. The test for > 0 keeps "no pause found" from matching.
    if (resumed ? pauseStep >= resume : (pauseStep > 0 && start > 0 && pauseStep >= start))
        between(pauseStep, T("Pause"), T("Pause"));
    if (resumed ? fadeStep >= resume : (fadeStep > 0 && start > 0 && fadeStep >= start))
        between(fadeStep, T("Aus-/Einblenden mi Pause"), T("Aus-/Einblenden mit Pause"));

    // Each message compares the sync time with one other time: where both round to the same
    // second, tenths show why they are not in order.
    if (length > 0.0 && time > length) {
        const auto [point, end] = TimeTexts(time, length);
        finding(T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht\nhinter dem Ende des "
                                                                  "Audio-Tracks (") +
                    end + T(") liegen!\n\n"),
                T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht hinter dem Ende des "
                                                                  "Audio-Tracks (") +
                    end + T(") liegen!\n"));
    }
    if (time < startPos) {
        const auto [point, from] = TimeTexts(time, startPos);
        finding(T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht\nvor der "
                                                                  "Start-Position (") +
                    from + T(") des Audio-Tracks liegen!\n\n"),
                T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht vor der "
                                                                  "Start-Position (") +
                    from + T(") des Audio-Tracks liegen!\n"));
    }
    // A stop position of 0 means that none is set, so the time is then bounded by the track length
    // alone.
    if (stopPos > 0.0 && time > stopPos) {
        const auto [point, stop] = TimeTexts(time, stopPos);
        finding(T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht\nhinter der "
                                                                  "Stop-Position (") +
                    stop + T(") des Audio-Tracks liegen!\n\n"),
                T("Der Audio-Synchronisations-Punkt (") + point + T(") darf nicht hinter der "
                                                                  "Stop-Position (") +
                    stop + T(") des Audio-Tracks liegen!\n"));
    }
    // Only a sync point behind the step of the present file is comparable. With the file at 10 a
    // sync point at 8 belongs to an earlier file and counts its time from another start.
    if (prevSync > fileStep) {
        const double previous = Tables.GetAudioSyncPoint(prevSync, track);
        // Times must rise strictly; an equal time is refused too.
        if (previous >= time) {
            const auto [before, point] = TimeTexts(previous, time);
            finding(T("Der vorhergehende Audio-Synchronisations-Punkt (Programm-Nr. ") +
                        N(prevSync) + T(", Audio-Spur ") + N(track) + T(") beinhaltet eine Zeit (") +
                        before +
                        T("),\ndie größer ist, als die des momentanen Audio-Synchronisations-"
                          "Punktes (") + point + T(")!\n\n"),
                    T("Der vorhergehende Audio-Synchronisations-Punkt (Programm-Nr. ") +
                        N(prevSync) + T(") beinhaltet eine Zeit (") + before +
                        T("), die größer ist, als die des momentanen Audio-Synchronisations-"
                          "Punktes (") + point + T(")!\n"));
        }
    }
    // 1 - track is the other of the two tracks, 0 or 1. A step can wait for one of them only.
    if (Tables.GetAudioSyncPoint(n, 1 - track) != 0.0)
        finding(T("Es darf nicht in beiden Audio-Spuren gleichzeitig ein Audio-\n"
                  "Synchronisations-Punkt eingetragen sein (") + sync + T(")!\n\n"),
                T("Es darf nicht in beiden Audio-Spuren gleichzeitig ein "
                  "Audio-Synchronisations-Punkt eingetragen sein (") + sync + T(")!\n"));

    if (!result.isEmpty() && View->IsTrackPaused(track))
        View->ChannelPlay(track);
    return result;
}

// ==== finishing and null rows ================================================================

bool TTimelineCheck::GetNullRowCut(int magNo)
{
    TSQLMemTable& m = Tables.TableMagazineHidden;
    if (!m.Active() || m.IsEmpty())
        return false;
    // Prefers what UncheckTimeline saved for this magazine, so a null row edited by the user comes
    // back with the same cut after the next check. Without a saved value the program's default
    // applies.
    const QVariant v = m.Lookup(F("MagNo"), magNo, F("NullRowCut"));
    return v.isValid() ? v.toBool() : Tables.Settings.Cut;
}

double TTimelineCheck::GetNullRowDissolve(int magNo)
{
    TSQLMemTable& m = Tables.TableMagazineHidden;
    if (!m.Active() || m.IsEmpty())
        return 0.0;
    // Works like GetNullRowCut, with the settings' dissolve as the fallback. InsertNullRows asks
    // for it only when UseDissolveNullRows is off.
    const QVariant v = m.Lookup(F("MagNo"), magNo, F("NullRowDissolve"));
    return v.isValid() ? v.toDouble() : Tables.Settings.Dissolve;
}

bool TTimelineCheck::FinishTimeline()
{
    // Asked before the first change, so a refusal leaves the timeline as it is.
    if (!View->ConfirmFinishingOptions())
        return false;
    TimelineCheckRunning = true;
    View->CloseReport();
    if (Tables.Settings.AdoptSlideCommentsToMagazine && Rules)
        Rules->MagazineAdoptSlideCommentsExecute(true);
    // The steps are adapted while the timeline still consists of slides alone, and the null rows
    // come after that. The sync points must wait until last, because one of their rules looks for
    // a null row in front of the step.
    FinishProgSteps();
    const int former = formerProgNo_;
    const int inFront = InsertNullRows(former);
    for (int t = 0; t < 2; ++t)
        if (TrackCovered(t))
            CheckAudioSyncPoints(t);
    Tables.GotoMagazine(1, true, false);
    Tables.View->SelectFirstVisibleColumn(Tables.TableMagazine);
    Tables.View->SelectFirstVisibleColumn(Tables.TableSlide);
    // The former step has moved down by the null rows inserted before it: with step 5 and one null
    // row in front, the cursor goes to 6.
    Tables.GotoProgStep(former + inFront, true, false);
    Tables.View->SelectFirstVisibleColumn(Tables.TableTimeline);
    return true;
}

void TTimelineCheck::FinishProgSteps()
{
    TSQLMemTable& t = Tables.TableTimeline;
    if (!t.Active() || t.IsEmpty())
        return;
    const TDefaultValues& s = Tables.Settings;
    TTableHandlerBracket bracket(Tables, nullptr, true); // no field rule runs
    // Paired with EnableControls at the end; in between the grid does not follow the cursor
    // through the rows.
    t.DisableControls();
    TField& slideNo = t.FieldByName(F("SlideNo"));
    TField& magNo = t.FieldByName(F("MagNo"));
    TField& format = t.FieldByName(F("SlideFormat"));
    TField& brightness = t.FieldByName(F("Brightness"));
    TField& mech = t.FieldByName(F("MechFunction"));
    TField& light = t.FieldByName(F("LightFunction"));
    TField& cut = t.FieldByName(F("Cut"));
    TField& dissolve = t.FieldByName(F("Dissolve"));
    TField& pause = t.FieldByName(F("Pause"));
    TField& timer = t.FieldByName(F("Timer"));
    const int rows = t.RecordCount();
    int previousFormat = 0, previousMagNo = 0;
    t.First();
    // w is the row number that goes with the cursor. Both advance in the loop header, so the
    // continue for null rows and for unchanged rows cannot let them drift apart.
    for (int w = 1; !t.Eof(); ++w, t.Next()) {
        const int rowFormat = format.AsInteger();
        const int rowMagNo = magNo.AsInteger();
        // The first row has no predecessor and so never counts as a format change.
        const bool formatChange = w > 1 && rowFormat != previousFormat;
        const bool sameMagazine = w > 1 && rowMagNo == previousMagNo;
        previousFormat = rowFormat;
        previousMagNo = rowMagNo;
        if (slideNo.AsInteger() == 0)
            continue; // null row

        // The rules below work on copies of the fields and build on one another; the row is
        // written once at the end, and only if something differs.
        int b = brightness.AsInteger();
        int lf = light.AsInteger();
        const int mf = mech.AsInteger();
        bool c = cut.AsBoolean();
        double d = dissolve.AsFloat();
        double timerValue = timer.AsFloat();

        if (s.UseBrightness)
            b = s.Brightness;
        if (s.UseHandlingForFormatChange && formatChange) {
            // Setting 0 takes light function 6 away at a format change, setting 1 enters it where
            // no other one stands. In uncoupled magazines it is entered only within a magazine,
            // because group 10 forbids light functions on a magazine's first slide.
            if (s.HandlingForFormatChange == 0 && lf == 6)
                lf = 0;
            else if (s.HandlingForFormatChange == 1 && lf == 0 &&
                     (Tables.MagTypeMix == 10 || Tables.MagTypeMix == 15 || sameMagazine))
                lf = 6;
            // An upper bound, not a fixed value: with 2.0 a dissolve of 3.0 is shortened to 2.0,
            // while one of 1.0 stays.
            if (!c && d > s.DissolveFormatChange)
                d = s.DissolveFormatChange;
            // The shortest dissolve is stored as a cut, here and in the rule below.
            if (!c && s.DissolveFormatChange == s.MinDissolve)
                c = true;
        }
        // Leaves out steps with a light function, including one entered just above, and steps with
        // a format change, so the handling of format changes is not overwritten.
        if (s.UseDissolve && lf == 0 && !formatChange) {
            d = s.Dissolve;
            c = s.Dissolve == s.MinDissolve;
        }
        // A standing time of 0 is kept: group 9 lets it pass without a pause only where the next
        // step waits for the audio, and a fixed time would undo that.
        if (s.UseTimer && !pause.AsBoolean() && mf == 0 && lf == 0 && timerValue > 0.0) {
            // The next step, the last one compared with itself.
            const int q = std::min(w + 1, rows);
            if (q == w || (Tables.GetMechFunction(q) == 0 && Tables.GetLightFunction(q) == 0))
                timerValue = s.Timer;
        }

        // Unchanged rows are not opened for editing. The exact comparison of the numbers is sound,
        // since an untouched copy is the very value that was read.
        if (b == brightness.AsInteger() && lf == light.AsInteger() && c == cut.AsBoolean() &&
            d == dissolve.AsFloat() && timerValue == timer.AsFloat())
            continue;
        t.Edit();
        if (b != brightness.AsInteger())
            brightness.SetValue(b);
        if (lf != light.AsInteger())
            light.SetValue(QString::number(lf));
        if (c != cut.AsBoolean())
            cut.SetValue(c);
        if (d != dissolve.AsFloat())
            dissolve.SetValue(d);
        if (timerValue != timer.AsFloat())
            timer.SetValue(timerValue);
        t.Post();
    }
    t.EnableControls();
}

int TTimelineCheck::InsertNullRows(int formerProgNo)
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    if (!t.Active() || t.IsEmpty())
        return 0;
    TDefaultValues& s = Tables.Settings;
    // Builds one null row: slide number 0 marks it, the light and time values come from the
    // settings, and cut and dissolve from the magazine where they were saved. The audio fields are
    // set to neutral values, so the row neither starts nor ends a track.
    auto append = [&](int progNo, int magNo) {
        t.Append();
        auto set = [&t](const char* name, const QVariant& v) { t.FieldByName(F(name)).SetValue(v); };
        set("ProgNo", progNo);
        set("PositionMarker", s.PositionMarker);
        set("MagNo", magNo);
        set("SlideNo", 0);
        set("SlideNoAbs", 0);
        set("SlideFormat", QString::number(s.SlideFormat));
        set("Brightness", s.Brightness);
        set("MechFunction", QString::number(s.MechFunction));
        set("LightFunction", QString::number(s.LightFunction));
        set("Cut", GetNullRowCut(magNo));
        set("Dissolve", s.UseDissolveNullRows ? s.Dissolve : GetNullRowDissolve(magNo));
        set("Pause", s.Pause);
        set("Timer", s.Pause ? 0.0 : s.Timer);
        set("SpecialTimer", s.SpecialTimer);
        set("Counter", s.Counter);
        for (int track = 0; track < 2; ++track) {
            auto name = [track](const char* n) { return TShowTables::AudioFieldName(F(n), track); };
            t.FieldByName(name("AudioFunction")).SetValue(QStringLiteral("0"));
            t.FieldByName(name("AudioDissolve")).SetValue(0.0);
            t.FieldByName(name("AudioTrackLevel")).SetValue(0.0);
            t.FieldByName(name("AudioVolume")).SetValue(100);
            t.FieldByName(name("AudioLooping")).SetValue(s.AudioLooping);
        }
        t.Post();
    };

    const TMagTypeMix mix = Tables.MagTypeMix;
    int inFront = 0;
    if (mix == 10 || mix == 15) {
        // Coupled magazines need a single null row at the end, carrying the last magazine's
        // number. No step moves, hence the return value 0.
        append(t.RecordCount() + 1, MagazineCount());
        return 0;
    }
    // Make room: one free ProgNo after each magazine but the last.
    for (int row = t.RecordCount(); row >= 1; --row) {
        // Goes from the last row to the first, so a raised number never meets one still in use.
        // Upwards from the front, step 4 would become 5 while the old 5 still existed.
        t.SetRecNo(row);
        const int magNo = t.FieldByName(F("MagNo")).AsInteger();
        if (magNo > 1) {
            t.Edit();
            // Magazine m has m - 1 null rows in front of it. Steps 1-3, 4-5 and 6 in magazines 1,
            // 2 and 3 become 1-3, 5-6 and 8, leaving 4 and 7 free. This relies on ascending
            // magazines that each have steps, which groups 2 and 4 have checked.
            t.FieldByName(F("ProgNo")).SetValue(t.FieldByName(F("ProgNo")).AsInteger() + magNo - 1);
            t.Post();
        }
    }
    struct TRow {
        int ProgNo, MagNo, SlideNo;
    };
    // A copy of the numbers is taken first, because appending rows to the table while walking
    // through it would shift the record positions.
    std::vector<TRow> rows;
    for (int row = 1; row <= t.RecordCount(); ++row) {
        t.SetRecNo(row);
        rows.push_back({t.FieldByName(F("ProgNo")).AsInteger(), t.FieldByName(F("MagNo")).AsInteger(),
                        t.FieldByName(F("SlideNo")).AsInteger()});
    }
    int previous = 1;
    for (const TRow& row : rows) {
        if (row.SlideNo == 0 || row.MagNo <= previous)
            continue;
        // The free number lies directly before the first step of a new magazine, and the null row
        // belongs to the magazine that ends there: step 5 of magazine 2 gives null row 4 with
        // magazine 1.
        append(row.ProgNo - 1, previous);
        // Takes the shift back to compare with the number from before: 5 - 2 + 1 = 4 and 8 - 3 + 1
        // = 6. A former step 5 has one null row in front of it, since 5 >= 4 but not >= 6.
        if (formerProgNo >= row.ProgNo - row.MagNo + 1)
            ++inFront;
        previous = row.MagNo;
    }
    // The null row after the last magazine. The record count already includes the rows just
    // appended: 6 steps and 2 null rows give number 9.
    append(t.RecordCount() + 1, rows.back().MagNo);
    return inFront;
}

void TTimelineCheck::UncheckTimeline()
{
    // The graph shows the checked timeline only.
    View->CloseTimelineGraph();
    // Position and column are noted before the rows disappear and are set again at the end.
    const int recNo = Tables.TableTimeline.Active() ? Tables.TableTimeline.RecNo() : 0;
    const int column = View->TimelineColumn();
    const int count = StepCount();
    int nullRows = 0;
    for (int p = 1; p <= count; ++p)
        if (Tables.IsNullRow(p)) {
            ++nullRows;
            const int magNo = Tables.GetMagNoOfProgNo(p);
            // Saves the null row's cut and dissolve in its magazine, where GetNullRowCut and
            // GetNullRowDissolve find them at the next check. This must happen before
            // RemoveNullRows.
            Tables.SetMagazineField(magNo, F("NullRowCut"), true, Tables.GetCut(p));
            Tables.SetMagazineField(magNo, F("NullRowDissolve"), true, Tables.GetDissolve(p));
        }
    Tables.RemoveNullRows();
    View->UpdateGridFooters(4, false);
    State.SetTimelineCheckDone(false);
    TSQLMemTable& visible = Tables.TableTimeline;
    // Fewer rows are left, so the old position is limited to the last one: from row 12 of 12 with
    // two null rows, the cursor goes to row 10.
    if (visible.Active() && !visible.IsEmpty() && recNo > 0)
        visible.SetRecNo(std::min(recNo, visible.RecordCount()));
    View->SelectTimelineColumn(column);
    // The join runs this on shows that may have had none: then there is nothing to tell.
    if (nullRows > 0)
        View->Notice(0, 3, T("Die Null-Zeilen wurden aus der Timeline entfernt!"));
}
