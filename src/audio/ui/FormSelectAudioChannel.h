#pragma once
// TFormSelectAudioChannel: the small modal dialog "Audio-Spur auswählen" that asks on which audio
// track a file is attached or removed. The caller sets the choice set and the band of the
// timeline grid's current column, shows it modally and reads SelectedChannel after OK. The
// choices are core rules (audio/AudioChannelChoice.h).

#include "app/CodeTypes.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TVelComboBox;

class TFormSelectAudioChannel : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectAudioChannel(QWidget* parent = nullptr);

    // 0: the two tracks; 1: the two tracks, both or none.
    quint8 ChoiceSet = 0;
    // The parent band of the timeline grid's current column ("ParentAudio", "ParentAudio_1").
    QString TimelineBand;
    // While shown, the preselected list entry; after OK the choice as a track code (0 track 1,
    // 1 track 2, 2 both, 4 none).
    quint8 SelectedChannel = 0;

    QLabel* LabelAudioChannel;
    TVelComboBox* ComboBoxAudioChannel;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ButtonOKClick();
};
