/*
 * Copies the stored projector settings field by field into the link's record and converts the
 * device list between newline-separated text and a list whose index stands for the port number.
 */
#include "projector/SerialSettings.h"

#include "app/DefaultValues.h"

void FillSerialSettings(TSerialSettings& s, const TDefaultValues& v, const QString& journalDir)
{
    s.COMPort = v.COMPort;
    s.DataBits = v.DataBits;
    s.StopBits = v.StopBits;
    s.ReadIntervalTimeout = v.ReadIntervalTimeout;
    s.ReadTotalTimeoutMultiplier = v.ReadTotalTimeoutMultiplier;
    s.ReadTotalTimeoutConstant = v.ReadTotalTimeoutConstant;
    s.WriteTotalTimeoutMultiplier = v.WriteTotalTimeoutMultiplier;
    s.WriteTotalTimeoutConstant = v.WriteTotalTimeoutConstant;
    s.TimeDelayTwinDigitalP = v.TimeDelayTwinDigitalP;
    s.COMPortMonitoring = v.COMPortMonitoring;
    s.ProjectorType = std::uint8_t(v.ProjectorType);
    s.FirmwareVersion = v.FirmwareVersion;
    s.JournalDir = journalDir;
    s.COMPortDevices = COMPortDeviceList(v.COMPortDevices);
}

QStringList COMPortDeviceList(const QString& text)
{
    QStringList devices = text.split(u'\n');
    // Trimming also strips the "\r" of CRLF text and makes blank lines truly empty for the loop
    // below.
    for (QString& device : devices)
        device = device.trimmed();
    // Only trailing blanks go; inner ones hold their place: "\n/dev/ttyS1\n" gives ["",
    // "/dev/ttyS1"], so the path stays with COM2.
    while (!devices.isEmpty() && devices.last().isEmpty())
        devices.removeLast();
    return devices;
}

QString COMPortDeviceText(const QStringList& devices) { return devices.join(u'\n'); }
