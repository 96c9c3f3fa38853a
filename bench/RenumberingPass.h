#pragma once
// The benchmarks' yardstick for whole-timeline work: the dataset layer's plain renumbering pass
// over the steps through the Hidden cursor (its cheapest whole-timeline write), every ProgNo
// written twice (up to 2n from the last step, then back down to n from the first) with the
// visible table asleep. The steps keep their numbers.

#include "model/ShowTables.h"

inline void RenumberTwice(TShowTables& tables)
{
    TSQLMemTable& hidden = tables.TableTimelineHidden;
    TField& progNo = hidden.FieldByName(QStringLiteral("ProgNo"));
    tables.TableTimeline.DisableControls();
    for (hidden.Last(); !hidden.Bof(); hidden.Prior()) {
        hidden.Edit();
        progNo.SetAsInteger(hidden.RecNo() * 2);
        hidden.Post();
    }
    for (hidden.First(); !hidden.Eof(); hidden.Next()) {
        hidden.Edit();
        progNo.SetAsInteger(hidden.RecNo());
        hidden.Post();
    }
    tables.TableTimeline.EnableControls();
}
