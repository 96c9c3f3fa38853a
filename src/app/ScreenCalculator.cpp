/*
 * Computes one of three projection quantities from the other two by a single proportion with
 * Factor, once Mode has been set. Inputs names the two quantities to ask for, Compute gives the
 * number or nothing, and ResultText puts that number into the display mask of the computed
 * quantity.
 */
#include "app/ScreenCalculator.h"

#include "app/Numbers.h"

#include <cmath>

const TProjectionField& ProjectionField(TProjectionQuantity quantity)
{
    // Indexed by the enumerator's value, so the rows must stay in the order FocalLength,
    // ScreenSize, Distance.
    static const TProjectionField fields[] = {
        {1.0, 1000.0, "###0", "90"},    // focal length, mm
        {0.1, 100.0, "##0.00", "1,75"}, // screen size, m
        {0.1, 100.0, "##0.00", "4,50"}, // distance, m
    };
    return fields[int(quantity)];
}

std::array<TProjectionQuantity, 2> TScreenCalculator::Inputs() const
{
    using Q = TProjectionQuantity;
    switch (Mode) {
    case Q::FocalLength:
        return {Q::ScreenSize, Q::Distance};
    case Q::ScreenSize:
        return {Q::FocalLength, Q::Distance};
    case Q::Distance:
        break;
    }
    return {Q::FocalLength, Q::ScreenSize};
}

std::optional<double> TScreenCalculator::Compute(double focalLength, double screenSize, double distance) const
{
    double dividend = 0.0, divisor = 0.0;
    switch (Mode) {
    case TProjectionQuantity::FocalLength:
        dividend = distance * Factor;
        divisor = screenSize;
        break;
    case TProjectionQuantity::ScreenSize:
        dividend = distance * Factor;
        divisor = focalLength;
        break;
    case TProjectionQuantity::Distance:
        // With the default texts, 1.75 m and a 90 mm lens give 1.75 * 90 / 35 = 4.5 m.
        dividend = screenSize * focalLength;
        divisor = Factor;
        break;
    }
    // Division by zero gives infinity or NaN rather than an error: test both explicitly.
    if (divisor == 0.0)
        return std::nullopt;
    const double result = dividend / divisor;
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

QString TScreenCalculator::ResultText(double result) const
{
    return FormatFloat(QString::fromLatin1(ProjectionField(Mode).DisplayMask), result);
}

QString ProjectionArithmeticErrorText()
{
    return QString::fromUtf8("Division durch Null, überprüfen Sie die Eingabewerte!");
}
