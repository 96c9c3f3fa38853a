#pragma once
// The projection calculator without its window: focal length of the lens (mm), width or height
// of the screen (m) and distance between projector and screen (m) belong together as
// f = d x 35 / s; the mode says which of the three is computed from the other two.

#include <QString>

#include <array>
#include <optional>

enum class TProjectionQuantity { FocalLength, ScreenSize, Distance };

// A quantity's number field: bounds, display mask and the number put into an empty field.
struct TProjectionField {
    double MinValue, MaxValue;
    const char* DisplayMask;
    const char* DefaultText;
};
const TProjectionField& ProjectionField(TProjectionQuantity quantity);

class TScreenCalculator {
public:
    // The factor of the formulas (a 35 mm slide).
    static constexpr double Factor = 35.0;

    // What is computed; a new calculator computes the distance.
    TProjectionQuantity Mode = TProjectionQuantity::Distance;

    // The two inputs of the mode, the first one being the field that gets the focus (the screen
    // size in the focal-length mode, else the focal length).
    std::array<TProjectionQuantity, 2> Inputs() const;

    // The result of the mode from the inputs (the result's own argument is not read); none when
    // the arithmetic fails: a zero divisor, or a quotient that is no finite number.
    std::optional<double> Compute(double focalLength, double screenSize, double distance) const;
    // The result as its field shows it ("###0" for millimetres, "##0.00" for metres).
    QString ResultText(double result) const;
};

// The message of a failed calculation.
QString ProjectionArithmeticErrorText();
