#pragma once
// TStepAudioFiles: attaching an audio file to the current program step and removing audio files
// from the selected steps, on one of the two tracks. The attach copies the file into the show's
// Audio folder under a name of its own (a copy of the same file on the same track is shared),
// measures it, writes its waveform cache and fills the step's audio fields; the remove clears the
// audio fields of the selected steps, optionally with the audio functions that belong to them.
// Each change is one undo step of the whole timeline. The show session owns one; the timeline
// editor's actions call it and give it the dialogs and the grid through a TStepAudioView.

#include "app/CodeTypes.h"
#include "app/ViewRef.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QString>
#include <optional>
#include <vector>

class TShowDocument;
class TTimelineCheck;

// What the two actions need of the windows; the defaults are those of a program without them
// (no track chosen, no file chosen).
class TStepAudioView {
public:
    virtual ~TStepAudioView() = default;
    // The track of the audio band the timeline graph offers while it is shown; nothing while the
    // graph is not shown (the actions then ask).
    virtual std::optional<TAudioChannel> GraphAudioTrack() { return std::nullopt; }
    // The audio-track dialog: choice set 0 offers tracks 1 and 2, set 1 also both and none.
    // Nothing when it is not closed with OK.
    virtual std::optional<TAudioChannel> SelectAudioChannel(int choiceSet) { return std::nullopt; }
    // The audio file dialog "Audio-Datei für Programm-Schritt öffnen" in a folder (empty: the
    // dialog's own); the file chosen, empty when cancelled.
    virtual QString OpenAudioDialog(const QString& initialDir) { return QString(); }
    virtual void ProcessMessages() {}
    virtual void BusyCursor(bool busy) {}
    // The timeline grid's selected rows (bookmarks of the timeline table, in selection order)
    // and their end.
    virtual std::vector<TBookmark> SelectedProgSteps() { return {}; }
    virtual void ClearProgStepSelection() {}
    virtual void UpdateGridFooters(int mask, bool recount) {}
    virtual void UpdateActionStates(bool all) {}
};

class TStepAudioFiles {
public:
    TStepAudioFiles(TShowTables& tables, TUndoList& undo, TDocumentState& state, TShowDocument& document);
    TStepAudioFiles(const TStepAudioFiles&) = delete;
    TStepAudioFiles& operator=(const TStepAudioFiles&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TDocumentState& State;
    // The document's media folder, new copy names and audio engine (its AudioFileInfo).
    TShowDocument& Document;
    TViewRef<TStepAudioView> View;
    // The audio checks of a track run after an attach; without a check none run.
    TTimelineCheck* TimelineCheck = nullptr;
    // The setting "DefaultAudioDir": the folder the audio file dialog opens in; the attach sets
    // it to the chosen file's folder.
    QString* DefaultAudioDir = nullptr;
    // The audio file dialog's file name after the last attach; empty when it was cancelled (the
    // timeline graph then knows nothing was attached).
    QString AudioDialogFileName;

    // Attaches a chosen audio file to the current step on the chosen track; true when the step
    // changed. A cancelled dialog, a missing file, the step's own file again or an extension
    // outside ".mp1", ".mp2", ".mp3", ".ogg", ".wav", ".aiff", ".wma" change nothing.
    bool TimelineSearchAudioExecute();
    // Removes the audio files of the selected steps (the current one when none is selected) on
    // the chosen track or both, after two questions; true when a step changed.
    bool TimelineRemoveAudioExecute();
    // The timeline graph's removal at its step n: the removal above; then, unless step n still
    // holds files on both tracks, the audio checks of tracks first..last (0 track 1, 1 track 2)
    // on one report, whose additions join the removal's undo step. True when the graph is to
    // draw its audio anew.
    bool RemoveAudioInGraph(int n, int first, int last);

    // The audio player's save action: the player's file of the track into step n as a copy in
    // the Audio folder (shared with another step of the track that names the same file), its
    // waveform cache written and its measured level stored. Writes AudioFileName,
    // AudioAliasName, AudioFunction 1, AudioDissolve (the setting), AudioTrackLength and
    // AudioTrackLevel, nothing else, as one undo step; the track's audio is checked after. A
    // copy that fails is reported and changes nothing. A new copy is made of `playing`, the file
    // the track plays (the source itself, or a step's copy of it when the source is elsewhere).
    bool SaveTrackFileToStep(int n, int track, const QString& source, const QString& playing, double lengthSeconds);

    static const QString CopyFailedText, VBRWarningText, BadMp3Text, RemoveQuestionText, RemoveFunctionsQuestionText;

private:
    // The track from the graph or the dialog; nothing for "Keine" or a cancelled dialog.
    std::optional<int> ChooseTrack(int choiceSet);
    // The copy that step n takes of `source` on the track (shared or new, made when missing);
    // empty when it cannot be made: the undo step is then dropped and the failure reported. The
    // bytes come from `copyFrom` when given.
    QString CopyForStep(int n, int track, const QString& source, TUndoStep& step, const QString& copyFrom = {});
    // After the step's fields: the copy's date, the track's audio check, the undo step, the
    // footers and the action states.
    void FinishStepAudio(const QString& copy, int track, TUndoStep& step);
};
