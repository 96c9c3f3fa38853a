/*
 * Turns action ids into names and categories, and names back into ids. The name array comes from
 * the same macro list as the enum, so an id's number is its index there, and the reverse lookup is
 * a hash over that array. Categories come from a list of exceptions first, then from the name's
 * prefix.
 */
#include "app/ActionIds.h"

#include <QHash>
#include <QString>

namespace {

const char* const Names[] = {
#define CARVELIN_ACTION_NAME(name) #name,
    CARVELIN_ACTION_IDS(CARVELIN_ACTION_NAME)
#undef CARVELIN_ACTION_NAME
};
static_assert(std::size(Names) == size_t(TActionId::Count));

} // namespace

const char* ActionName(TActionId id)
{
    const int i = int(id);
    return i >= 0 && i < int(TActionId::Count) ? Names[i] : "";
}

const char* ActionCategory(TActionId id)
{
    using A = TActionId;
    // Stops option items, Count and negative values here, so that they don't reach the prefix
    // tests.
    if (int(id) < 0 || id >= FirstOptionItem)
        return "";
    // SlideShowPicture and SlideShowQueryForSlideComment must be caught here, as their prefix
    // would put them under 300_SlideShow.
    switch (id) {
    case A::EditUndo: case A::EditRedo: case A::DiscardUndoList: case A::EditSearch: case A::EditGoto:
        return "100_Edit";
    case A::ProjectorActivate: case A::ProjectorFirmwareVersion: case A::ProjectorRemoteControl:
        return "700_Projector";
    case A::LightTable: case A::AudioPlayer: case A::AudioRecorder: case A::ScreenCalculator:
    case A::SetScreenBrightness:
        return "800_Tools";
    case A::HelpContents: case A::HelpSearch: case A::HelpNews: case A::HelpTipsAndTricks:
    case A::HelpSchedule: case A::Info: case A::ShowFilePaths: case A::SearchForUpdates:
    case A::RestoreTopMostForms:
        return "900_Help";
    case A::SlideShowPicture: case A::SlideShowQueryForSlideComment:
        return "500_SlideEditor";
    default:
        break;
    }
    // The others by the editor or menu their name begins with.
    const QLatin1String name(ActionName(id));
    if (name.startsWith(QLatin1String("File")))
        return "000_File";
    // Must come before the "Slide" test, which names such as SlideShowInfo would pass as well.
    if (name.startsWith(QLatin1String("SlideShow")))
        return "300_SlideShow";
    if (name.startsWith(QLatin1String("Magazine")))
        return "400_MagazineEditor";
    if (name.startsWith(QLatin1String("Slide")))
        return "500_SlideEditor";
    if (name.startsWith(QLatin1String("Timeline")))
        return "600_TimelineEditor";
    return "";
}

std::optional<TActionId> FindActionId(QStringView name)
{
    // Built once, on the first call; option items are found too, and letter case counts.
    static const QHash<QString, TActionId> ids = [] {
        QHash<QString, TActionId> h;
        for (int i = 0; i < int(TActionId::Count); ++i)
            h.insert(QString::fromLatin1(Names[i]), TActionId(i));
        return h;
    }();
    const auto it = ids.constFind(name.toString());
    if (it == ids.constEnd())
        return std::nullopt;
    return *it;
}
