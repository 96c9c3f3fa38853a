/*
 * Switches the link to the projector on and off and words what the user is told about it, from the
 * search for a port to a link that breaks or lags. A single action toggles the link: it closes an
 * open one, or tries the configured port and then the others, and takes over the port number and
 * firmware version of what it found. The handlers for a lost or slow link hold the show, give
 * their message, use the same toggle to switch off and then end the show. They share
 * State.Connected, which is looked at again after a message, and reportingLoss_, which keeps them
 * from overlapping.
 */
#include "projector/ProjectorActivation.h"

#include "app/Balloons.h"
#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "model/ShowTables.h"
#include "projector/ProjectorStatus.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QScopedValueRollback>
#include <cstring>

bool FirmwareVersionWarns(const QString& version)
{
    // An empty version warns as well, and it is sorted out first so that the comparison only gets
    // a text with content.
    return version.isEmpty() || IsFirmwareVersionOutdated(version);
}

// Names the group whose membership would open the device to the user, or nothing if joining would
// not help. Mode 0660 with group "dialout" gives "dialout"; 0600 and 0666 both give an empty
// string.
QString DeviceGroupToJoin(unsigned mode, int groupId, const QString& group)
{
    // Octal permission bits: 0060 is read and write for the group, 0006 the same for all others.
    constexpr unsigned groupReadWrite = 0060, othersReadWrite = 0006;
    // An unknown or unnamed group cannot be recommended, and membership in root is not suggested,
    // whether it shows by id or by name.
    if (groupId < 0 || group.isEmpty() || groupId == 0 || group == QLatin1String("root"))
        return QString();
    // Both group bits are needed, as the port is read and written. If others already have both,
    // the group is not what keeps the user out.
    if ((mode & groupReadWrite) != groupReadWrite || (mode & othersReadWrite) == othersReadWrite)
        return QString();
    return group;
}

TProjectorActivation::TProjectorActivation(TRemoteControlState& state, TDefaultValues& values, TShowTables& tables)
    : State(state), Values(values), Tables(tables)
{
}

// ---- texts ----

QString TProjectorActivation::ConnectedText(const QString& portName)
{
    return QStringLiteral("Der Projektor ist an der seriellen Schnittstelle '") + portName
           + QStringLiteral("' angeschlossen und betriebsbereit!");
}

QString TProjectorActivation::ContinueSearchText(const QString& portName)
{
    return QStringLiteral("Der Projektor konnte nicht an der in den Voreinstellungen\n"
                          "eingetragenen seriellen Schnittstelle '")
           + portName
           + QStringLiteral("' gefunden werden.\n\nSoll die Suche an weiteren seriellen Schnittstellen\n"
                            "fortgesetzt werden?");
}

QString TProjectorActivation::NoConnectionText()
{
    return QStringLiteral("Es konnte keine Verbindung zum Projektor hergestellt werden!\n\n"
                          "Mögliche Ursachen:\n\n"
                          "- es ist kein Projektor angeschlossen\n"
                          "- das Kabel ist defekt\n"
                          "- der Projektor ist nicht eingeschaltet\n"
                          "- der USB-Seriell-Adapter funktioniert nicht\n"
                          "- die Verbindung ist anderweitig gestört\n"
                          "- die serielle Schnittstelle ist falsch konfiguriert\n\n"
                          "Möglicherweise hilft Aus- und Wiedereinschalten des Projektors.\n"
                          "Überprüfen Sie auch die Konfiguration der seriellen Schnittstelle\n"
                          "unter \"Voreinstellungen\"!");
}

QString TProjectorActivation::FirmwareBalloonText(const QString& version)
{
    return QStringLiteral("Die Firmware-Version Ihres Projektors ist ") + version
           + QStringLiteral("!\nDamit kann es zu Problemen bei der Ansteuerung des Projektors kommen.\n\n"
                            "Sie sollten sich mit \"Franke & Heidecke\" in Verbindung setzen,\n"
                            "um Ihre Firmware (aktuell: Version 8.9) updaten zu lassen!\n\n"
                            "Weitere Informationen dazu finden Sie in der Hilfe.");
}

QString TProjectorActivation::FirmwareDialogText(const QString& version)
{
    QString text = QStringLiteral("Firmware-Version des Projektors: ") + version + QStringLiteral(".");
    // The same test decides on the balloon at activation, so dialog and balloon agree on which
    // versions are warned about.
    if (FirmwareVersionWarns(version))
        text += QStringLiteral("\n\nMit dieser Firmware-Version kann es zu Problemen bei der Ansteuerung\n"
                               "des Projektors kommen.\n\n"
                               "Sie sollten sich mit \"Franke & Heidecke\" in Verbindung setzen,\n"
                               "um Ihre Firmware (aktuell: Version 8.9) updaten zu lassen!\n\n"
                               "Weitere Informationen dazu finden Sie in der Hilfe.");
    return text;
}

QString TProjectorActivation::GripperReminderText()
{
    return QStringLiteral("Bitte nicht vergessen, die Greifernase am Greiferarm\n"
                          "des Projektors in die richtige Stellung zu bringen!\n\n"
                          "Für Standard- und Rollei-Koppelmagazine:\n"
                          "Greifernase waagerecht stellen!\n\n"
                          "Für LKM- und CS-Magazine:\n"
                          "Greifernase senkrecht stellen!\n\n"
                          "Greiferarm ausfahren:\n"
                          "Fernbedienung -> Stop/Go-Taste + Grüne Vorwärtstaste\n\n"
                          "Greiferarm einfahren:\n"
                          "Fernbedienung -> Grüne Vorwärtstaste");
}

QString TProjectorActivation::ActivatedText() { return QStringLiteral("Der Projektor ist aktiviert!"); }

QString TProjectorActivation::PortLostText(const QString& portName)
{
    // Worded as already done, because PortLost switches the link off as soon as this message is
    // closed.
    return QStringLiteral("Die Verbindung zum Projektor an der seriellen Schnittstelle '") + portName
           + QStringLiteral("' ist abgebrochen!\n\nDer Projektor wurde deaktiviert.");
}

// showEnded changes only the middle part: either a running show was ended, or a show could not
// have been followed. The advice on cable and timeouts is the same for both.
QString TProjectorActivation::LinkTooSlowText(const QString& portName, bool showEnded)
{
    return QStringLiteral("Der Projektor an der seriellen Schnittstelle '") + portName
           + QString::fromUtf8("' antwortet langsamer, als die Lese-Timeouts erlauben!\n\n")
           + (showEnded ? QString::fromUtf8("Die Fernbedienung kann der Dia-Show nicht folgen: Die Dia-Show wurde "
                                            "beendet und der Projektor deaktiviert.\n\n")
                        : QString::fromUtf8("Die Fernbedienung könnte einer Dia-Show nicht folgen: Der Projektor "
                                            "wurde deaktiviert.\n\n"))
           + QString::fromUtf8("Bitte das Kabel und den USB-Seriell-Adapter prüfen oder die Timeouts der "
                               "seriellen Schnittstelle unter \"Voreinstellungen\" vergrößern.");
}

QString TProjectorActivation::OpenFailureReason(const TPortOpenFailure& failure)
{
    // Each kind of failure gets its own advice; None and Other leave the switch and fall back on
    // the system's error text. OpenFailureLine has the same cases in short form, so a new kind
    // belongs in both.
    switch (failure.Failure) {
    case TOpenFailure::AccessDenied: {
        // Advice to join a group is given only where that would help; otherwise the user is sent
        // to the administrator.
        const QString group = DeviceGroupToJoin(failure.Mode, failure.GroupId, failure.Group);
        if (group.isEmpty())
            return QString::fromUtf8("Keine Berechtigung für das Gerät.\n"
                                     "Dem Benutzer fehlen die Rechte zum Lesen und Schreiben des Geräts;\n"
                                     "bitte wenden Sie sich an den Administrator des Systems.");
        // The placeholder is used only when USER is not set at all; a variable that is set but
        // empty stays empty.
        const QString user = qEnvironmentVariable("USER", QStringLiteral("<Benutzer>"));
        // The group stands in the text twice, and arg() fills both places, so the command can be
        // copied as shown.
        return QString::fromUtf8("Keine Berechtigung für das Gerät.\n"
                                 "Der Benutzer muss Mitglied der Gruppe '%1' sein, der das Gerät gehört,\n"
                                 "z. B. mit \"sudo usermod -aG %1 %2\";\n"
                                 "danach bitte ab- und wieder anmelden.")
            .arg(group, user);
    }
    case TOpenFailure::Busy:
        return QString::fromUtf8("Möglicherweise blockiert ein anderes Programm den Zugriff\nauf den seriellen Port.");
    case TOpenFailure::NotAPort: return QString::fromUtf8("Das Gerät ist keine serielle Schnittstelle.");
    case TOpenFailure::NoDevice:
        return QString::fromUtf8("Das Gerät ist nicht vorhanden.\n"
                                 "Möglicherweise ist der USB-Seriell-Adapter nicht eingesteckt.");
    case TOpenFailure::None:
    case TOpenFailure::Other: break;
    }
    // strerror answers in the encoding of the locale, unlike the UTF-8 literals here, hence
    // fromLocal8Bit. The text is copied at once, since a later call may overwrite its buffer.
    return QString::fromUtf8("Das System meldet: %1.").arg(QString::fromLocal8Bit(std::strerror(failure.Error)));
}

QString TProjectorActivation::OpenFailureLine(const TPortOpenFailure& failure)
{
    QString why;
    switch (failure.Failure) {
    case TOpenFailure::AccessDenied: {
        const QString group = DeviceGroupToJoin(failure.Mode, failure.GroupId, failure.Group);
        why = group.isEmpty() ? QString::fromUtf8("keine Berechtigung (bitte an den Administrator wenden)")
                              : QString::fromUtf8("keine Berechtigung (Mitgliedschaft in der Gruppe '%1' nötig)").arg(group);
        break;
    }
    case TOpenFailure::Busy: why = QString::fromUtf8("von einem anderen Programm blockiert"); break;
    case TOpenFailure::NotAPort: why = QString::fromUtf8("keine serielle Schnittstelle"); break;
    case TOpenFailure::NoDevice:
        why = QString::fromUtf8("nicht vorhanden (möglicherweise ist der USB-Seriell-Adapter nicht eingesteckt)");
        break;
    case TOpenFailure::None:
    case TOpenFailure::Other: why = QString::fromLocal8Bit(std::strerror(failure.Error)); break;
    }
    // A blocked port reads "- COM3 (/dev/ttyUSB0): von einem anderen Programm blockiert". The
    // three parts go in together, so a percent sign in the system's text is left alone.
    return QStringLiteral("- %1 (%2): %3").arg(failure.PortName, failure.Device, why);
}

QString TProjectorActivation::OpenFailedText(const TPortOpenFailure& failure)
{
    // arg() belongs to the first literal only; the reason is joined on afterwards and is not
    // searched for markers.
    return QString::fromUtf8("Beim Öffnen des seriellen Ports '%1' (Gerät '%2') ist ein Fehler aufgetreten!\n\n")
               .arg(failure.PortName, failure.Device)
           + OpenFailureReason(failure)
           + QString::fromUtf8("\n\nSoll die Suche an weiteren seriellen Schnittstellen\nfortgesetzt werden?");
}

// Adds one line per port that could not be opened to the general text, which stays unchanged when
// the list is empty.
QString TProjectorActivation::NoConnectionText(const QList<TPortOpenFailure>& failures)
{
    QString text = NoConnectionText();
    if (failures.isEmpty())
        return text;
    text += QString::fromUtf8("\n\nDiese seriellen Schnittstellen konnten nicht geöffnet werden:");
    for (const TPortOpenFailure& failure : failures)
        text += u'\n' + OpenFailureLine(failure);
    return text;
}

// ---- the actions ----

void TProjectorActivation::Deactivate()
{
    if (State.Serial)
        State.Serial->ClosePort();
    // Cleared before the windows close, so that whatever the view does while closing finds the
    // link already off.
    State.Connected = false;
    View->CloseMonitor();
    View->CloseBalloonTips();
}

// The configured port first; when the projector is not there, or no port is configured, the
// search over all ports. True when a projector answered.
bool TProjectorActivation::FindPort(TSerial& link)
{
    const int configured = Values.COMPort;
    if (configured > 0) {
        const QString name = QStringLiteral("COM%1").arg(configured);
        if (link.OpenProjectorPort(name)) {
            MessageDlgEx(ConnectedText(link.GetPortName()), mtInformation, mbOK);
            return true;
        }
        // A port whose device could not be opened, or is not there, says why.
        const QList<TPortOpenFailure> failures = link.OpenFailures();
        // Only one port has been tried so far, so the first entry is the one that matters. With an
        // empty list the port itself gave no trouble and the text says just that no projector was
        // found there.
        const QString question = failures.isEmpty() ? ContinueSearchText(name) : OpenFailedText(failures.first());
        // Any answer but Yes ends the search, without the error message that follows a search over
        // all ports.
        if (MessageDlgEx(question, mtConfirmation, mbYesNo) != mrYes)
            return false;
    }
    if (link.FindProjector()) {
        MessageDlgEx(ConnectedText(link.GetPortName()), mtInformation, mbOK);
        return true;
    }
    MessageDlgEx(NoConnectionText(link.OpenFailures()), mtError, mbOK);
    return false;
}

// A toggle: what it does depends on State.Connected when it is called. Code that wants only to
// switch off must check that first, or it would start a search.
void TProjectorActivation::ProjectorActivateExecute()
{
    // Puts the former value back on return, so that a call made from within another does not clear
    // the flag too early.
    const QScopedValueRollback<bool> running(underWay_, true);
    View->BusyCursor(true);
    if (State.Connected) {
        Deactivate();
    } else if (TSerial* link = State.Serial) {
        // Connected becomes true only after FindPort has returned, thus after its success message
        // was closed; until then the rest of the program sees no link.
        State.Connected = FindPort(*link);
        if (State.Connected) {
            // Cuts off the three letters: "COM12" gives 12. A name without a number behind them
            // gives 0, which FindPort treats as no port configured.
            const int port = link->GetPortName().mid(3).toInt();
            // The port that answered becomes the configured one, so the next activation tries it
            // first. The link's own settings get the same number below.
            Values.COMPort = std::int8_t(port);
            link->Settings.COMPort = port;
            Values.FirmwareVersion = link->QueryFirmwareVersion();
            if (FirmwareVersionWarns(Values.FirmwareVersion))
                View->ShowActivationBalloon(blnWarning, 0, FirmwareBalloonText(Values.FirmwareVersion));
        }
    }
    // Comes after the link has been settled, as the actions are to reflect the new state, for
    // switching on and off alike.
    View->UpdateActionStates();
    View->BusyCursor(false);
    // False after switching off and after a search without success; the reminder and the closing
    // balloon belong to a new link only.
    if (State.Connected) {
        if (Values.ShowGeneralDialogs)
            MessageDlgEx(GripperReminderText(), mtInformation, mbOK);
        View->ShowActivationBalloon(blnInfo, 5, ActivatedText());
    }
}

void TProjectorActivation::SwitchProjectorOff()
{
    // Without this check the toggle would switch an inactive projector on.
    if (State.Connected)
        ProjectorActivateExecute();
}

void TProjectorActivation::PortLost()
{
    // A further report is dropped while the first one is still open, since messages go on being
    // handled under the dialog. Once the link is off there is nothing left to report.
    if (!State.Connected || reportingLoss_)
        return;
    reportingLoss_ = true;
    // The show is held before the message opens, so that it does not go on behind the dialog while
    // the user reads.
    View->HoldShowForLostLink();
    MessageDlgEx(PortLostText(QStringLiteral("COM%1").arg(Values.COMPort)), mtError, mbOK);
    // The user may have switched the link off while the message was open.
    if (State.Connected)
        ProjectorActivateExecute();
    reportingLoss_ = false;
    // Runs also if the user has already switched the link off, because the show held above still
    // has to be brought to its end.
    View->EndShowForLostLink();
}

void TProjectorActivation::LinkTooSlow()
{
    if (!State.Connected || reportingLoss_)
        return;
    reportingLoss_ = true;
    // The message says the show was ended only where one was under way.
    const TCloseRefusal underWay = State.CloseRefusal();
    // Worked out before the show is held, so the message describes it as it was when the link fell
    // behind. Any other value of CloseRefusal counts as no show under way.
    const bool showEnded = underWay == TCloseRefusal::Run || underWay == TCloseRefusal::LiveSlide;
    View->HoldShowForLostLink();
    // The projector must not run on a show the program no longer follows, nor while the user
    // reads why.
    View->EndRunOnProjector();
    MessageDlgEx(LinkTooSlowText(QStringLiteral("COM%1").arg(Values.COMPort), showEnded), mtError, mbOK);
    // The port is closed only now: EndRunOnProjector had to come earlier, while the projector
    // could still be reached. The user may have switched off during the message, hence the check.
    if (State.Connected)
        ProjectorActivateExecute();
    reportingLoss_ = false;
    View->EndShowForLostLink();
}

void TProjectorActivation::ProjectorFirmwareVersionExecute()
{
    TSerial* link = State.Serial;
    if (!link)
        return;
    const QString version = link->QueryFirmwareVersion();
    // A port that went away is reported by its own message once the link is off.
    if (link->LastError() == lePortLost)
        return;
    // Stored only when the port was still there, so a lost port leaves the version known before.
    // Other errors get this far, and an empty answer brings the warning with it.
    Values.FirmwareVersion = version;
    MessageDlgEx(FirmwareDialogText(version), mtInformation, mbOK);
}

void TProjectorActivation::ProjectorRemoteControlExecute()
{
    View->BusyCursor(true);
    // Other show windows are closed before the remote control opens, so it does not close along
    // with them.
    View->CloseShowWindows();
    View->ShowRemoteControl();
    // Asked for again once the window is up, for the steps still to come; the call with false
    // further down ends it.
    View->BusyCursor(true);
    // The order matters: a table that is not open ends the test before its steps are counted.
    const bool audioSteps = Tables.TableTimelineHidden.Active() && Tables.CountAudioFileSteps(2) > 0;
    if (View->SoundAvailable() && audioSteps)
        View->ShowAudioPlayer();
    View->UpdateActionStates();
    View->BusyCursor(false);
    // Comes last, so that the remote control has the keyboard even if the audio player was opened
    // after it.
    View->FocusRemoteControl();
}
