#pragma once
// The slide editor's usage and comment actions without a window: every slot the timeline does
// not use marked as not occupied, the last non-empty slide comment taken over into the current
// slot or filled into the slots up to it (optionally also into their program steps). Each change
// runs in the editing frame (model/EditingFrame.h); the windows come through the rules' view.

#include "model/TableRules.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// The last non-empty comment before a slot: walking back through all slots in show order
// (MagNo, then SlideNo, across magazine borders) from the slot before P until a slot whose
// comment is not empty (blanks count). Without one the walk ends on the show's first slot with
// its empty comment; when P is the show's first slot, P itself is the source.
struct TLastSlideComment {
    TSlidePos Source;
    QString Text;
};
TLastSlideComment FindLastSlideComment(TShowTables& tables, const TSlidePos& p);

// "Nicht benutzte Dias de&markieren": every slot whose Used is false (unoccupied ones too)
// becomes unoccupied with the default format and no comment or picture; the magazines' counts
// are recomputed. One undo step of magazines and slots when any slot was rewritten. The number
// of slots rewritten.
int SlideUnmarkNotUsedSlides(TTableRules& rules);
// count + " Dia-Fächer wurden als \"Nicht belegt\" markiert!"
QString UnmarkedSlotsText(int count);

// "Letzten Dia-&Kommentar übernehmen": the comment goes into the current slot of the visible
// slot table through the comment rule (which trims it, may copy it into the slot's steps and
// records its own undo step), then the cursor moves to the next slot of the magazine (it stays
// on the magazine's last slot). Nothing when there is no comment.
void SlideAdoptLastSlideComment(TTableRules& rules);

// "Mit letztem Dia-K&ommentar auffüllen": every occupied slot after the comment's source up to
// and including the current slot takes the comment (from the show's first slot that is the slot
// after it); with `toTimeline` answering yes also the steps that show those slots. One undo
// step; nothing when there is no comment. `toTimeline` is asked only when the timeline has
// steps and the setting "ShowQueryForSlideComment" is on (off: the steps are always written).
// The number of slots written.
int SlideFillWithLastSlideComment(TTableRules& rules, const std::function<bool()>& toTimeline);
extern const char* const FillCommentsQuestion;

// The slots between the source and the drop cell of a Shift drag of a slide comment (the drop
// cell itself went through the comment rule first): each takes the comment through the Hidden
// twin, without the field rules. The rows join the undo step the running user action
// (TUndoAction) has recorded, the drop cell's, so that one undo takes back the drop and the fill
// together; without such a step they are a step of their own. Slots whose comment is already
// the text are left alone. The number of slots written.
int FillDroppedSlideComment(TTableRules& rules, const std::vector<TSlidePos>& slots, const QVariant& text);
