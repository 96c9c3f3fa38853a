// Magazine actions of the magazine editor: the comment adoption.

#include "model/TableRules.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

void TTableRules::MagazineAdoptSlideCommentsExecute(bool checkFinishing)
{
    TSQLMemTable& mags = Tables.TableMagazineHidden;
    if (mags.Active()) {
        // Inside the check's finishing the check's own step covers the comments.
        TUndoStep step(Undo, State,
                       TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::None, TUndoScope::None),
                       !checkFinishing);
        const auto commentOf = [this](const TSlidePos& p) {
            const QString c = Tables.GetSlideComment(p.MagNo, p.SlideNo);
            return c.isEmpty() ? Text("_____") : c;
        };
        const int count = mags.RecordCount();
        for (int i = 1; i <= count; ++i)
            Tables.SetMagazineField(i, QStringLiteral("MagComment"), false,
                                    QString(commentOf(Tables.GetFirstOccupiedSlot(i)) + Text(" ... ") +
                                            commentOf(Tables.GetLastOccupiedSlot(i))));
        if (!checkFinishing)
            step.Commit();
    }
    View->UpdateActionStates(true);
}
