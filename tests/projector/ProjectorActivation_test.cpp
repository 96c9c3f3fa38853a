// The projector activation without windows: the configured port, the search, the port found
// remembered, the firmware warning, the gripper reminder, the deactivation, a lost port, the
// firmware action and the remote-control action; against simulators on pseudo-terminals mapped
// to COM3 and COM5, the dialogs answered by script, the windows a recording view.

#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "common/PseudoTerminal.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "projector/ProjectorActivation.h"

#include "model/ActionStates.h"
#include "projector/ProjectorStatus.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The windows the activation reaches, as calls in order.
class TRecordingView : public TProjectorActivationView {
public:
    QStringList Calls;
    bool Sound = false;

    void BusyCursor(bool busy) override { Calls << (busy ? "busy" : "normal"); }
    void CloseBalloonTips() override { Calls << "close balloons"; }
    void CloseMonitor() override { Calls << "close monitor"; }
    void UpdateActionStates() override { Calls << "action states"; }
    void ShowActivationBalloon(int kind, int duration, const QString& text) override
    {
        Calls << QStringLiteral("balloon %1 %2 ").arg(kind).arg(duration) + text.section(u'\n', 0, 0);
    }
    void CloseShowWindows() override { Calls << "close show windows"; }
    void ShowRemoteControl() override { Calls << "show remote control"; }
    bool SoundAvailable() override { return Sound; }
    void ShowAudioPlayer() override { Calls << "show audio player"; }
    void FocusRemoteControl() override { Calls << "focus remote control"; }
    void HoldShowForLostLink() override { Calls << "hold show"; }
    void EndShowForLostLink() override { Calls << "end show"; }
};

struct TActivationTest : ::testing::Test {
    TShowFixture show;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    TDefaultValues& values = show.Settings;
    TProjectorActivation activation{remote, values, show.Tables};
    TRecordingView view;
    TProjectorSimProcess projector;  // on COM5
    TProjectorSimProcess nothing;    // a port where no projector answers, on COM3

    void SetUp() override
    {
        serial.Host = &host;
        serial.AvailablePorts = [] { return QStringList(); };
        // Read time-outs a loaded machine keeps: a late projector is never taken for none.
        serial.Settings.ReadTotalTimeoutMultiplier = 0;
        serial.Settings.ReadTotalTimeoutConstant = 1000;
        remote.Serial = &serial;
        activation.View.Set(&view);
        values.ShowGeneralDialogs = false;
        ASSERT_TRUE(nothing.Start({"--no-pacing", "--silent"}));
    }

    // The projector answers on COM5 with this firmware; COM3 is a port without one.
    void PlugIn(const QString& firmware = QStringLiteral("8.9"))
    {
        ASSERT_TRUE(projector.Start({"--no-pacing", "--firmware", firmware}));
        MapPorts(projector.DevicePath());
    }
    // The projector on COM5, the configured port, and the link active.
    void ActivateOnCOM5(const QString& firmware = QStringLiteral("8.9"))
    {
        PlugIn(firmware);
        values.COMPort = 5;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "'COM5' angeschlossen und betriebsbereit!");
        activation.ProjectorActivateExecute();
        ASSERT_TRUE(remote.Connected);
    }
    // The other ports have no device (the machine's own ports are never used).
    void MapPorts(const QString& com5)
    {
        QStringList devices;
        for (int n = 1; n <= 16; ++n)
            devices << QString();
        devices[2] = nothing.DevicePath();
        devices[4] = com5;
        serial.Settings.COMPortDevices = devices;
    }
};

TEST(FirmwareVersion, WarnsForOldVersionsAndAProjectorThatWasNotReady)
{
    const struct {
        const char* version;
        bool warns;
    } cases[] = {
        {"5.9", true}, {"", true}, {"6.0", false}, {"8.9", false}, {"10.1", false},
        {"Wird beim 'Rolleivision 35 twin digital P' nicht unterstützt", false}, {"Unbekannt", false},
    };
    for (const auto& c : cases) {
        const QString version = QString::fromUtf8(c.version);
        SCOPED_TRACE(c.version);
        EXPECT_EQ(FirmwareVersionWarns(version), c.warns);
        // The firmware dialog carries the warning exactly when the activation's balloon would show.
        const QString text = TProjectorActivation::FirmwareDialogText(version);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Firmware-Version des Projektors: ") + version + "."));
        EXPECT_EQ(text.contains(QStringLiteral("Mit dieser Firmware-Version kann es zu Problemen")), c.warns);
    }
}

TEST(ProjectorActionStates, FollowTheLinkTheRemoteControlAndTheCheckedTimeline)
{
    const struct {
        bool connected, remoteOpen, documentOpen, checked;
        bool firmware, remoteControl;
    } cases[] = {
        {false, false, false, false, false, false}, {false, false, true, false, false, false},
        {false, false, true, true, false, true},    {false, false, false, true, false, false},
        {true, false, false, false, true, true},    {true, true, false, false, false, false},
        {false, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        // The projector's part of the main window's action states.
        TActionStateSnapshot snapshot;
        snapshot.RulesActive = true;
        snapshot.RemoteControlExists = true;
        snapshot.Connected = c.connected;
        snapshot.RemoteControlOpen = c.remoteOpen;
        snapshot.DocumentOpen = c.documentOpen;
        snapshot.TimelineCheckDone = c.checked;
        const TActionStateDecision s = DecideActionStates(snapshot, true);
        const auto& activate = s.Texts[size_t(TActionId::ProjectorActivate)];
        SCOPED_TRACE(::testing::Message() << c.connected << c.remoteOpen << c.documentOpen << c.checked);
        EXPECT_EQ(s.IsChecked(TActionId::ProjectorActivate), c.connected);
        EXPECT_EQ(activate.Caption, c.connected ? "&Projektor deaktivieren" : "&Projektor aktivieren");
        EXPECT_EQ(activate.Hint, c.connected ? "Projektor deaktivieren" : "Projektor aktivieren");
        EXPECT_EQ(s.IsEnabled(TActionId::ProjectorFirmwareVersion), c.firmware);
        EXPECT_EQ(s.IsEnabled(TActionId::ProjectorRemoteControl), c.remoteControl);
    }
}

TEST_F(TActivationTest, ConfiguredPortFoundAtOnce)
{
    PlugIn();
    values.COMPort = 5;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Der Projektor ist an der seriellen Schnittstelle 'COM5' angeschlossen und betriebsbereit!");
    activation.ProjectorActivateExecute();
    EXPECT_TRUE(remote.Connected);
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_EQ(values.COMPort, 5);
    EXPECT_EQ(values.FirmwareVersion, "8.9");
    EXPECT_EQ(serial.Settings.FirmwareVersion, "8.9");
    // No firmware warning; the reminder is off; the activation balloon after the hourglass.
    EXPECT_EQ(view.Calls, (QStringList{"busy", "action states", "normal", "balloon 0 5 Der Projektor ist aktiviert!"}));
    // The firmware is read with the link active: in and out of PC mode.
    EXPECT_EQ(projector.Commands(), (QStringList{"PE", "PA"}));
}

TEST_F(TActivationTest, ConfiguredPortWithoutProjectorOffersTheSearch)
{
    PlugIn();
    values.COMPort = 3;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, "Der Projektor konnte nicht an der in den Voreinstellungen\n"
                              "eingetragenen seriellen Schnittstelle 'COM3' gefunden werden.");
        dialogs.Answer(mrOk, "an der seriellen Schnittstelle 'COM5' angeschlossen");
        activation.ProjectorActivateExecute();
        EXPECT_EQ(dialogs.Shown()[0].Type, mtConfirmation);
        EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNo);
    }
    EXPECT_TRUE(remote.Connected);
    EXPECT_EQ(values.COMPort, 5);
    EXPECT_EQ(serial.Settings.COMPort, 5);
    EXPECT_EQ(serial.GetPortName(), "COM5");

    // The next activation tries COM5 first.
    activation.ProjectorActivateExecute();
    EXPECT_FALSE(remote.Connected);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "'COM5' angeschlossen und betriebsbereit!");
    activation.ProjectorActivateExecute();
    EXPECT_TRUE(remote.Connected);
}

TEST_F(TActivationTest, NoToTheSearchLeavesTheLinkInactiveWithoutAnotherDialog)
{
    PlugIn();
    values.COMPort = 3;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, "Soll die Suche an weiteren seriellen Schnittstellen\nfortgesetzt werden?");
    activation.ProjectorActivateExecute();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(remote.Connected);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(values.COMPort, 3);
    EXPECT_EQ(view.Calls, (QStringList{"busy", "action states", "normal"}));
    EXPECT_TRUE(projector.Commands().isEmpty());
}

TEST_F(TActivationTest, NoProjectorAnywhereShowsTheCauses)
{
    MapPorts(QStringLiteral("/nonexistent/ttyS5"));
    values.COMPort = 0;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TProjectorActivation::NoConnectionText());
    activation.ProjectorActivateExecute();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    EXPECT_TRUE(dialogs.Shown()[0].Text.contains("- der USB-Seriell-Adapter funktioniert nicht\n"));
    EXPECT_FALSE(remote.Connected);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(values.COMPort, 0);
}

TEST_F(TActivationTest, OldFirmwareWarnsAndTheReminderFollowsTheSetting)
{
    PlugIn(QStringLiteral("5.9"));
    values.COMPort = 5;
    values.ShowGeneralDialogs = true;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "betriebsbereit!");
    dialogs.Answer(mrOk, TProjectorActivation::GripperReminderText());
    activation.ProjectorActivateExecute();
    EXPECT_TRUE(remote.Connected);
    EXPECT_EQ(values.FirmwareVersion, "5.9");
    // The warning stays (duration 0) and comes before the hourglass ends; the reminder after it.
    EXPECT_EQ(view.Calls, (QStringList{"busy", "balloon 2 0 Die Firmware-Version Ihres Projektors ist 5.9!",
                                       "action states", "normal", "balloon 0 5 Der Projektor ist aktiviert!"}));
}

TEST_F(TActivationTest, DeactivationClosesThePortTheMonitorAndTheBalloons)
{
    ActivateOnCOM5();
    view.Calls.clear();
    activation.ProjectorActivateExecute();
    EXPECT_FALSE(remote.Connected);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_TRUE(serial.GetPortName().isEmpty());
    EXPECT_EQ(view.Calls, (QStringList{"busy", "close monitor", "close balloons", "action states", "normal"}));

    // The document flows switch only an active link off.
    view.Calls.clear();
    activation.SwitchProjectorOff();
    EXPECT_TRUE(view.Calls.isEmpty());
}

TEST_F(TActivationTest, ALostPortSwitchesTheLinkOffAndSaysSo)
{
    ActivateOnCOM5();
    int lost = 0;
    serial.PortLost = [&] { ++lost; };
    projector.Kill();
    // The next exchange finds the port gone and returns at once, with the link closed; the
    // firmware dialog gives way to the message of the lost port.
    activation.ProjectorFirmwareVersionExecute();
    EXPECT_EQ(values.FirmwareVersion, "8.9");
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_TRUE(remote.Connected); // until the window thread runs the switch-off

    view.Calls.clear();
    ScriptedDialogs dialogs;
    dialogs.OnShown([this](const TMessageDlgRequest&) { view.Calls << "message"; });
    dialogs.Answer(mrOk, "Die Verbindung zum Projektor an der seriellen Schnittstelle 'COM5' ist abgebrochen!");
    activation.PortLost();
    EXPECT_FALSE(remote.Connected);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // The show stops asking first; the message comes before the serial monitor's question (its
    // window closes with the switch-off); the remote control ends its showing last.
    EXPECT_EQ(view.Calls, (QStringList{"hold show", "message", "busy", "close monitor", "close balloons",
                                       "action states", "normal", "end show"}));
    // Once off, a late report changes nothing.
    activation.PortLost();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// Two ports that exist but cannot be opened: COM2 unreadable for the user, COM4 held exclusively
// by another program. The rights that override both are given up for the test.
struct TUnopenablePortsTest : TActivationTest {
    TPseudoTerminal unreadable, held;
    std::unique_ptr<TFilePermissionsApply> asAnyUser;

    void SetUp() override
    {
        TActivationTest::SetUp();
        ASSERT_TRUE(unreadable.MakeUnreadable());
        ASSERT_TRUE(held.HoldExclusively());
        asAnyUser = std::make_unique<TFilePermissionsApply>();
        const int probe = ::open(unreadable.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "the rights to override file permissions could not be given up";
        }
    }
    void MapPorts(const QString& com5)
    {
        TActivationTest::MapPorts(com5);
        serial.Settings.COMPortDevices[1] = unreadable.Path();
        serial.Settings.COMPortDevices[3] = held.Path();
    }
};

TEST_F(TUnopenablePortsTest, TheConfiguredPortNamesItsDeviceAndWhyInOneMessage)
{
    PlugIn();
    MapPorts(projector.DevicePath());
    values.COMPort = 2;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, "Soll die Suche an weiteren seriellen Schnittstellen");
        activation.ProjectorActivateExecute();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Text,
                  QString::fromUtf8("Beim Öffnen des seriellen Ports 'COM2' (Gerät '%1') ist ein Fehler aufgetreten!\n\n"
                                    "Keine Berechtigung für das Gerät.\n"
                                    "Dem Benutzer fehlen die Rechte zum Lesen und Schreiben des Geräts;\n"
                                    "bitte wenden Sie sich an den Administrator des Systems.\n\n"
                                    "Soll die Suche an weiteren seriellen Schnittstellen\nfortgesetzt werden?")
                      .arg(unreadable.Path()));
        // No group of a device nobody may use would help: no command to join one.
        EXPECT_FALSE(dialogs.Shown()[0].Text.contains(QStringLiteral("usermod")));
        EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNo);
    }
    EXPECT_FALSE(remote.Connected);

    // A port another program holds: the reason of an open that was blocked, without any code.
    // The search then passes both ports silently and finds the projector.
    values.COMPort = 4;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QString::fromUtf8("Beim Öffnen des seriellen Ports 'COM4' (Gerät '%1') ist ein Fehler aufgetreten!\n\n"
                                            "Möglicherweise blockiert ein anderes Programm den Zugriff\n"
                                            "auf den seriellen Port.\n\n"
                                            "Soll die Suche")
                              .arg(held.Path()));
    dialogs.Answer(mrOk, "'COM5' angeschlossen und betriebsbereit!");
    activation.ProjectorActivateExecute();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_FALSE(dialogs.Shown()[0].Text.contains(QStringLiteral("Exception")));
    EXPECT_TRUE(remote.Connected);
    EXPECT_EQ(values.COMPort, 5);
}

// A device its owner may not use but its group ("dialout") may: the message names that group and
// the command to join it. The test process is not in the group; root hands the device over first.
TEST_F(TActivationTest, ADeviceItsGroupMayUseNamesThatGroup)
{
    TPseudoTerminal device;
    ASSERT_TRUE(device.Valid());
    const group* dialout = getgrnam("dialout");
    const QByteArray path = device.Path().toLocal8Bit();
    if (!dialout || ::chown(path.constData(), uid_t(-1), dialout->gr_gid) != 0)
        GTEST_SKIP() << "the device cannot be handed to the group dialout";
    ASSERT_EQ(::chmod(path.constData(), 0060), 0);
    const TFilePermissionsApply asAnyUser;
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "the device can be opened all the same";
    }
    serial.Settings.COMPortDevices = {device.Path()};
    values.COMPort = 1;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, "Soll die Suche an weiteren seriellen Schnittstellen");
    activation.ProjectorActivateExecute();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].Text.contains(
        QStringLiteral("\"sudo usermod -aG dialout %1\"").arg(qEnvironmentVariable("USER", QStringLiteral("<Benutzer>")))));
    ASSERT_EQ(serial.OpenFailures().size(), 1);
    EXPECT_EQ(serial.OpenFailures()[0].Mode, 0060u);
    EXPECT_EQ(serial.OpenFailures()[0].GroupId, int(dialout->gr_gid));
    EXPECT_FALSE(remote.Connected);
}

TEST_F(TUnopenablePortsTest, TheSearchListsThePortsItCouldNotOpen)
{
    // No projector anywhere: the causes, then the ports that could not be opened and why.
    MapPorts(QStringLiteral("/nonexistent/ttyS5"));
    values.COMPort = 0;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Es konnte keine Verbindung zum Projektor hergestellt werden!");
    activation.ProjectorActivateExecute();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text,
              TProjectorActivation::NoConnectionText()
                  + QString::fromUtf8("\n\nDiese seriellen Schnittstellen konnten nicht geöffnet werden:\n"
                                      "- COM2 (%1): keine Berechtigung (bitte an den Administrator wenden)\n"
                                      "- COM4 (%2): von einem anderen Programm blockiert\n"
                                      "- COM5 (/nonexistent/ttyS5): nicht vorhanden (möglicherweise ist der "
                                      "USB-Seriell-Adapter nicht eingesteckt)")
                        .arg(unreadable.Path(), held.Path()));
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    EXPECT_FALSE(remote.Connected);
}

// The configured port's device cannot be opened: it is missing (an unplugged adapter), a socket
// (the system's "no such device or address"), a directory or a regular file. The question whether
// to search on names the device and why; the search then finds nothing and its list names them
// again, one line each.
TEST_F(TActivationTest, ADeviceThatCannotBeOpenedIsNamedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString directory = dir.filePath(QStringLiteral("ttyS0"));
    ASSERT_TRUE(QDir().mkdir(directory));
    const QString file = dir.filePath(QStringLiteral("ttyS1"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString socketPath = dir.filePath(QStringLiteral("ttyS2"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    const std::unique_ptr<const int, void (*)(const int*)> closeSocket(&socketFd, [](const int* fd) { ::close(*fd); });
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = socketPath.toLocal8Bit();
    ASSERT_LT(size_t(socketName.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

    const QString isADirectory = QString::fromLocal8Bit(std::strerror(EISDIR));
    const QString gone = QString::fromUtf8("Das Gerät ist nicht vorhanden.\n"
                                           "Möglicherweise ist der USB-Seriell-Adapter nicht eingesteckt.");
    const QString goneLine = QString::fromUtf8("nicht vorhanden (möglicherweise ist der USB-Seriell-Adapter nicht eingesteckt)");
    const struct {
        const char* name;
        QString device, reason, line;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("ttyUSB0")), gone, goneLine},
        {"socket", socketPath, gone, goneLine},
        {"directory", directory, QString::fromUtf8("Das System meldet: %1.").arg(isADirectory), isADirectory},
        {"regular file", file, QString::fromUtf8("Das Gerät ist keine serielle Schnittstelle."),
         QString::fromUtf8("keine serielle Schnittstelle")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serial.Settings.COMPortDevices = {c.device};
        values.COMPort = 1;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QStringLiteral("COM1"));
        dialogs.Answer(mrOk, QStringLiteral("Es konnte keine Verbindung zum Projektor hergestellt werden!"));
        activation.ProjectorActivateExecute();
        ASSERT_EQ(dialogs.Shown().size(), 2u);
        EXPECT_EQ(dialogs.Shown()[0].Text,
                  QString::fromUtf8("Beim Öffnen des seriellen Ports 'COM1' (Gerät '%1') ist ein Fehler aufgetreten!\n\n")
                          .arg(c.device)
                      + c.reason
                      + QString::fromUtf8("\n\nSoll die Suche an weiteren seriellen Schnittstellen\nfortgesetzt werden?"));
        EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNo);
        EXPECT_EQ(dialogs.Shown()[1].Text,
                  TProjectorActivation::NoConnectionText()
                      + QString::fromUtf8("\n\nDiese seriellen Schnittstellen konnten nicht geöffnet werden:\n- COM1 (%1): %2")
                            .arg(c.device, c.line));
        EXPECT_FALSE(remote.Connected);
        EXPECT_EQ(values.COMPort, 1);
    }
}

TEST(OpenFailureTexts, AGroupIsNamedOnlyWhenJoiningItGivesReadAndWriteRights)
{
    // The device's owning group and its permission bits decide; root's group is never named.
    const struct {
        unsigned mode;
        int gid;
        const char* group;
        const char* join; // empty: ask the administrator
    } cases[] = {
        {0660, 20, "dialout", "dialout"},  // crw-rw---- root dialout
        {0060, 20, "dialout", "dialout"},  // ----rw---- : the group alone may
        {0670, 14, "uucp", "uucp"},
        {0660, 1234, "1234", "1234"},      // a group without a name: its number
        {0600, 0, "root", ""},             // crw------- root root
        {0660, 0, "root", ""},             // crw-rw---- root root: not root's group
        {0660, 0, "wheel", ""},            // group 0 under another name
        {0660, 77, "root", ""},
        {0640, 20, "dialout", ""},         // crw-r----- : the group may not write
        {0620, 20, "dialout", ""},         // the group may not read
        {0600, 20, "dialout", ""},
        {0000, 20, "dialout", ""},         // a file with mode 000
        {0666, 20, "dialout", ""},         // everybody may: a group would change nothing
        {0606, 20, "dialout", ""},
        {0660, -1, "", ""},                // the owner could not be told
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << std::dec << " " << c.gid << " " << c.group);
        EXPECT_EQ(DeviceGroupToJoin(c.mode, c.gid, QString::fromLatin1(c.group)), QString::fromLatin1(c.join));
    }

    // The two texts follow the decision.
    TPortOpenFailure failure{QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), TOpenFailure::AccessDenied, EACCES,
                             QStringLiteral("dialout"), 0660, 20};
    const QString user = qEnvironmentVariable("USER", QStringLiteral("<Benutzer>"));
    EXPECT_EQ(TProjectorActivation::OpenFailureReason(failure),
              QString::fromUtf8("Keine Berechtigung für das Gerät.\n"
                                "Der Benutzer muss Mitglied der Gruppe 'dialout' sein, der das Gerät gehört,\n"
                                "z. B. mit \"sudo usermod -aG dialout %1\";\n"
                                "danach bitte ab- und wieder anmelden.")
                  .arg(user));
    EXPECT_EQ(TProjectorActivation::OpenFailureLine(failure),
              QString::fromUtf8("- COM1 (/dev/ttyS0): keine Berechtigung (Mitgliedschaft in der Gruppe 'dialout' nötig)"));
    failure.Group = QStringLiteral("root");
    failure.GroupId = 0;
    failure.Mode = 0600;
    EXPECT_EQ(TProjectorActivation::OpenFailureReason(failure),
              QString::fromUtf8("Keine Berechtigung für das Gerät.\n"
                                "Dem Benutzer fehlen die Rechte zum Lesen und Schreiben des Geräts;\n"
                                "bitte wenden Sie sich an den Administrator des Systems."));
    EXPECT_EQ(TProjectorActivation::OpenFailureLine(failure),
              QString::fromUtf8("- COM1 (/dev/ttyS0): keine Berechtigung (bitte an den Administrator wenden)"));
}

TEST(OpenFailureTexts, ADeviceThatIsNotThereMayBeAnUnpluggedAdapter)
{
    // Every error number of a device that is not there (no node, no driver, no hardware behind
    // the node) reads alike.
    for (const int error : {ENOENT, ENODEV, ENXIO}) {
        SCOPED_TRACE(error);
        const TPortOpenFailure failure{QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"), OpenFailureOfErrno(error),
                                       error, QString(), 0, -1};
        EXPECT_EQ(TProjectorActivation::OpenFailureReason(failure),
                  QString::fromUtf8("Das Gerät ist nicht vorhanden.\n"
                                    "Möglicherweise ist der USB-Seriell-Adapter nicht eingesteckt."));
        EXPECT_EQ(TProjectorActivation::OpenFailureLine(failure),
                  QString::fromUtf8("- COM3 (/dev/ttyUSB0): nicht vorhanden (möglicherweise ist der USB-Seriell-Adapter "
                                    "nicht eingesteckt)"));
    }
}

TEST_F(TActivationTest, FirmwareActionShowsAndStoresTheVersion)
{
    ActivateOnCOM5(QStringLiteral("10.1"));
    values.FirmwareVersion.clear();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Firmware-Version des Projektors: 10.1.");
    activation.ProjectorFirmwareVersionExecute();
    EXPECT_EQ(dialogs.Shown()[0].Text, "Firmware-Version des Projektors: 10.1.");
    EXPECT_EQ(values.FirmwareVersion, "10.1");

    // Without a link object nothing happens.
    remote.Serial = nullptr;
    activation.ProjectorFirmwareVersionExecute();
    activation.ProjectorActivateExecute();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TActivationTest, RemoteControlShowsThePlayerOnlyWithSoundAndAudioSteps)
{
    const QStringList withoutPlayer = {"busy", "close show windows", "show remote control", "busy", "action states",
                                       "normal", "focus remote control"};
    QStringList withPlayer = withoutPlayer;
    withPlayer.insert(4, "show audio player");

    show.Build("mags: 2; steps: 1/1 1/2");
    view.Sound = true;
    activation.ProjectorRemoteControlExecute();
    EXPECT_EQ(view.Calls, withoutPlayer); // no audio steps

    show.Set(2, "AudioFileName_1", "Musik.mp3");
    view.Calls.clear();
    view.Sound = false;
    activation.ProjectorRemoteControlExecute();
    EXPECT_EQ(view.Calls, withoutPlayer); // no sound device

    view.Calls.clear();
    view.Sound = true;
    activation.ProjectorRemoteControlExecute();
    EXPECT_EQ(view.Calls, withPlayer);
}

} // namespace
