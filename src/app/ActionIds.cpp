#include "app/ui/ActionIds.h"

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

std::optional<TActionId> FindActionId(QStringView name)
{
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
