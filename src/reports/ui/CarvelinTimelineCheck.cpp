// The main window's side of the timeline check: the action, its report in the long-message
// window, the closing notice at the check's tool button, and the sync-point validator for the
// audio field rules.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"

#include <QAction>
#include <QIcon>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

void TCarvelin::InitTimelineCheck()
{
    TTimelineCheckHooks& h = TimelineCheck.Hooks;
    h.ShowReport = [this](int kind, const QString& caption, const QString& text) {
        if (!FormLongMessage)
            FormLongMessage = new TFormLongMessage(this);
        FormLongMessage->MessageKind = uint8_t(kind);
        FormLongMessage->setWindowTitle(caption);
        FormLongMessage->SetMessageText(text);
        FormLongMessage->show();
    };
    h.CloseReport = [] {
        if (FormLongMessage && FormLongMessage->isVisible())
            FormLongMessage->close();
    };
    h.Notice = [this](int kind, int duration, const QString& text) {
        if (!MenuUseBalloonTips || !MenuUseBalloonTips->isChecked()) {
            MessageDlgEx(text, kind == 2 ? mtWarning : mtInformation, mbOK);
            return;
        }
        // The bottom-right corner of the check's tool button.
        QPoint corner = mapToGlobal(QPoint(width(), height()));
        if (ToolBarTimeline)
            if (QWidget* button = ToolBarTimeline->widgetForAction(Action(QStringLiteral("TimelineCheck"))))
                corner = button->mapToGlobal(QPoint(button->width(), button->height()));
        ShowBalloonTipAtPixel(kind, true, duration, blnArrowBottomRight, corner.y(), corner.x(), text);
    };
    h.UpdateActionStates = [this](bool all) {
        UpdateActionStates(all);
        UpdateTimelineCheckAction();
    };
    h.UpdateGridFooters = [this](int mask, bool recount) {
        if (TableRules.Hooks.UpdateGridFooters)
            TableRules.Hooks.UpdateGridFooters(mask, recount);
    };
    h.ClearSelections = [this] {
        for (QTableView* grid : {DBGridMagazine, DBGridSlide, DBGridTimeline})
            if (grid)
                grid->clearSelection();
    };
    // The audio player's track pause lives with the player; until it keeps one, no track is
    // paused there.
    h.IsTrackPaused = [](int) { return false; };

    TTableRules::TAudioRuleHooks& a = TableRules.AudioHooks;
    a.ValidateAudioSyncPoint = [this](int n, int track, double time) {
        return ValidateAudioSyncPoint(n, quint8(track), time);
    };
    a.RememberWarnings = [this] { TimelineCheck.RememberWarnings(); };
    a.RestoreWarnings = [this] { TimelineCheck.RestoreWarnings(); };

    if (QAction* action = Action(QStringLiteral("TimelineCheck"))) {
        action->setToolTip(QString::fromUtf8("Timeline auf Plausibilität und Korrektheit prüfen"));
        connect(action, &QAction::triggered, this, [this] { TimelineCheckExecute(); });
    }
}

void TCarvelin::TimelineCheckExecute(QObject*)
{
    TimelineCheck.TimelineCheckExecute();
    UpdateTimelineCheckAction();
}

void TCarvelin::UpdateTimelineCheckAction()
{
    QAction* action = Action(QStringLiteral("TimelineCheck"));
    if (!action)
        return;
    // The picture of a passed check; the action's own picture is kept to come back to.
    if (!action->property("CheckOpenIcon").isValid())
        action->setProperty("CheckOpenIcon", action->icon());
    QIcon icon = action->property("CheckOpenIcon").value<QIcon>();
    if (TimelineCheckDone && TimelineCheckImageIndex >= 0 &&
        TimelineCheckImageIndex < ImageListMain.Count())
        icon = QIcon(ImageListMain.Pixmap(TimelineCheckImageIndex));
    action->setIcon(icon);
    if (TimelineCheckDone) {
        action->setText(QStringLiteral("&Null-Zeilen entfernen"));
        action->setToolTip(QStringLiteral("Null-Zeilen aus der Timeline entfernen"));
    } else {
        action->setText(QStringLiteral("&Timeline-Check"));
        action->setToolTip(QString::fromUtf8("Timeline auf Plausibilität und Korrektheit prüfen"));
    }
    action->setEnabled(DocumentOpen);
}
