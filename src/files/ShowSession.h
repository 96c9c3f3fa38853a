#pragma once
// TShowSession: one open show and everything that works on it without a window: the show
// tables, the undo list, the field rules, the timeline check, the show files, the document
// flows and the document state. It wires the core parts to each other (the audio rules ask the
// check, the undo steps keep the document's description, an opening takes the check back
// through the check, an attached audio file has its track checked); the windows plug in through
// the parts' views (TShowView, TRulesView, TUndoView, TCheckView, TShowFilesView, TDocumentView,
// TStepAudioView) and follow State.Changed(). The main
// window owns one; tests make one without a window.

#include "files/ShowDocument.h"
#include "files/ShowFiles.h"
#include "files/StepAudioFiles.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"
#include "model/UndoList.h"
#include "reports/TimelineCheck.h"

class TShowSession {
public:
    // The tables live in the given database ("MEMORY" when none); the settings give their
    // defaults and limits. The rules are installed; the tables are made by StartTables.
    explicit TShowSession(TDefaultValues& settings, TSQLMemDatabase* database = nullptr);
    TShowSession(const TShowSession&) = delete;
    TShowSession& operator=(const TShowSession&) = delete;

    TDocumentState State;
    TShowTables ShowTables;
    TUndoList UndoHistory;
    TTableRules TableRules;
    TTimelineCheck TimelineCheck;
    TShowFiles ShowFiles;
    TShowDocument Documents;
    // The audio files of program steps: attach and remove (the timeline editor's actions).
    TStepAudioFiles StepAudio;
};
