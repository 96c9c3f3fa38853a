#pragma once
// TFormScreenBrightness: the modal window "Display-Helligkeit" of the tools menu. A track bar
// sets the display's brightness level at once; the buttons set the normal level or restore the
// ramp stored at start. OK keeps the level, Cancel restores the stored ramp. The dimming
// itself is the main window's TScreenBrightness (projector/ScreenBrightness.h).

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;
class QTextEdit;
class TCarvelin;
class TScreenBrightness;

class TFormScreenBrightness : public QDialog {
    Q_OBJECT
public:
    explicit TFormScreenBrightness(TCarvelin& window, QWidget* parent = nullptr);

    TCarvelin& Window;
    TScreenBrightness& Brightness;
    // The level shown, 0..255 (128: the display unchanged).
    int Level = 128;

    QLabel* LabelScreenBrightness;
    QSlider* TrackBarScreenBrightness;
    QPushButton* ButtonSetNormalScreenBrightness;
    QPushButton* ButtonRestoreScreenBrightness;
    QTextEdit* RichEditInfo;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    void TrackBarScreenBrightnessChange();
    void ButtonSetNormalScreenBrightnessClick();
    void ButtonRestoreScreenBrightnessClick();
    void ButtonOKClick();
    void ButtonCancelClick();
    void HelpExecute();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the close box close like OK: the chosen brightness stays.
    void reject() override;

private:
    void FormShow();
    // Label and track bar show Level.
    void ShowLevel();
};
