/*
 * Holds the German texts about a missing or lost sound device and shows them in message boxes, the
 * loss only after asking the library.
 */
#include "audio/SoundCardMessages.h"

#include "app/MessageDlg.h"
#include "audio/AudioLibrary.h"

#include <QTimer>

const QString NoSoundCardText = QString::fromUtf8("Auf diesem Computer ist keine Soundkarte installiert!\n"
                                                   "Die Audio-Funktionen können nicht genutzt werden.");

void ReportNoSoundCard() { MessageDlgEx(NoSoundCardText, mtInformation, mbOK, 0); }

const QString AudioDeviceLostText = QString::fromUtf8(
    "Die Verbindung zur Soundkarte ist abgebrochen\n(z.B. weil der Sound-Server beendet wurde)!\n\n"
    "Wiedergabe und Aufnahme wurden beendet, eine Aufnahme ist bis zu diesem Zeitpunkt erhalten.\n"
    "Die Audio-Funktionen können erst nach einem Neustart des Programms wieder genutzt werden.");

void ReportAudioDeviceLost(TAudioLibrary& library)
{
    // The lambda captures nothing, so it does not depend on the library still living when the
    // event loop runs it.
    if (library.TakeDeviceLostReport())
        QTimer::singleShot(0, [] { MessageDlgEx(AudioDeviceLostText, mtError, mbOK); });
}
