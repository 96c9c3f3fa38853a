#pragma once
// Test support: a main window with a fixture show in its three editors, shown, with the editors'
// laid-out bounds taken as their normal ones and the action states refreshed.
//
//   class MyTest : public ShownEditors {};
//   TEST_F(MyTest, X) { Open("mags: 0; steps: 1/1"); Focus(slides); ... }

#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QtTest>
#include <gtest/gtest.h>

class ShownEditors : public ::testing::Test {
protected:
    TCarvelin window;
    TDbAltGrid* magazines = nullptr;
    TDbAltGrid* slides = nullptr;
    TDbAltGrid* timeline = nullptr;
    TShowTables* tables = nullptr;

    void Open(const QString& show)
    {
        window.PrepareShowTables();
        tables = &window.Session->ShowTables;
        TShowBuilder(*tables).Build(show);
        window.Session->State.SetDocumentOpen(true);
        magazines = window.GridEditors->EditorGrid(egMagazine);
        slides = window.GridEditors->EditorGrid(egSlide);
        timeline = window.GridEditors->EditorGrid(egTimeline);
        ASSERT_TRUE(magazines && slides && timeline);
        window.resize(1600, 1000);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.GridEditors->KeepNormalBounds();
        window.UpdateActionStates(true);
    }

    // The test platform activates every window it shows: the main window first.
    void Focus(TDbAltGrid* grid)
    {
        window.activateWindow();
        QCoreApplication::processEvents();
        grid->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};
