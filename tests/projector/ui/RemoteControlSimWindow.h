#pragma once
// Test fixture part: the main window with the remote control and the transfer window, its link
// set up for tests (every line in `monitor`, the journal in the test's folder), the simulated
// projector switched on through "Projektor aktivieren" as the user does, and the dialogs scripted.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TRemoteControlSimWindow : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = W.FormRemoteControl.get();
    TFormSlideShowTransfer* T = W.FormSlideShowTransfer.get();
    TRemoteControlState& S = W.RemoteControlState;
    TProjectorSimProcess sim;
    QStringList monitor;
    ScriptedDialogs dialogs;

    // Without the general dialogs and the timeline graph.
    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        W.DefaultValues.ShowGeneralDialogs = false;
        W.DefaultValues.ShowTimelineGraph = false;
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, nullptr, &monitor);
        W.SerialLink->Settings.JournalDir = home.path();
    }

    void TearDown() override
    {
        S.ShowState = stIdle;
        if (T->isVisible())
            T->close();
        if (R->isVisible())
            R->close();
        W.CloseBalloonTips(true);
    }

    // "Projektor aktivieren" with the simulator as a projector of this type on COM1 (its message
    // is the script's first); the monitor starts empty after it.
    void Connect(int type, const QStringList& more = {})
    {
        W.DefaultValues.ProjectorType = TProjectorType(type);
        W.DefaultValues.SetProjectorLimits(W.DefaultValues.ProjectorType);
        ASSERT_TRUE(sim.Start(SimArguments(type) + more));
        UseSimulatedProjector(W.SerialLink->Settings, type, sim.DevicePath());
        ASSERT_TRUE(ActivateProjector(W, dialogs));
        monitor.clear();
    }
};
