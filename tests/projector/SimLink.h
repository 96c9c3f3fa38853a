#pragma once
// Test fixture: TSerial connected to the projector simulator on a pseudo-terminal.

#include "ProjectorSim.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <gtest/gtest.h>


inline TProjectorSimOptions FastSim()
{
    TProjectorSimOptions o;
    o.PaceBytes = false;
    return o;
}

inline QByteArray StatusPolls(int n) { return QByteArray(n, char(0xE1)); }

struct TSimLink : ::testing::Test {
    TProjectorSim sim{FastSim()};
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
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
    int mark = 0;
    void Mark() { mark = int(sim.Received().size()); }
    QByteArray Wire() const { return sim.Received().mid(mark); }
};
