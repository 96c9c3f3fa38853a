#pragma once
// TStepAudioActions: the timeline editor's actions "Audio-Datei zum Programm-Schritt suchen"
// (TimelineSearchAudio, Ctrl+I) and "... entfernen" (TimelineRemoveAudio, Ctrl+E). The work is
// the session's TStepAudioFiles (files/StepAudioFiles.h); this controller is its view: the
// audio-track dialog, the audio file dialog, the timeline grid's selection, footers, action
// states and the hourglass. It also holds the waveform writer (TAudioFileMeasure) that the attach
// and the media restore use, with the wait window while a waveform is written; the audio player
// measures lengths and levels and hands the waveform files on to it.

#include "audio/AudioFileMeasure.h"
#include "files/StepAudioFiles.h"

#include <QObject>
#include <QStringList>

class TCarvelin;
class TShowSession;

class TStepAudioActions : public QObject, public TStepAudioView {
public:
    // Connects the two actions and sets itself as the attach's view and the engine as the
    // session's audio engine.
    explicit TStepAudioActions(TCarvelin& window);
    ~TStepAudioActions() override;

    TCarvelin& Window;
    TShowSession& Session;
    TAudioFileMeasure AudioFileMeasure;

    void TimelineSearchAudioExecute();
    void TimelineRemoveAudioExecute();

    // The audio file dialog's title and filters (label, patterns).
    static const QString OpenAudioDialogTitle;
    static const QList<QPair<QString, QString>> OpenAudioDialogFilters;

    // TStepAudioView
    std::optional<TAudioChannel> GraphAudioTrack() override;
    std::optional<TAudioChannel> SelectAudioChannel(int choiceSet) override;
    QString OpenAudioDialog(const QString& initialDir) override;
    void ProcessMessages() override;
    void BusyCursor(bool busy) override;
    std::vector<TBookmark> SelectedProgSteps() override;
    void ClearProgStepSelection() override;
    void UpdateGridFooters(int mask, bool recount) override;
    void UpdateActionStates(bool all) override;

private:
    void ShowWaveFormProgress(const QString& text, int percent);
};
