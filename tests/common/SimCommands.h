#pragma once
// Test support: a link to the projector simulator for either dialect, and the commands a serial
// monitor saw.
//
//   ASSERT_TRUE(sim.Start(SimArguments(type)));
//   UseSimulatedProjector(serial.Settings, type, sim.DevicePath());   // the simulator is COM1
//   EXPECT_EQ(SentCommands(monitor), (QStringList{"PE", "MOT"}));

#include "projector/Serial.h"
#include "projector/SerialSettings.h"

#include <QString>
#include <QStringList>

// The simulator answering at once, as an MSC projector or (type 2) as the digital P.
inline QStringList SimArguments(int projectorType)
{
    QStringList args{QStringLiteral("--no-pacing")};
    if (projectorType == 2)
        args << QStringLiteral("--digital-p") << QStringLiteral("--char-delay") << QStringLiteral("0");
    return args;
}

// The link's settings for the simulator as COM1 of that type (the digital P's line and no
// pause after its characters).
inline void UseSimulatedProjector(TSerialSettings& settings, int projectorType, const QString& device)
{
    settings.ProjectorType = std::uint8_t(projectorType);
    if (projectorType == 2) {
        settings.DataBits = 7;
        settings.StopBits = 2;
        settings.TimeDelayTwinDigitalP = 0;
    }
    settings.COMPortDevices = QStringList{device};
}

// The link as the tests use it: never a port of the machine, read time-outs generous enough that a
// loaded machine does not turn a late answer into none, every monitor line kept.
inline void PrepareTestLink(TSerial& serial, QStringList& monitor)
{
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortMonitoring = true;
    serial.Settings.ReadTotalTimeoutMultiplier = 0;
    serial.Settings.ReadTotalTimeoutConstant = 1000;
    serial.MonitorSink = [&monitor](const QString& line) { monitor << line; };
}

// The commands of the monitor lines (" >> "), with or without the status queries that the MSC
// projectors are asked after each command.
inline QStringList SentCommands(const QStringList& monitor, bool withStatusQueries = true)
{
    QStringList sent;
    for (const QString& line : monitor)
        if (line.startsWith(QLatin1String(" >> ")))
            sent << line.mid(4);
    if (!withStatusQueries)
        sent.removeAll(QStringLiteral("Projektor-Status?"));
    return sent;
}

// A link as the tests use it: the host given, none of the machine's serial ports, every monitor
// line into the list, and generous read time-outs (a loaded machine must not turn a late answer
// into none).
inline void PrepareTestLink(TSerial& serial, TSerialHost* host, QStringList* monitor)
{
    if (host)
        serial.Host = host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortMonitoring = true;
    serial.Settings.ReadTotalTimeoutMultiplier = 0;
    serial.Settings.ReadTotalTimeoutConstant = 1000;
    serial.MonitorSink = [monitor](const QString& line) { *monitor << line; };
}
