#pragma once
// Test fixture: TSerial connected to the projector simulator (tests/common/ProjectorSimProcess.h)
// on a pseudo-terminal.

#include "common/ProjectorSimProcess.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <gtest/gtest.h>

// The simulator answering at once (no baud-rate pacing), speaking MSC.
inline QStringList FastSim() { return {QStringLiteral("--no-pacing")}; }

struct TSimLink : ::testing::Test {
    TProjectorSimProcess sim;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start(FastSim()));
        serial.Host = &host;
        serial.AvailablePorts = [] { return QStringList(); }; // never touch the machine's ports
        serial.Settings.COMPortMonitoring = true;
        // Generous read time-outs: a loaded machine must not turn a late answer into none.
        serial.Settings.ReadTotalTimeoutMultiplier = 0;
        serial.Settings.ReadTotalTimeoutConstant = 1000;
        serial.MonitorSink = [this](const QString& line) { monitor << line; };
    }

    // COM3 is the simulator; the link is active.
    void Connect()
    {
        serial.Settings.COMPortDevices = QStringList{"", "", sim.DevicePath()};
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM3")));
        remote.Connected = true;
        monitor.clear();
    }

    // The bytes the simulator received from this point on.
    qint64 mark = 0;
    void Mark() { mark = sim.BytesReceived(); }
    qint64 WireBytes() { return sim.BytesReceived() - mark; }
};
