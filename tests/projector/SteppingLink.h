#pragma once
// Test fixture part: the link to the simulated projector, the restart point store and the manual
// clock that the show's stepping and its runner are tested with.

#include "common/ProjectorSimProcess.h"
#include "common/SimCommands.h"
#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

struct TSteppingLink {
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TProjectorSimProcess sim;
    QStringList monitor;
    QTemporaryDir folder;
    TManualClock clock;
    TSettingsStore store{folder.path() + QStringLiteral("/Carvelin.ini")};
    TRestartPointStore restart{&store, &clock};

    // The settings key made, the link set up for tests (not yet connected).
    void SetUpLink()
    {
        ASSERT_TRUE(store.CreateKey(TDefaultValues(), TMainWindowSettings()));
        remote.Serial = &serial;
        serial.Host = &host;
        PrepareTestLink(serial, monitor);
    }

    // The simulator as a projector of this type on a manual clock, the link active, and program
    // lines 1..steps stored in it with the fields given by step.
    void ConnectWithProgram(int type, int steps, const std::function<TProgramLineFields(int)>& fields,
                            const QStringList& more = {})
    {
        ASSERT_TRUE(sim.Start(SimArguments(type) + QStringList{QStringLiteral("--manual-clock")} + more));
        UseSimulatedProjector(serial.Settings, type, sim.DevicePath());
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        remote.Connected = true;
        for (int n = 1; n <= steps; ++n) {
            QByteArray line;
            ASSERT_TRUE(FormatProgramLine(std::uint8_t(type), fields(n), &line));
            ASSERT_TRUE(serial.WriteProgramLine(line));
        }
        monitor.clear();
    }
};
