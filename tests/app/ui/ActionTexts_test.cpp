// Every action of the main window and of the timeline graph window against the table written by
// hand from the program's design (tests/data/actions/actions.txt): caption, keys (in each editor)
// and hint. The table is never written from the program, so a lost or changed text shows here.

#include "app/ui/Carvelin.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <QtTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct TActionRow {
    QString Window, Name, Caption, Keys, Editors, Hint, Ref;
};

std::vector<TActionRow> ReadRows()
{
    QFile file(QStringLiteral(CARVELIN_TEST_DATA_DIR "/actions/actions.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    std::vector<TActionRow> rows;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(QStringLiteral(" | "));
        EXPECT_EQ(f.size(), 7) << line.toStdString();
        if (f.size() == 7)
            rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return rows;
}

// A key in German key names with the modifiers in one order (Strg, Alt, Umsch): "Umsch+Strg+Einfg"
// and "Strg+Umsch+Einfg" are one key. "-" for none.
QString CanonicalKeys(bool ctrl, bool alt, bool shift, const QString& key)
{
    QStringList parts;
    if (ctrl)
        parts << QStringLiteral("Strg");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Umsch");
    return (parts << key).join(u'+');
}

QString CanonicalKeys(const QString& german)
{
    if (german == u"-")
        return german;
    // The key follows the last '+', which is the key itself in "Strg++".
    const qsizetype split = german.endsWith(QStringLiteral("++")) ? german.size() - 2 : german.lastIndexOf(u'+');
    const QString key = split < 0 ? german : german.mid(split + 1);
    const QStringList modifiers = split < 0 ? QStringList() : german.left(split).split(u'+');
    return CanonicalKeys(modifiers.contains(QStringLiteral("Strg")), modifiers.contains(QStringLiteral("Alt")),
                         modifiers.contains(QStringLiteral("Umsch")), key);
}

// The action's first key in German key names.
QString KeysOf(const QAction* action)
{
    const QList<QKeySequence> keys = action->shortcuts();
    if (keys.isEmpty() || keys[0].isEmpty())
        return QStringLiteral("-");
    const QKeyCombination c = keys[0][0];
    const std::map<QString, QString> german = {{"Del", "Entf"}, {"Ins", "Einfg"}, {"PgUp", "BildAuf"},
                                               {"PgDown", "BildAb"}};
    QString key = QKeySequence(c.key()).toString(QKeySequence::PortableText);
    if (const auto it = german.find(key); it != german.end())
        key = it->second;
    const Qt::KeyboardModifiers m = c.keyboardModifiers();
    return CanonicalKeys(m & Qt::ControlModifier, m & Qt::AltModifier, m & Qt::ShiftModifier, key);
}

} // namespace

TEST(ActionTexts, EveryActionOfTheMainWindowAndTheGraphAsDesigned)
{
    const std::vector<TActionRow> rows = ReadRows();
    TCarvelin window;
    window.PrepareShowTables();
    window.UpdateActionStates(true);
    TFormTimelineGraph& graph = *window.FormTimelineGraph;

    // One row per action, one action per row.
    std::set<QString> names[2];
    for (const TActionRow& r : rows) {
        const int w = r.Window == u"graph" ? 1 : 0;
        EXPECT_TRUE(names[w].insert(r.Name).second) << "twice: " << r.Name.toStdString();
    }
    for (int i = 0; i < int(TActionId::Count); ++i)
        EXPECT_TRUE(names[0].count(QString::fromLatin1(ActionName(TActionId(i))))) << ActionName(TActionId(i));
    for (size_t i = 0; i < GraphActionCount; ++i)
        EXPECT_TRUE(names[1].count(GraphActionName(TGraphActionId(i)))) << GraphActionName(TGraphActionId(i)).toStdString();
    EXPECT_EQ(names[0].size(), size_t(TActionId::Count));
    EXPECT_EQ(names[1].size(), GraphActionCount);

    auto actionOf = [&](const TActionRow& r) -> QAction* {
        if (r.Window == u"graph")
            return graph.findChild<QAction*>(r.Name, Qt::FindDirectChildrenOnly);
        const std::optional<TActionId> id = FindActionId(r.Name);
        return id ? window.Action(*id) : nullptr;
    };
    for (const TActionRow& r : rows) {
        SCOPED_TRACE(QString(r.Window + u' ' + r.Name + QStringLiteral(" (") + r.Ref + u')').toStdString());
        const QAction* action = actionOf(r);
        ASSERT_NE(action, nullptr);
        if (r.Caption != u"?") {
            EXPECT_EQ(action->text(), r.Caption);
        }
        if (r.Hint == u"-") {
            EXPECT_TRUE(action->statusTip().isEmpty()) << action->statusTip().toStdString();
        } else {
            EXPECT_EQ(action->statusTip(), r.Hint);
            EXPECT_EQ(action->toolTip(), r.Hint);
        }
    }

    // The keys, in each editor entered.
    const std::pair<TEditorGrid, QChar> editors[] = {{egMagazine, u'M'}, {egSlide, u'S'}, {egTimeline, u'T'}};
    for (const auto& [editor, letter] : editors) {
        window.GridEditors->DBGridEditorEnter(editor);
        for (const TActionRow& r : rows) {
            SCOPED_TRACE(QString(r.Name + QStringLiteral(" in editor ") + letter + QStringLiteral(" (") + r.Ref + u')')
                             .toStdString());
            const QAction* action = actionOf(r);
            ASSERT_NE(action, nullptr);
            const bool carries = r.Editors == u"*" || r.Editors.contains(letter);
            EXPECT_EQ(KeysOf(action), carries ? CanonicalKeys(r.Keys) : QStringLiteral("-"));
        }
    }
}

// Three menu items show captions of their own; they run their actions and show their keys.
TEST(ActionTexts, MenuItemsWithCaptionsOfTheirOwn)
{
    TCarvelin window;
    window.PrepareShowTables();
    window.GridEditors->DBGridEditorEnter(egTimeline);
    const struct {
        const char* menu;
        TActionId id;
        const char* caption;
    } items[] = {
        {"MenuSlideShow", TActionId::SlideShowHelpShortCuts, "T&astaturkürzel"},
        {"MenuTimeline", TActionId::TimelineShiftProgStepsToFront, "Selektierte Programm-Schritte nach &vorn verschieben"},
        {"MenuTimeline", TActionId::TimelineHelpShortCuts, "Tastat&urkürzel"},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.caption);
        auto* menu = window.menuBar()->findChild<QMenu*>(QString::fromLatin1(i.menu));
        ASSERT_NE(menu, nullptr);
        QAction* action = window.Action(i.id);
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(i.caption))
                item = a;
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->text(), action->text());
        EXPECT_EQ(item->shortcut(), action->shortcut());
        EXPECT_EQ(item->statusTip(), action->statusTip());
        action->setEnabled(false);
        EXPECT_FALSE(item->isEnabled());
        action->setEnabled(true);
        EXPECT_TRUE(item->isEnabled());
        // The item runs the action (its own handlers taken off here).
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        int runs = 0;
        QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
        item->trigger();
        EXPECT_EQ(runs, 1);
        // The action's own key still runs it once while the window has the focus.
        ASSERT_FALSE(action->shortcut().isEmpty());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QKeyCombination key = action->shortcut()[0];
        QTest::keyClick(&window, key.key(), key.keyboardModifiers());
        EXPECT_EQ(runs, 2);
    }
}
