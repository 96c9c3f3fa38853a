#include "app/ui/HelpKeyTables.h"

#include "app/ActionIds.h"
#include "app/ui/Carvelin.h"
#include "model/ActionStates.h"
#include "model/GridRules.h"
#include "projector/RemoteControlKeyOverview.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>

namespace {

QString CaptionOf(const QAction* action)
{
    return action ? CaptionWithoutAccelerator(action->text()) : QString();
}

// The menu an action stands in, for the main window's list ("Bearbeiten: Suchen").
QString MenuOf(const QAction* action)
{
    for (QObject* object : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object))
            return CaptionWithoutAccelerator(menu->title());
    return QString();
}

std::vector<THelpKeyRow> EditorRows(const TCarvelin& window, TEditorGrid grid)
{
    std::vector<THelpKeyRow> rows;
    for (const TGridKey& k : GridKeyTable())
        if (k.Grid == grid && !k.Key.isEmpty())
            rows.push_back({k.Key, CaptionOf(window.ActionNamed(k.Action))});
    // The picture window's key belongs to the editors that show slides.
    const std::map<QString, QString> keys = GridKeysFor(grid);
    const auto picture = keys.find(QStringLiteral("SlideShowPicture"));
    if (picture != keys.end() && !picture->second.isEmpty())
        rows.push_back({picture->second, CaptionOf(window.Action(TActionId::SlideShowPicture))});
    return rows;
}

// The editors' own actions: their keys stand on the editors' pages.
bool IsEditorAction(TActionId id)
{
    const QLatin1String name(ActionName(id));
    for (const TGridKey& k : GridKeyTable())
        if (k.Action == name)
            return true;
    return false;
}

// A key the editors hand around: the key the action has while it owns it.
QString EditorSharedKey(const QString& action)
{
    for (const auto& [name, key] : WindowKeysSharedWithEditors())
        if (name == action)
            return key;
    for (TEditorGrid grid : {egSlide, egTimeline}) {
        const std::map<QString, QString> keys = GridKeysFor(grid);
        const auto found = keys.find(action);
        if (found != keys.end() && !found->second.isEmpty())
            return found->second;
    }
    return QString();
}

std::vector<THelpKeyRow> MainRows(const TCarvelin& window)
{
    std::vector<THelpKeyRow> rows;
    for (int i = 0; i < int(TActionId::Count); ++i) {
        const auto id = TActionId(i);
        if (IsEditorAction(id))
            continue;
        const QAction* action = window.Action(id);
        if (!action)
            continue;
        QString key = EditorSharedKey(QString::fromLatin1(ActionName(id)));
        if (key.isEmpty())
            key = GermanKeyText(action->shortcut());
        if (key.isEmpty())
            continue;
        // An action shown in its menu by an item of its own is named as that item.
        if (auto* item = qobject_cast<const QAction*>(action->property(OwnMenuItemProperty).value<QObject*>()))
            action = item;
        const QString menu = MenuOf(action);
        rows.push_back({key, menu.isEmpty() ? CaptionOf(action) : menu + QStringLiteral(": ") + CaptionOf(action)});
    }
    return rows;
}

// Ctrl with 1, 2 and 3 moves to the magazine, slide and timeline editor, in the order of the
// grids (the main window's key handler, TGridEditors::FormKeyDown); each named by its panel.
std::vector<THelpKeyRow> EditorSwitchRows(const TCarvelin& window)
{
    std::vector<THelpKeyRow> rows;
    const QGroupBox* boxes[] = {window.GroupBoxMagazine, window.GroupBoxSlide, window.GroupBoxTimeline};
    for (TEditorGrid grid : {egMagazine, egSlide, egTimeline})
        if (const QGroupBox* box = boxes[grid])
            rows.push_back({GermanKeyText(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(grid)))),
                            QStringLiteral("zum ") + box->title()});
    return rows;
}

// The keys an action carries: its shortcut now and the key it has while its editor is entered.
QStringList ActionKeys(const TCarvelin& window, const QString& name)
{
    const std::optional<TActionId> id = FindActionId(name);
    if (!id)
        return {};
    QStringList keys;
    for (const QKeySequence& shortcut : window.Action(*id)->shortcuts())
        keys << GermanKeyText(shortcut);
    for (const TGridKey& k : GridKeyTable())
        if (k.Action == name && !k.Key.isEmpty())
            keys << k.Key;
    keys << EditorSharedKey(name);
    keys.removeAll(QString());
    keys.removeDuplicates();
    return keys;
}

void AddMenuItems(const TCarvelin& window, const QMenu* menu, const QString& path,
                  std::map<QString, QStringList>& items)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString itemPath = path + QStringLiteral(" > ") + CaptionOf(action);
        if (const QMenu* sub = action->menu()) {
            items[itemPath] = {};
            AddMenuItems(window, sub, itemPath, items);
        } else {
            items[itemPath] = ActionKeys(window, action->objectName());
            // An item whose caption follows the state is named by each of its captions.
            const std::optional<TActionId> id = FindActionId(action->objectName());
            for (const auto& [captioned, caption] : StateCaptions())
                if (id && captioned == *id)
                    items[path + QStringLiteral(" > ") + CaptionWithoutAccelerator(caption)] = items[itemPath];
        }
    }
}

std::vector<THelpKeyRow> OverviewRows(const std::vector<TRemoteKeyOverviewRow>& overview)
{
    std::vector<THelpKeyRow> rows;
    for (const TRemoteKeyOverviewRow& r : overview)
        rows.push_back({r.Keys, r.Effect});
    return rows;
}

} // namespace

std::vector<THelpKeyRow> HelpKeyRows(const TCarvelin& window, const QString& name)
{
    if (name == u"magazine")
        return EditorRows(window, egMagazine);
    if (name == u"slide")
        return EditorRows(window, egSlide);
    if (name == u"timeline")
        return EditorRows(window, egTimeline);
    if (name == u"main")
        return MainRows(window);
    if (name == u"switch")
        return EditorSwitchRows(window);
    if (name == u"remote")
        return OverviewRows(RemoteControlKeyOverview());
    if (name == u"media")
        return OverviewRows(MultimediaKeyOverview());
    return {};
}

QString HelpKeyTable(const TCarvelin& window, const QString& name)
{
    const std::vector<THelpKeyRow> rows = HelpKeyRows(window, name);
    return rows.empty() ? QString() : HelpKeyTableHtml(rows);
}

std::map<QString, QStringList> HelpMenuItems(const TCarvelin& window)
{
    std::map<QString, QStringList> items;
    for (const QAction* top : window.menuBar()->actions())
        if (const QMenu* menu = top->menu()) {
            items[CaptionOf(top)] = {};
            AddMenuItems(window, menu, CaptionOf(top), items);
        }
    return items;
}

QStringList HelpTableKeys(const TCarvelin& window)
{
    QStringList keys;
    for (const char* table : {"magazine", "slide", "timeline", "main", "switch", "remote", "media"})
        for (const THelpKeyRow& row : HelpKeyRows(window, QString::fromLatin1(table)))
            keys << row.Keys;
    keys.removeDuplicates();
    return keys;
}
