#pragma once
// The key tables of the help's key pages, made from the program's own key tables when a page is
// read: the three editors' keys (the grids' key table with the actions' captions), the main
// window's shortcuts, the remote control's keys (its key handler's decisions) and the multimedia
// keys. A page names a table by a mark "<!--keys:NAME-->" (app/HelpPages.h).

#include "app/HelpPages.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class TCarvelin;

// The property by which an action names the menu item with a caption of its own that shows it
// in a menu (the item runs the action); the key pages name the menu and caption of that item.
inline constexpr char OwnMenuItemProperty[] = "carvelinOwnMenuItem";

// The rows of a table: "magazine", "slide", "timeline", "main", "switch" (the editor switch),
// "remote" or "media"; none for another name.
std::vector<THelpKeyRow> HelpKeyRows(const TCarvelin& window, const QString& name);
// The table as the page shows it; empty for a name without rows.
QString HelpKeyTable(const TCarvelin& window, const QString& name);

// The items of the main window's menus as the pages name them ("Dia-Show > Magazine > Magazin
// anfügen"), each with the keys of its action: its own shortcut and the key an editor gives it.
std::map<QString, QStringList> HelpMenuItems(const TCarvelin& window);
// Every key of the tables above, each once.
QStringList HelpTableKeys(const TCarvelin& window);
