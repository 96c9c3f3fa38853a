// The remote-control window's part of the show's end and the live edits (TShowEndView).

#include "projector/ui/FormRemoteControl.h"

#include "app/ui/Carvelin.h"
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "projector/ui/FormSlidePropertiesLiveMode.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

namespace {
constexpr int WaitSliceMs = 10;
}

// Builds the dialog at the first call and hands out the same one afterwards. slideProperties_ owns
// it, so callers must not delete the pointer.
TFormSlidePropertiesLiveMode* TFormRemoteControl::FormSlidePropertiesLiveMode()
{
    if (!slideProperties_)
        slideProperties_ = std::make_unique<TFormSlidePropertiesLiveMode>(Window);
    return slideProperties_.get();
}

void TFormRemoteControl::ShowSlotStatus(std::optional<int> magNo, std::optional<int> slideNo)
{
    // A missing number empties its edit, while a 0 is a value and shows as "0".
    EditMagNo->setText(magNo ? QString::number(*magNo) : QString());
    EditSlideNo->setText(slideNo ? QString::number(*slideNo) : QString());
}

bool TFormRemoteControl::ShowGeneralDialogs() { return CheckBoxShowGeneralDialogs->isChecked(); }

void TFormRemoteControl::EndTrack(int track)
{
    if (!FormAudioPlayerPro || track < 0 || track > 1)
        return;
    FormAudioPlayerPro->EndTrack(track);
    AudioChannelInfo& c = FormAudioPlayerPro->Channels[track];
    // Once the player has ended the track, the channel is untied from the run, so TrackFollowsRun
    // answers false for it.
    c.FollowsRun = 0;
    c.StepStartPos = 0;
}

bool TFormRemoteControl::AnyTrackPlaying() { return FormAudioPlayerPro && FormAudioPlayerPro->IsTrackPlaying(3); }

void TFormRemoteControl::EndWaveFormScan(int track)
{
    if (FormAudioPlayerPro && FormAudioPlayerPro->Scans.HasScan(track))
        FormAudioPlayerPro->Scans.StopScan(track);
}

void TFormRemoteControl::UpdatePlayerActionStates()
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->UpdateActionStates(2);
}

void TFormRemoteControl::WaitAMoment() { WaitOnWindowThread(WaitSliceMs); }

void TFormRemoteControl::StoreDialogPositions()
{
    // The braces clear every entry first, so a slot not filled below stays empty. The pointers
    // filled in may be null too, when their window does not exist.
    TShowWindows windows{};
    windows[dpRemoteControl] = this;
    windows[dpAudioPlayer] = FormAudioPlayerPro;
    windows[dpTimelineGraph] = TimelineGraphWindow;
    windows[dpTimelineInfo] = Window.FormTimelineInfo.get();
    windows[dpScreenSimulation] = ScreenSimulationWindow;
    StoreWindowPositions(windows, Window.DefaultValues.DialogPositions);
}

void TFormRemoteControl::DefaultCursor()
{
    // Qt stacks override cursors and one restore takes off only the top one: after two nested
    // settings the loop runs twice.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TFormRemoteControl::ShowSlideProperties(const QString& action)
{
    TFormSlidePropertiesLiveMode* form = FormSlidePropertiesLiveMode();
    // The dialog is reused, so an empty action leaves the label as the previous call set it.
    if (!action.isEmpty())
        form->LabelAction->setText(action);
    return form->exec() == QDialog::Accepted;
}
