#pragma once
// What the magazine-type dialog offers and what its choice means, without the window: in mode 0
// the caller's list of type texts with the default's text selected, in mode 1 all eight types
// in code order with the default selected; the chosen text gives back its type code.

#include <QString>
#include <QStringList>

struct TMagTypeChoice {
    bool Fill = false;   // false: any other mode leaves the list as it was
    QStringList Items;
    int Selected = -1;   // index into Items; -1 selects nothing
};
TMagTypeChoice MagTypeChoiceOf(int mode, int defaultType, const QStringList& offered);

// The first type code 0..7 whose text is the given one; -1 for none.
int MagTypeOfText(const QString& text);
