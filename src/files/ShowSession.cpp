/*
 * Builds one show's parts over shared tables and state, then sets the links that constructor
 * arguments could not carry.
 */
#include "files/ShowSession.h"

// Members are built in the header's order, State first, so each constructor receives only parts
// that already exist; reordering the declarations would break this.
TShowSession::TShowSession(TDefaultValues& settings, TSQLMemDatabase* database)
    : ShowTables(settings, database), UndoHistory(ShowTables), TableRules(ShowTables, UndoHistory, State),
      TimelineCheck(ShowTables, UndoHistory, State), ShowFiles(ShowTables, State),
      Documents(ShowTables, UndoHistory, ShowFiles, State), StepAudio(ShowTables, UndoHistory, State, Documents)
{
    // Set here because TableRules is built before TimelineCheck.
    TableRules.SyncPointValidator.Set(&TimelineCheck);
    UndoHistory.Description.Set(&Documents);
    Documents.TimelineCheck = &TimelineCheck;
    StepAudio.TimelineCheck = &TimelineCheck;
    TimelineCheck.Rules = &TableRules;
    TableRules.Install();
}
