/*
 * Asks for an audio track with one combo box and hands the answer back in SelectedChannel. Each
 * show refills the list from ChoiceSet and turns SelectedChannel into the preselected entry; OK
 * then turns the current entry into a track code. After Cancel it still holds the entry index, so
 * callers may read it only after OK.
 */
#include "audio/ui/FormSelectAudioChannel.h"

#include "app/ui/VelComboBox.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioChannelChoice.h"

#include <QLabel>
#include <QPushButton>

TFormSelectAudioChannel::TFormSelectAudioChannel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSelectAudioChannel"));
    setWindowTitle(QString::fromUtf8("Audio-Spur auswählen"));
    resize(256, 89);
    RefreshActionStatesWhenDeactivated(this);

    LabelAudioChannel = new QLabel(QStringLiteral("Audio-Spur:"), this);
    LabelAudioChannel->setObjectName(QStringLiteral("LabelAudioChannel"));
    LabelAudioChannel->setGeometry(16, 18, 70, 17);
    ComboBoxAudioChannel = new TVelComboBox(this);
    ComboBoxAudioChannel->setObjectName(QStringLiteral("ComboBoxAudioChannel"));
    ComboBoxAudioChannel->setToolTip(QStringLiteral("Audio-Spur"));
    ComboBoxAudioChannel->setMaxVisibleItems(4);
    ComboBoxAudioChannel->setGeometry(90, 14, 150, 23);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(44, 54, 80, 25);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(132, 54, 80, 25);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSelectAudioChannel::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    AdjustFormToScreen(this);
}

void TFormSelectAudioChannel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormSelectAudioChannel::FormShow()
{
    ApplyFontSize(this);
    // The dialog can be shown repeatedly; without this the entries would pile up.
    ComboBoxAudioChannel->clear();
    ComboBoxAudioChannel->addItems(AudioChannelChoices(ChoiceSet));
    // The old SelectedChannel goes in and the entry index replaces it. As the type is unsigned, a
    // -1 would become 255, which the range test below turns into no selection.
    SelectedChannel = quint8(PreselectedAudioChannel(ChoiceSet, TimelineBand, SelectedChannel));
    ComboBoxAudioChannel->setCurrentIndex(SelectedChannel < ComboBoxAudioChannel->count() ? SelectedChannel : -1);
    FitFormToContents(this);
    ComboBoxAudioChannel->setFocus();
}

void TFormSelectAudioChannel::ButtonOKClick()
{
    // Stored before accept(), because that ends the modal run and the caller then reads it.
    SelectedChannel = AudioChannelOfEntry(ComboBoxAudioChannel->currentIndex(), SelectedChannel);
    accept();
}
