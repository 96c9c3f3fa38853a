#pragma once
// The audio player window. For now only what the main window reads of it: whether it exists
// (the global pointer), whether it is shown, and whether it found a usable output device.

#include <QWidget>

class TFormAudioPlayerPro : public QWidget {
public:
    using QWidget::QWidget;
    // At least one usable output device exists.
    bool SoundAvailable = false;
};

// The one audio player window; null until it is created.
extern TFormAudioPlayerPro* FormAudioPlayerPro;
