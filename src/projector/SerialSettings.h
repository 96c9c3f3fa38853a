#pragma once
// What the projector link takes from the program's settings. The shell fills it from the
// settings record; the fields carry the settings' own names. The fields after the marked line
// are the link's own limits, not stored settings.

#include <QString>
#include <QStringList>
#include <cstdint>

class TDefaultValues;

struct TSerialSettings {
    int COMPort = 0;                       // 0 none, n = "COM" + n (1..16)
    int DataBits = 8;
    int StopBits = 0;                      // 0 one, 1 one and a half, 2 two
    int ReadIntervalTimeout = 0;           // milliseconds
    int ReadTotalTimeoutMultiplier = 25;
    int ReadTotalTimeoutConstant = 25;
    int WriteTotalTimeoutMultiplier = 0;
    int WriteTotalTimeoutConstant = 0;
    int TimeDelayTwinDigitalP = 15;
    bool COMPortMonitoring = false;
    std::uint8_t ProjectorType = 1;
    QString FirmwareVersion = QStringLiteral("Unbekannt"); // written by the firmware read
    QString JournalDir;                    // the data folder "Journal": holds "VirtualProjector.dat"

    // Device of "COM" + n at index n - 1 (a serial device or a pseudo-terminal path). An empty
    // or missing entry means the n-th serial device of the system, in name order.
    QStringList COMPortDevices;

    // ---- limits of the link (not stored) ----
    int ExchangeDeadlineMs = 2000;         // one query or command, waiting for an answer
    int BusyDeadlineMs = 30000;            // waiting for a moving projector to report ready
    int LinkWaitMs = 10000;                // waiting for another exchange to end
    int MaxResends = 3;                    // resends of a command the projector refused
    int MaxMemoryBlockLength = 1024;       // bytes in one memory read
    int ModuleTimeoutMs = 20000;           // digital-P: read time-out for "ML" and "MS"
    int ProgramLineTimeoutMs = 2000;       // digital-P: read time-out for a program line
};

// Fills the stored part of the link's settings from the settings record and the data folder
// "Journal"; the link's own limits stay as they are.
void FillSerialSettings(TSerialSettings& settings, const TDefaultValues& values, const QString& journalDir);
// The setting "COMPortDevices" as the link's list (one path a line) and back.
QStringList COMPortDeviceList(const QString& text);
QString COMPortDeviceText(const QStringList& devices);
