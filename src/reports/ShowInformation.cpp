// The show's running time, its information text and the scaling to a wanted length.

#include "reports/ShowInformation.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "model/CodeTables.h"
#include "reports/TimelineCheck.h"

#include <algorithm>
#include <cmath>

namespace {

// The literals contain umlauts in UTF-8 and must be decoded as such.
QString T(const char* text) { return QString::fromUtf8(text); }

// The dissolve and standing time a step adds, by its light function.
struct TStepTimes {
    bool Counted = false; // a light function the running time knows
    bool Special = false; // light functions 1 to 7
    double Dissolve = 0.0;
    double Timer = 0.0;
};

// Light functions 1 and 2 add the special timer to the standing time, 3 to 5 count the dissolve as
// often as the counter says, 6 and 7 count it twice. A dissolve of 2 s with light function 4 and
// counter 3 thus adds 6 s.
TStepTimes StepTimes(TShowTables& tables, int n)
{
    TStepTimes times;
    const int light = int(tables.GetLightFunction(n));
    const double d = tables.GetDissolve(n);
    const double s = tables.GetTimer(n);
    switch (light) {
    case 0:
        times = {true, false, d, s};
        break;
    case 1:
    case 2:
        times = {true, true, d, s + tables.GetSpecialTimer(n)};
        break;
    case 3:
    case 4:
    case 5:
        times = {true, true, d * tables.GetCounter(n), s};
        break;
    case 6:
    case 7:
        times = {true, true, d * 2, s};
        break;
    // Any other light function keeps Counted false, and the caller then leaves the step out of the
    // sums.
    default:
        break;
    }
    return times;
}

// A value within [low, high]; a value outside is set to the limit it passed and noted.
double Clamp(double value, double low, double high, bool& corrected)
{
    // The flag is set here but never cleared, so one variable can gather the outcome of many
    // calls. A value equal to a limit does not count as corrected.
    if (value < low) {
        corrected = true;
        return low;
    }
    if (value > high) {
        corrected = true;
        return high;
    }
    return value;
}

} // namespace

Duration SplitDuration(double seconds)
{
    Duration d;
    // Value keeps the unrounded seconds, which the scaling calculates with; only the counts and
    // the text are rounded.
    d.Value = seconds;
    // The report's formatter rounds to whole seconds before it splits, so 59.6 s never
    // reads as a 60th second.
    d.Text = TTimelineCheck::TimeText(SecondsToTime(seconds));
    // Adding 500 ms before the whole-number division rounds to the nearest second, and a negative
    // time becomes 0. 3725.7 s gives 3726 whole seconds: 1 hour, 3726 / 60 % 60 = 2 minutes and 6
    // seconds.
    const qint64 whole = std::max<qint64>(0, (TimeToMilliseconds(SecondsToTime(seconds)) + 500) / 1000);
    d.Hours = qint32(whole / 3600);
    d.Minutes = qint32(whole / 60 % 60);
    d.Seconds = qint32(whole % 60);
    return d;
}

TShowInformation::TShowInformation(TShowTables& tables, TUndoList& undo, TDocumentState& state)
    : Tables(tables), Undo(undo), State(state)
{
}

int TShowInformation::StepCount()
{
    // An inactive table counts as having no steps, so the loops over the steps do not run.
    return Tables.TableTimelineHidden.Active() ? Tables.TableTimelineHidden.RecordCount() : 0;
}

void TShowInformation::CalcSlideShowDuration()
{
    ShowDuration& a = SlideShow.Actual;
    // Starting from fresh zeros keeps a repeated call from adding to the sums of the last one.
    a = ShowDuration();
    const int count = StepCount();
    for (int n = 1; n <= count; ++n) {
        if (Tables.IsNullRow(n))
            continue;
        // A step goes wholly to one kind: its light function decides for the dissolve and the
        // standing time together.
        const TStepTimes times = StepTimes(Tables, n);
        if (!times.Counted)
            continue;
        (times.Special ? a.Dissolves.Special : a.Dissolves.Normal).Value += times.Dissolve;
        (times.Special ? a.Timers.Special : a.Timers.Normal).Value += times.Timer;
    }
    // Only the total gets its counts and text; the four partial sums carry nothing but their
    // Value.
    a.Total = SplitDuration(a.Dissolves.Normal.Value + a.Dissolves.Special.Value + a.Timers.Normal.Value +
                            a.Timers.Special.Value);
}

QString TShowInformation::GetSlideShowInfo(const QStringList& slideShowDescr, const QString& documentFileName)
{
    const int magazines = Tables.TableMagazineHidden.Active() ? Tables.TableMagazineHidden.RecordCount() : 0;
    const int mix = Tables.CalcMagTypeMix();
    QString verdict = QStringLiteral("-");
    // Without magazines the verdict stays "-". A mix without a text of its own takes the one for
    // MagTypeMixNone.
    if (magazines > 0) {
        verdict = MagTypeMixText(mix);
        if (verdict.isEmpty())
            verdict = MagTypeMixText(MagTypeMixNone);
    }
    const TFormatCounts slotFormats = Tables.GetTotalFormatCounts();
    const int steps = StepCount();
    // The stored statistics keep their last counts when the timeline is empty.
    TTimelineStatistics stats;
    if (steps > 0) {
        // The statistics must be recalculated before they are copied, or the text would show the
        // counts of an earlier state.
        Tables.CalcTimelineStatistics();
        stats = Tables.Statistics;
    }
    // Has to run before the list below is built, whose last entry reads
    // SlideShow.Actual.Total.Text. The call also replaces the running times held in
    // SlideShow.Actual.
    CalcSlideShowDuration();
    QString lastChange = FileChangeText(documentFileName);
    if (lastChange.isEmpty())
        lastChange = QStringLiteral("-");

    // value() returns an empty text for an index beyond the list, so a short description is
    // allowed.
    auto d = [&](int i) { return slideShowDescr.value(i); };
    auto n = [](int v) { return QString::number(v); };
    // A growing text: the notes have no length limit.
    QStringList lines{
        T("***** Informationen zur Dia-Show *****"),
        QString(),
        T("*** Dia-Show-Beschreibung ***"),
        QString(),
        T("Beschreibung: ") + d(0),
        T("Ort: ") + d(1),
        T("Zeit: ") + d(2),
        T("Bemerkungen:"),
        d(3),
        T("Ablage: ") + d(4),
        T("Dia-Archiv: ") + d(5),
        T("Modul-Nummer: ") + d(6),
        T("Letzte Änderung: ") + lastChange,
        QString(),
        T("*** Magazine ***"),
        QString(),
        T("Zahl der Magazine: ") + n(magazines),
        T("Typ der Magazine: ") + verdict,
        QString(),
        T("*** Dias ***"),
        QString(),
        T("Zahl der Dia-Fächer: ") + n(Tables.GetTotalSlideCount()),
        T("Davon belegt: ") + n(Tables.GetTotalOccupiedCount()),
        T("Davon benutzt (in der Timeline): ") + n(Tables.GetTotalUsedCount()),
        T("Zahl der Dias im Querformat: ") + n(slotFormats.Landscape),
        T("Zahl der Dias im Hochformat: ") + n(slotFormats.Portrait),
        T("Zahl der Dias im Quadratformat: ") + n(slotFormats.Quadratic),
        T("Zahl der Bild-Dateien: ") + n(Tables.CountPictureFiles()),
        QString(),
        T("*** Timeline ***"),
        QString(),
        T("Zahl der Programm-Schritte: ") + n(steps),
        T("Zahl der Positions-Marker: ") + n(stats.PositionMarkerCount),
        T("Zahl der Dias im Querformat: ") + n(stats.StepFormatCounts.Landscape),
        T("Zahl der Dias im Hochformat: ") + n(stats.StepFormatCounts.Portrait),
        T("Zahl der Dias im Quadratformat: ") + n(stats.StepFormatCounts.Quadratic),
        T("Zahl der Cuts: ") + n(stats.CutCount),
        T("Zahl der Pausen: ") + n(stats.PauseCount),
        T("Zahl der eingetragenen Mechanischen Sonderfunktionen: ") + n(stats.MechFunctionCount),
        T("Zahl der eingetragenen Licht-Sonderfunktionen: ") + n(stats.LightFunctionCount),
        T("Zahl der Audio-Dateien: ") + n(stats.AudioFileCount[0] + stats.AudioFileCount[1]),
        T("Zahl der eingetragenen Audio-Funktionen: ") +
            n(stats.AudioFunctionCount[0] + stats.AudioFunctionCount[1]),
        T("Zahl der eingetragenen Audio-Synchronisations-Punkte: ") +
            n(stats.AudioSyncPointCount[0] + stats.AudioSyncPointCount[1]),
        T("Zahl der eingetragenen Audio-Loopings: ") + n(stats.AudioLoopingCount[0] + stats.AudioLoopingCount[1]),
        QString(),
        T("Status Timeline-Check: ") + (State.TimelineCheckDone() ? T("OK") : T("Nicht OK")),
        QString(),
        T("Dauer der Dia-Show (ohne Pausen): ca. ") + SlideShow.Actual.Total.Text,
    };
    // The closing line feed ends the last line; ReportLines makes no extra empty line of it.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TShowInformation::FixedTooLongText()
{
    return T("Die Summe der nicht zu skalierenden Überblend- bzw. Standzeiten\nüberschreitet bereits die "
             "gewünschte Gesamtdauer der Dia-Show!\nErhöhen Sie die gewünschte Gesamtdauer!");
}

QString TShowInformation::NothingToScaleText()
{
    return T("Die ausgewählten Überblend- bzw. Standzeiten ergeben zusammen 0 sec\nund können nicht "
             "skaliert werden!");
}

// Shown after the scaled times are already written: it reports limited values, not a refusal.
QString TShowInformation::CorrectedText()
{
    return T("Die gewünschte Dauer der Dia-Show ist zu kurz oder zu lang!\nDie sich ergebenden Überblend- "
             "bzw. Standzeiten wurden korrigiert,\nso dass sie innerhalb der für sie gültigen Bereiche "
             "liegen.");
}

QString TShowInformation::ScaledText() { return T("Die Dia-Show wurde erfolgreich skaliert!\n"); }

// Splits the running time into a fixed part (the kinds not chosen) and a part to scale, finds the
// factor that brings the whole to the wanted length, and writes the scaled times back step by
// step. All refusals come before the undo step is opened, so they leave the timeline untouched.
TScaleResult TShowInformation::ScaleSlideShow()
{
    const TSlideShow& s = SlideShow;
    if (!s.ScaleNormalDissolves && !s.ScaleSpecialDissolves && !s.ScaleNormalTimers && !s.ScaleSpecialTimers)
        return TScaleResult::NothingChosen;
    // The timeline may have changed since the last calculation, and the factor needs its current
    // sums.
    CalcSlideShowDuration();
    const ShowDuration& a = s.Actual;
    double fixed = 0.0;
    if (!s.ScaleNormalDissolves)
        fixed += a.Dissolves.Normal.Value;
    if (!s.ScaleSpecialDissolves)
        fixed += a.Dissolves.Special.Value;
    if (!s.ScaleNormalTimers)
        fixed += a.Timers.Normal.Value;
    if (!s.ScaleSpecialTimers)
        fixed += a.Timers.Special.Value;
    const double desired = s.Desired.Total.Value;
    const double actual = a.Total.Value;
    // With nothing left for the chosen times the factor would be zero or negative.
    if (desired - fixed <= 0) {
        MessageDlgEx(FixedTooLongText(), mtError, mbOK);
        return TScaleResult::FixedTooLong;
    }
    // The chosen times add up to nothing: no factor makes them the wanted length.
    if (actual - fixed <= 0) {
        MessageDlgEx(NothingToScaleText(), mtError, mbOK);
        return TScaleResult::NothingToScale;
    }
    // With 100 s fixed, 300 s actual and 200 s desired the factor is (200 - 100) / (300 - 100) =
    // 0.5: the chosen 200 s shrink to 100 s. The check above has ruled out a division by zero.
    const double f = (desired - fixed) / (actual - fixed);
    // Leaving here avoids an undo step that changes nothing. The comparison is exact, so even a
    // tiny difference goes on to the scaling.
    if (f == 1.0)
        return TScaleResult::Unchanged;

    const TDefaultValues& limits = Tables.Settings;
    const double minDissolve = limits.MinDissolve, maxDissolve = 25.0;
    const double maxTimer = limits.MaxTimer;
    // The special timer is a whole number, unlike the other two times, and has its own range.
    const int minSpecial = 1, maxSpecial = 9;

    // Opened before the first edit and committed after the last, so that one undo takes back the
    // scaling of all steps.
    TUndoStep step(Undo, State, TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    bool corrected = false;
    {
        // The field rules (type-2 roundings among them) do not run: the check judges the result.
        TTableHandlerBracket bracket(Tables, &Tables.TableTimeline, false);
        // Both guards last until the end of this block, so they are released before the message
        // box opens.
        THiddenRefreshPause pause(Tables, &Tables.TableTimeline);
        TSQLMemTable& t = Tables.TableTimelineHidden;
        TField& dissolve = t.FieldByName(QStringLiteral("Dissolve"));
        TField& timer = t.FieldByName(QStringLiteral("Timer"));
        TField& special = t.FieldByName(QStringLiteral("SpecialTimer"));
        const int count = StepCount();
        for (int n = 1; n <= count; ++n) {
            const bool nullRow = Tables.IsNullRow(n);
            const int light = int(Tables.GetLightFunction(n));
            const bool cut = Tables.GetCut(n);
            bool scaleDissolve = false, scaleTimer = false, scaleSpecial = false;
            // Null rows have their dissolve scaled whichever kinds are chosen, although they add
            // nothing to the running time.
            if (nullRow) {
                scaleDissolve = true;
            } else if (light == 0) {
                // The dissolve of a step marked as a cut is left as it is; its standing time is
                // still scaled.
                scaleDissolve = s.ScaleNormalDissolves && !cut;
                scaleTimer = s.ScaleNormalTimers;
            } else if (light >= 1 && light <= 7) {
                // The counter of light functions 3 to 5 is not touched: the dissolve it multiplies
                // is scaled, and the product follows.
                scaleDissolve = s.ScaleSpecialDissolves && !cut;
                scaleTimer = s.ScaleSpecialTimers;
                // Only light functions 1 and 2 count the special timer as standing time, so it is
                // scaled just there.
                scaleSpecial = scaleTimer && light <= 2;
            }
            // Steps without a chosen time are not opened for editing. scaleSpecial needs no test,
            // as it is only set together with scaleTimer.
            if (!scaleDissolve && !scaleTimer)
                continue;
            const double oldDissolve = Tables.GetDissolve(n);
            const double oldTimer = Tables.GetTimer(n);
            const int oldSpecial = Tables.GetSpecialTimer(n);
            t.SetRecNo(n);
            t.Edit();
            // The limits can keep a time from following the factor fully; the show then misses the
            // wanted length, which corrected records.
            if (scaleDissolve)
                dissolve.SetAsFloat(Clamp(oldDissolve * f, minDissolve, maxDissolve, corrected));
            if (scaleTimer)
                timer.SetAsFloat(Clamp(oldTimer * f, 0.0, maxTimer, corrected));
            // Limiting comes before cutting off the fraction: 5 * 0.5 = 2.5 becomes 2, while 1 *
            // 0.5 = 0.5 is first raised to 1 and noted. The lost fraction alone does not count as
            // a correction.
            if (scaleSpecial)
                special.SetAsInteger(int(std::trunc(Clamp(oldSpecial * f, minSpecial, maxSpecial, corrected))));
            t.Post();
        }
    }
    // The scaled times stay in the table in both cases; only the message and the result differ.
    if (corrected)
        MessageDlgEx(CorrectedText(), mtError, mbOK);
    else
        MessageDlgEx(ScaledText(), mtInformation, mbOK);
    SlideShowScaled = true;
    step.Commit();
    View->UpdateActionStates(true);
    return corrected ? TScaleResult::Corrected : TScaleResult::Scaled;
}
