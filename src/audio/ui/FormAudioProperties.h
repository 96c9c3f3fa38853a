#pragma once
// TFormAudioProperties: "Audio-Eigenschaften", the audio function of the timeline graph's
// current step on the audio track of the band right-clicked last: the function, its fade time
// and volume, a move of the function (with the file that starts there) to another step and the
// switch of the whole audio track to the other track. The graph window opens it modally (its
// FormAudioProperties(), made on first use). What it offers and writes is core
// (audio/AudioProperties.h); after a confirmed change both tracks are checked on one report and
// the graph's audio part is built again.

#include "editing/ui/RecordDialog.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TEditFloat;
class TEditInteger;
class TFormTimelineGraph;

class TFormAudioProperties : public TRecordDialog {
    Q_OBJECT
public:
    TFormAudioProperties(TCarvelin& window, TFormTimelineGraph& graph);

    TFormTimelineGraph& Graph;

    // Horizontal scroll position of the graph when the window was shown.
    int GraphScrollPosition = 0;
    int ProgNo = 0, NewProgNo = 0;
    std::uint8_t Track = 0, OtherTrack = 1;
    int RangeStart = 0, RangeEnd = 0;
    bool FunctionChanged = false, DissolveChanged = false, VolumeChanged = false;
    bool SwitchTrack = false, MoveFunction = false;

    QLineEdit* EditCurrProgNo = nullptr;
    QComboBox* ComboBoxChannelNumber = nullptr;
    QComboBox* ComboBoxAudioFunction = nullptr;
    TEditFloat* EditAudioDissolve = nullptr;
    TEditInteger* EditAudioVolume = nullptr;
    QCheckBox* CheckBoxMoveAudioFunction = nullptr;
    TEditInteger* EditNewProgNo = nullptr;
    QCheckBox* CheckBoxChangeChannelNumber = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

    void UpdateControls();
    void ComboBoxChannelNumberChange();
    void ComboBoxAudioFunctionChange();
    void EditAudioDissolveChange();
    void EditAudioVolumeChange();
    void CheckBoxMoveAudioFunctionClick();
    void EditNewProgNoChange();
    void CheckBoxChangeChannelNumberClick();
    void ButtonOKClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    // The function, fade time and volume of ProgNo on Track into the controls.
    void ShowTrackValues();
    void FormClose();
};
