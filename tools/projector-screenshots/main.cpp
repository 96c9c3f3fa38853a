// Shows the serial configuration window and the serial monitor after a projector activation
// against the simulated projector, and saves a picture of each:
// projector-screenshots <folder> (com-port-configuration.png, com-port-monitor.png).
// Run it under xvfb-run for the real window system.

#include "ProjectorSim.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "projector/ProjectorStatus.h"
#include "projector/Serial.h"
#include "projector/SerialSettings.h"
#include "projector/ui/FormCOMPortConfiguration.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/ProjectorActions.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    // Without pacing the simulated bytes take no wire time, so the exchanges fit into the short
    // timer gaps below.
    TProjectorSimOptions options;
    options.PaceBytes = false;
    // Declared before the window, the simulator is destroyed after it, so the device outlasts the
    // serial link.
    TProjectorSim projector(options);
    // Start() has to succeed first: it fills in the device path that COMPortDevices takes below.
    if (!projector.Start())
        return 1;

    TCarvelin window;
    window.PrepareShowTables();
    window.JournalDir = QDir::tempPath() + u'/';
    TDefaultValues& v = window.DefaultValues;
    v.COMPort = 1;
    v.COMPortMonitoring = true;
    v.ShowGeneralDialogs = false;
    v.ReadTotalTimeoutConstant = 500;
    v.COMPortDevices = COMPortDeviceText({projector.DevicePath()});
    window.CreateSerialLink();
    // The port list is replaced by an empty one, so the pictures do not depend on the ports of the
    // machine.
    window.SerialLink->AvailablePorts = [] { return QStringList(); };
    window.show();

    // Both pointers are borrowed from the window, which lives until exec() has returned.
    TFormCOMPortMonitor* monitor = window.FormCOMPortMonitor.get();
    TFormCOMPortConfiguration* configuration = window.FormCOMPortConfiguration.get();
    QTimer::singleShot(300, [&] {
        monitor->show();
        window.ProjectorActions->ProjectorActivateExecute(); // its dialogs go to standard error
        for (const char* command : {"SL:085", "BV", "BV", "BR"})
            window.SerialLink->SendCommand(QByteArray(command));
        window.SerialLink->QueryProgNo();
    });
    // The monitor is grabbed 1200 ms after the commands were issued, so that their traffic is in
    // the log.
    QTimer::singleShot(1500, [&] {
        monitor->grab().save(folder + QStringLiteral("/com-port-monitor.png"));
        monitor->hide();
        window.FormDefaultValues->SelectProjectorType(ptTwinDigitalP);
        configuration->show();
        configuration->ButtonDefaultValuesClick();
    });
    // Another second passes before the grab so that the configuration window can paint with its
    // default values.
    QTimer::singleShot(2500, [&] {
        configuration->grab().save(folder + QStringLiteral("/com-port-configuration.png"));
        configuration->hide();
        monitor->Log.Clear();
        app.quit();
    });
    return app.exec();
}
