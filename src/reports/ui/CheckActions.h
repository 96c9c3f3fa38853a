#pragma once
// TCheckActions: the main window's timeline check action ("&Timeline-Check", on a checked
// timeline "&Null-Zeilen entfernen"; its state, caption and picture are the action states'),
// and the check's view: the report in the long-message window and the closing notice at the
// check's tool button. The check itself is the session's TTimelineCheck
// (reports/TimelineCheck.h).

#include "reports/TimelineCheck.h"

#include <QObject>

class TCarvelin;
class TShowSession;

class TCheckActions : public QObject, public TCheckView {
public:
    // Connects the action and sets itself as the check's view.
    explicit TCheckActions(TCarvelin& window);
    ~TCheckActions() override;

    TCarvelin& Window;
    TShowSession& Session;

    // The action: the check, then the action states.
    void TimelineCheckExecute(QObject* sender = nullptr);

    // TCheckView; the track pause is the audio player's.
    void ShowReport(int kind, const QString& caption, const QString& text) override;
    void CloseReport() override;
    void Notice(int kind, int duration, const QString& text) override;
    void UpdateActionStates(bool all) override;
    void UpdateGridFooters(int mask, bool recount) override;
    void ClearSelections() override;
    // The options window FormTimelineCheckDissolve.
    bool ConfirmFinishingOptions() override;
    int TimelineColumn() override;
    void SelectTimelineColumn(int column) override;
    bool IsTrackPaused(int track) override;
    void ChannelPlay(int track) override;
    void CloseTimelineGraph() override;
};
