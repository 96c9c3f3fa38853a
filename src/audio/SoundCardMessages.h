#pragma once
// The messages about the sound device: none at all (the start-up and the player say so), and a
// device that went away while it played or recorded (the player and the recorder say so, once).

#include <QString>

class TAudioLibrary;

// On a machine without an output device.
extern const QString NoSoundCardText;
void ReportNoSoundCard();

// The sound device went away while it played or recorded.
extern const QString AudioDeviceLostText;
// Tells of the library's device loss unless that was told already; the message comes once the
// window thread is back in its event loop, after every part of the program has done its work.
void ReportAudioDeviceLost(TAudioLibrary& library);
