/*
 * Checks the values of one program step against the configured limits and turns each breach into a
 * record of German display texts. ReadStepLimitValues first gathers a step into a plain struct, so
 * the checks that take it need no table access. StepLimitViolations works through that struct and
 * hands the standing time to StandingTimeViolation, which can also be called alone. The step count
 * check and the global brightness are separate calculations, and the brightness reads the timeline
 * itself.
 */
#include "model/ProjectorLimits.h"

#include "app/DefaultValues.h"
#include "app/Numbers.h"
#include "model/CodeTables.h"
#include "model/ShowNumbering.h"
#include "model/ShowTables.h"

#include <algorithm>
#include <cmath>

namespace {

QString Tenths(int tenths) { return FormatFloat(QStringLiteral("0.0"), tenths / 10.0); }
QString Seconds(int tenths) { return Tenths(tenths) + QStringLiteral(" sec"); }
QString Range(int low, int high, const QString& unit = QString())
{
    return QStringLiteral("%1 bis %2").arg(low).arg(high) + unit;
}

} // namespace

TStepLimitValues ReadStepLimitValues(TShowTables& tables, int n)
{
    TStepLimitValues v;
    v.SlideNoAbs = tables.GetSlideNoAbs(n);
    v.Timer = tables.GetTimer(n);
    v.Dissolve = tables.GetDissolve(n);
    v.Brightness = tables.GetBrightness(n);
    v.LightFunction = tables.GetLightFunction(n);
    TSQLMemTable& steps = tables.TableTimelineHidden;
    // Steps count from 1, so n equal to the record count is the last step. It has no successor to
    // read, and NextLightFunction keeps its default 0.
    if (steps.Active() && n < steps.RecordCount())
        v.NextLightFunction = tables.GetLightFunction(n + 1);
    v.SpecialTimer = tables.GetSpecialTimer(n);
    v.Counter = tables.GetCounter(n);
    return v;
}

std::optional<TLimitViolation> StandingTimeViolation(const TStepLimitValues& step, const TDefaultValues& limits)
{
    // Both limits and the value go through the same factor and rounding, so the comparison is
    // between whole numbers and a floating-point remainder cannot push a value that equals a limit
    // outside it.
    const int minTimer = RoundToInt(limits.MinTimer * GetTimerFactor());
    const int maxTimer = RoundToInt(limits.MaxTimer * GetTimerFactor());
    const int timer = RoundToInt(step.Timer * GetTimerFactor());
    const bool fadeIn = step.LightFunction == 1 || step.NextLightFunction == 1;
    // With limits of 55 and 6000, a timer of 0 or 55 passes, 40 passes only when this step or the
    // next has light function 1, and -1 or 6001 fails in every case.
    if (timer >= 0 && timer <= maxTimer && (timer == 0 || timer >= minTimer || fadeIn))
        return std::nullopt;
    const QString upTo = QStringLiteral(" bis ") + Seconds(maxTimer);
    const QString allowed =
        fadeIn ? QString(Tenths(0) + upTo) : QString(Seconds(0) + QStringLiteral(" oder ") + Tenths(minTimer) + upTo);
    return TLimitViolation{TLimitedValue::Timer, QStringLiteral("Standzeit"), Seconds(timer), allowed};
}

std::vector<TLimitViolation> StepLimitViolations(const TStepLimitValues& step, const TDefaultValues& limits)
{
    std::vector<TLimitViolation> out;
    if (step.SlideNoAbs < 0 || step.SlideNoAbs > limits.MaxSlideNoAbs)
        out.push_back({TLimitedValue::SlideNoAbs, QStringLiteral("Dia-Nummer absolut"), QString::number(step.SlideNoAbs),
                       Range(0, limits.MaxSlideNoAbs)});
    if (std::optional<TLimitViolation> timer = StandingTimeViolation(step, limits))
        out.push_back(*timer);
    // The dissolve has only a lower bound here; it is compared in tenths, so 0.04 seconds counts
    // as 0.
    const int minDissolve = RoundToInt(limits.MinDissolve * 10);
    const int dissolve = RoundToInt(step.Dissolve * 10);
    if (dissolve < minDissolve)
        out.push_back({TLimitedValue::Dissolve, QString::fromUtf8("Überblendzeit"), Seconds(dissolve),
                       QStringLiteral("ab ") + Seconds(minDissolve)});
    if (step.Brightness < 0 || step.Brightness > limits.MaxBrightness)
        out.push_back({TLimitedValue::Brightness, QStringLiteral("Helligkeit"), QStringLiteral("%1 %").arg(step.Brightness),
                       Range(0, limits.MaxBrightness, QStringLiteral(" %"))});
    if (LightFunctionUsesSpecialTimer(step.LightFunction) &&
        (step.SpecialTimer < limits.MinSpecialTimer || step.SpecialTimer > limits.MaxSpecialTimer))
        out.push_back({TLimitedValue::SpecialTimer, QStringLiteral("Effekt-Standzeit"),
                       QStringLiteral("%1 sec").arg(step.SpecialTimer),
                       Range(limits.MinSpecialTimer, limits.MaxSpecialTimer, QStringLiteral(" sec"))});
    // The lower bound of the counter is fixed at 1, while the upper one comes from the limits. A
    // light function that does not use the counter lets any stored value pass.
    if (LightFunctionUsesCounter(step.LightFunction) && (step.Counter < 1 || step.Counter > limits.MaxCounter))
        out.push_back({TLimitedValue::Counter, QString::fromUtf8("Effekt-Zähler"), QString::number(step.Counter),
                       Range(1, limits.MaxCounter)});
    return out;
}

std::optional<TLimitViolation> ProgStepCountViolation(int count, const TDefaultValues& limits)
{
    if (count <= limits.MaxProgSteps)
        return std::nullopt;
    // The value reported is the first step number that no longer fits, not the count: with room
    // for 500 steps, a count of 620 is reported as 501.
    return TLimitViolation{TLimitedValue::ProgNo, QStringLiteral("Programm-Nummer"),
                           QString::number(limits.MaxProgSteps + 1), Range(1, limits.MaxProgSteps)};
}

std::optional<double> MaxGlobalBrightness(int highestBrightness, int maxBrightness)
{
    if (highestBrightness <= 0)
        return std::nullopt;
    // Rounding down to hundredths keeps the brightest step within the maximum. For a maximum of
    // 100 and a brightest step of 30, 333.33 becomes 333 and the result 3.33, which gives 99.9;
    // 3.34 would give 100.2.
    return std::floor(double(maxBrightness) * 100.0 / highestBrightness) * 0.01;
}

TGlobalBrightness EffectiveGlobalBrightness(TShowTables& tables, const TDefaultValues& settings)
{
    TGlobalBrightness g;
    // A closed timeline counts as brightness 0, which yields no bound and so falls back to 1.0 in
    // the next step.
    const int highest = tables.TableTimelineHidden.Active() ? tables.HighestBrightness() : 0;
    g.Bound = MaxGlobalBrightness(highest, settings.MaxBrightness).value_or(1.0);
    g.Factor = std::min(settings.GlobalBrightness, g.Bound);
    return g;
}
