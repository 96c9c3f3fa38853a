// The audio player's file actions: a file from disk, the current step's file, the track's file
// into the current step, closing a track, the play list's two actions and the close button.

#include "audio/ui/FormAudioPlayerPro.h"

#include "app/MediaFileNames.h"
#include "app/ui/Carvelin.h"
#include "audio/AudioRunEngine.h"
#include "audio/ui/FormAudioPlayList.h"
#include "files/ShowSession.h"
#include "files/ui/StepAudioActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QTimer>

void TFormAudioPlayerPro::OpenAudioFileExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1 || PlayListShown())
        return;
    TCarvelin* main = Main();
    const AudioChannelInfo& c = Channels[t];

    const QString initial = main ? main->WindowSettings.DefaultAudioDir : QString();
    QString chosen;
    if (AudioFileDialog)
        chosen = AudioFileDialog(initial);
    else if (main && main->StepAudioActions)
        chosen = main->StepAudioActions->OpenAudioDialog(initial);
    const QString name = chosen.trimmed();
    QCoreApplication::processEvents();
    if (name.isEmpty() || !QFileInfo(name).isFile() || name == c.FileName)
        return;
    if (main)
        main->WindowSettings.DefaultAudioDir = QFileInfo(name).absolutePath() + u'/';
    if (!HasMediaExtension(name, TMediaKind::Audio))
        return;
    // The track's modes come from its check boxes. Whatever keeps the file from playing (no
    // output device, a file the library cannot play) is told, and the track stays as it was.
    Tracks.OpenFileFromDisk(name, t);
}

void TFormAudioPlayerPro::OpenAudioFileFromTimelineExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    TCarvelin* main = Main();
    const bool open = main && !main->RemoteControlOpen && Tracks.Tables;
    OpenTrackFromTimeline(open ? Tracks.Tables->GetCurrentProgNo(true) : 0, t);
}

void TFormAudioPlayerPro::OpenTrackFromTimeline(int n, int t)
{
    if (t != 0 && t != 1)
        return;
    AudioChannelInfo& c = Channels[t];
    EndScan(t);
    Tracks.ChannelStop(t);
    if (c.Stream)
        Tracks.StreamFree(t);
    c.Reset();
    if (n > 0 && Tracks.Tables) {
        Tracks.TellUnplayableCopiesAgain();
        OpenTrackAtStep(n, t);
    } else {
        RepaintTrack(t);
    }
    c.SavedStartPos = c.StartPos;
    c.SavedStopPos = c.StopPos;
    c.SavedSyncPoints = c.SyncPoints;
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::SaveAudioFileToTimelineExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    TCarvelin* main = Main();
    if (t > 1 || !main || !main->Session)
        return;
    const AudioChannelInfo& c = Channels[t];
    TShowSession& session = *main->Session;
    // The copy is made of what the track plays: a file opened from the timeline plays from the
    // show's copy, and its source may be gone from this disk.
    session.StepAudio.SaveTrackFileToStep(session.ShowTables.GetCurrentProgNo(true), t, c.FileName, c.AliasFileName,
                                          c.Length);
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::CloseAudioFileExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1)
        return;
    Tracks.CloseAudioFile(t);
    EnableDisplayTimer(IsTrackPlaying(3));
    RepaintTrack(t);
    // Both tracks: the play list is offered only while neither holds a file, so closing the
    // second file changes the first track's menu too.
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::EditPlayListExecute(QObject* sender)
{
    if (PlayListWindow) {
        PlayListWindow->show();
        if (PlayListWindow->isMinimized())
            PlayListWindow->showNormal();
        PlayListWindow->raise();
    }
    UpdateActionStates(2);
}

void TFormAudioPlayerPro::LoadPlayListExecute(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t > 1 || !RunView)
        return;
    TAudioRunView& list = *RunView;
    // An entry that cannot be played (its message says why) ends the load there: without a first
    // entry nothing is loaded, without the next one the list ends after the first.
    int current = list.PlayListNextCheckedEntry(-1);
    if (current != -1 && !Tracks.OpenPlayListEntry(current, t))
        current = -1;
    list.SetPlayListCurrentEntry(current);
    int next = current == -1 ? -1 : list.PlayListNextCheckedEntry(current);
    if (next != -1) {
        // The other track takes the next entry: whatever it held goes first.
        const int other = OtherTrack(std::uint8_t(t));
        CloseAudioFileExecute(PopupMenuCloseAudioFile[other]);
        if (!Tracks.OpenPlayListEntry(next, other))
            next = -1;
    }
    list.SetPlayListNextEntry(next);
    if (PlayListWindow)
        PlayListWindow->UpdateControls();
    UpdateActionStates(2);
    // The other track holds the next entry, which the continuation at the track's end starts.
    if (PlayListShown())
        list.DisableFileAndPlay(OtherTrack(std::uint8_t(t)));
}

void TFormAudioPlayerPro::ButtonCloseClick() { close(); }
