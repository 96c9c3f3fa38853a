#pragma once
// The settings dialog "Voreinstellungen" (least form: what the serial configuration window reads
// of it and sets in it; the dialog with its controls comes with its own topic). The projector
// type the configuration works with is the one chosen in the dialog's list, not the stored one.

#include "app/DefaultValues.h"

class TFormDefaultValues {
public:
    explicit TFormDefaultValues(const TDefaultValues& values) : values_(values) {}

    // The projector type chosen in the dialog's projector list; the stored type while none
    // was chosen.
    int SelectedProjectorType() const { return selected_ >= 0 ? selected_ : values_.ProjectorType; }
    // Chooses a type in the list (negative: back to the stored one).
    void SelectProjectorType(int type) { selected_ = type; }

    // The serial configuration was confirmed since the projector type was changed.
    bool SerialConfigured = false;

private:
    const TDefaultValues& values_;
    int selected_ = -1;
};
