/*
 * Checks a slot's address against the show, magazine first and then slide number, and words the
 * first mismatch as a message for the user.
 */
#include "model/MissingSlot.h"

#include "model/ShowTables.h"

QString MissingSlotText(TShowTables& tables, const TSlidePos& slot)
{
    // A closed table counts as no magazines, so any magazine number is then reported missing.
    const int magazines = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    if (slot.MagNo < 1 || slot.MagNo > magazines)
        return QString::fromUtf8("Das Magazin %1 gibt es in der Dia-Show nicht!").arg(slot.MagNo);
    // Asked only once the magazine number is known to be in range.
    const int slots = tables.GetSlideCount(slot.MagNo);
    if (slot.SlideNo < 1 || slot.SlideNo > slots)
        return QString::fromUtf8("Das Dia-Fach %1 gibt es im Magazin %2 nicht! Das Magazin hat %3 Dia-Fächer.")
            .arg(slot.SlideNo)
            .arg(slot.MagNo)
            .arg(slots);
    return QString();
}
