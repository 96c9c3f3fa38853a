#pragma once
// The definitions of the show's three tables as their Save twins write them to table files
// ("TableMagazineSave_V08", "TableSlideSave_V08", "TableTimelineSave_V08"): field order,
// types and sizes, and the one index of each.

#include "files/TableImage.h"

enum class TShowTableKind { Magazine = 0, Slide = 1, Timeline = 2 };

// An empty table with the kind's definitions; object identifiers are handed out from
// firstObjectId on, and the image's counter is the last one given.
TTableImage NewShowTableImage(TShowTableKind kind, qint32 firstObjectId = 1);
QString ShowTableSaveName(TShowTableKind kind);
// Rows are allocated in steps of 10 for magazines and 100 for slots and steps.
qint32 ShowTableAllocationStep(TShowTableKind kind);
