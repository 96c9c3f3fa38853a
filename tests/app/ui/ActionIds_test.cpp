// The main window's actions by id: every id has its action, and every action name the core's
// key and state tables give names one.

#include "app/ui/ActionIds.h"
#include "app/ui/Carvelin.h"
#include "model/GridRules.h"

#include <QAction>
#include <gtest/gtest.h>
#include <set>

// Each id must yield a pointer not yet in the set, and the set must end as large as AllActions().
// Together these checks rule out two ids sharing one action and an action that has no id.
TEST(ActionIds, EveryIdHasTheActionOfItsName)
{
    TCarvelin window;
    std::set<QAction*> seen;
    for (int i = 0; i < int(TActionId::Count); ++i) {
        const TActionId id = TActionId(i);
        QAction* action = window.Action(id);
        ASSERT_NE(action, nullptr) << ActionName(id);
        EXPECT_EQ(action->objectName(), ActionName(id));
        EXPECT_EQ(FindActionId(QString::fromLatin1(ActionName(id))), id);
        EXPECT_TRUE(seen.insert(action).second) << ActionName(id);
    }
    EXPECT_EQ(window.AllActions().size(), seen.size());
    EXPECT_EQ(window.Action(TActionId::MenuUseBalloonTips), window.MenuUseBalloonTips);
    // A misspelt name gives an empty result, which the caller can test for, not the closest match.
    EXPECT_FALSE(FindActionId(u"FileOpne"));
}

TEST(ActionIds, TheCoreTablesNameOnlyActions)
{
    std::set<QString> names;
    for (const TGridKey& key : GridKeyTable())
        names.insert(key.Action);
    for (const auto& [name, key] : WindowKeysSharedWithEditors())
        names.insert(name);
    for (const auto& [name, key] : GridStartKeys())
        names.insert(name);
    for (TEditorGrid focused : {egMagazine, egSlide, egTimeline})
        for (const auto& [name, key] : GridKeysFor(focused))
            names.insert(name);
    // Default input will do, because the loop below collects the names and ignores whether each is
    // enabled.
    TGridActionInput in;
    for (const auto& states : {MagazineActionStates(in), SlideActionStates(in), TimelineActionStates(in)})
        for (const auto& [name, enabled] : states)
            names.insert(name);
    // The timeline's up-down shift control is the one control the states name.
    names.erase(QStringLiteral("UpDownShiftProgSteps"));
    // Without a minimum count, empty tables would let the loop below pass with nothing checked.
    ASSERT_GT(names.size(), 40u);
    for (const QString& name : names)
        EXPECT_TRUE(FindActionId(name)) << name.toStdString();
}

TEST(ActionIdsDeathTest, AnUnknownNameFailsInDebugBuilds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TCarvelin window;
    // With NDEBUG defined, this macro just runs the statement, so there ActionNamed must come back
    // from an unknown name without ending the process.
    EXPECT_DEBUG_DEATH(window.ActionNamed(QStringLiteral("FileOpne")), "FileOpne");
}
