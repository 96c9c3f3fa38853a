/*
 * Turns a dialog mode and a default type code into list entries and a preselected index, and finds
 * the code of a chosen text by comparing it with the MagTypeText of each code in turn.
 */
#include "editing/MagTypeChoice.h"

#include "model/CodeTables.h"

TMagTypeChoice MagTypeChoiceOf(int mode, int defaultType, const QStringList& offered)
{
    TMagTypeChoice choice;
    if (mode == 0) {
        choice.Fill = true;
        choice.Items = offered;
        const QString wanted = MagTypeText(defaultType);
        // The empty text is caught first so that it cannot select an empty entry; a text that is
        // not offered gives -1 from indexOf as well.
        choice.Selected = wanted.isEmpty() ? -1 : int(offered.indexOf(wanted));
    } else if (mode == 1) {
        choice.Fill = true;
        for (int t = 0; t < MagTypeCount; ++t)
            choice.Items << MagTypeText(t);
        choice.Selected = defaultType >= 0 && defaultType < MagTypeCount ? defaultType : -1;
    }
    return choice;
}

int MagTypeOfText(const QString& text)
{
    for (int t = 0; t < MagTypeCount; ++t)
        if (MagTypeText(t) == text)
            return t;
    return -1;
}
