#pragma once
// Why the show has no slot at a place that names one: a magazine number beyond its magazines, a
// slide number beyond its magazine's slots. The timeline check and the live edits say it alike.

#include "app/Records.h"

#include <QString>

class TShowTables;

// "Das Magazin 5 gibt es in der Dia-Show nicht!", or the slot beyond its magazine with the
// magazine's slot count; empty when the show has the slot.
QString MissingSlotText(TShowTables& tables, const TSlidePos& slot);
