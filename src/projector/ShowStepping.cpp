#include "projector/ShowStepping.h"

#include "app/DefaultValues.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/SettingsStore.h"
#include "model/CodeTables.h"
#include "model/DocumentState.h"
#include "model/ProjectorLimits.h"
#include "model/ShowTables.h"
#include "projector/ProjectorStatus.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"

#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The elapsed time's text "hh:mm:ss" as a fraction of a day (0 for a text that is none).
double ElapsedTextToDays(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3)
        return 0.0;
    double seconds = 0.0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0)
            return 0.0;
        seconds = seconds * 60.0 + value;
    }
    return seconds / kSecondsPerDay;
}

QByteArray NumberCommand(const char* prefix, int value)
{
    return QByteArray(prefix) + QByteArray::number(value).rightJustified(3, '0');
}

} // namespace

// ---- the brightness value and the magazine-change decision ----

int BrightnessCommandValue(std::uint8_t projectorType, int percent, double globalBrightness)
{
    if (projectorType == ptTwinDigitalP)
        return percent <= 74 ? 0 : percent <= 84 ? 1 : percent <= 94 ? 2 : 3;
    const double factor = projectorType == ptMSC535P ? 2.3182 : 2.55;
    const int v = std::min(255, RoundToInt(percent * factor * globalBrightness));
    return v > 0 ? v : 0;
}

TMagazineChangeDecision DecideMagazineChange(const TMagazineChangeInput& in)
{
    TMagazineChangeDecision d;
    const int s = std::max(in.SlotCount, 1);
    const int r = in.SlideNoAbs % s;
    const bool near = in.SlideNoAbs - in.LowestAfter >= -15;
    if (in.MagNo < in.MagazineCount && (r >= s - 10 || in.StepsLeft <= 3) && near) {
        d.Prompt = TMagazineChangePrompt::Add;
        d.MagazineChangePending = true;
        d.Label = in.Coupled ? QStringLiteral("Bitte neues Magazin ankoppeln!")
                             : QStringLiteral("Bitte Magazinwechsel vorbereiten!");
        d.Clip = QStringLiteral("VRC\\AVI\\AddMagazine.avi");
    } else if (in.Coupled && in.MagNo > 1 && r >= 15 && r <= s - 20 && near) {
        d.Prompt = TMagazineChangePrompt::Remove;
        d.DetachOldMagazine = true;
        d.Label = QStringLiteral("Bitte altes Magazin abkoppeln!");
        d.Clip = QStringLiteral("VRC\\AVI\\RemoveMagazine.avi");
    }
    return d;
}

// ---- the restart point ----

namespace {
const char* const kProgNoName = "LastCorrectProgNo";
const char* const kPositionNames[2] = {"LastAudioPlayerPosition_0", "LastAudioPlayerPosition_1"};
const char* const kElapsedName = "LastElapsedTime";

// A position as stored: milliseconds truncated toward zero, -1000 for none.
int StoredPosition(double seconds)
{
    return seconds < 0 ? -1000 : int(std::trunc(seconds * 1000.0));
}
} // namespace

QString TRestartPointStore::ElapsedToText(double days) { return QString::number(days, 'g', 17); }

void TRestartPointStore::Write(const TRestartPoint& point)
{
    pending_ = point;
    const TClock::TimePoint now = clock_->Now();
    if (!lastFlush_ || now - *lastFlush_ >= std::chrono::seconds(1))
        Flush();
}

bool TRestartPointStore::Flush()
{
    if (!pending_)
        return true;
    const TRestartPoint p = *pending_;
    pending_.reset();
    lastFlush_ = clock_->Now();
    if (!Store)
        return false;
    return Store->WriteStrings({{QLatin1String(kProgNoName), QString::number(p.ProgNo)},
                                 {QLatin1String(kPositionNames[0]), QString::number(StoredPosition(p.Positions[0]))},
                                 {QLatin1String(kPositionNames[1]), QString::number(StoredPosition(p.Positions[1]))},
                                 {QLatin1String(kElapsedName), ElapsedToText(p.Elapsed)}});
}

TRestartPoint TRestartPointStore::Read()
{
    Flush();
    TRestartPoint p;
    if (!Store)
        return p;
    // Each value in turn; the first one missing or of another form ends the read.
    const auto read = [this](const char* name, bool integer, double* out) {
        QString text;
        if (!Store->ReadString(QLatin1String(name), text))
            return false;
        bool ok = false;
        const double value = integer ? double(text.toInt(&ok)) : text.toDouble(&ok);
        if (!ok) {
            MessageDlgEx(QStringLiteral("Konnte Daten für '%1' nicht holen").arg(QLatin1String(name)), mtError, mbOK);
            return false;
        }
        *out = value;
        return true;
    };
    double progNo = 0, position = 0;
    if (!read(kProgNoName, true, &progNo))
        return p;
    p.ProgNo = int(progNo);
    for (int track = 0; track < 2; ++track) {
        if (!read(kPositionNames[track], true, &position))
            return p;
        p.Positions[std::size_t(track)] = position * 0.001;
    }
    read(kElapsedName, false, &p.Elapsed);
    return p;
}

// ---- the show's start and steps ----

TShowStepping::TShowStepping(TRemoteControl& control, TRestartPointStore& restart) : Control(control), Restart(restart)
{
}

QString TShowStepping::StartErrorText(TStartNumberKind kind)
{
    switch (kind) {
    case TStartNumberKind::ProgNo:
        return QString::fromUtf8("Ungültige Programm-Nummer!");
    case TStartNumberKind::MagNo:
        return QString::fromUtf8("Ungültige Magazin-Nummer!");
    case TStartNumberKind::MagSlideNo:
        return QString::fromUtf8("Ungültige Magazin- und/oder Dia-Nummer!");
    case TStartNumberKind::SlideNoAbs:
        return QString::fromUtf8("Ungültige Dia-Nummer absolut!");
    }
    return QString();
}

QString TShowStepping::EmbeddedStartText()
{
    return QString::fromUtf8("Start der Dia-Show bei einer \"eingebetteten\" Licht-Sonderfunktion ist nicht möglich!\n"
                             "Es wird bei der \"einbettenden\" Licht-Sonderfunktion gestartet.\n");
}

void TShowStepping::Send(const QByteArray& command)
{
    if (TSerial* serial = Control.State.Serial) {
        QByteArray text = command; // type 2 may rewrite "GZ:" as "GO:"
        serial->SendCommand(&text);
    }
}

bool TShowStepping::StatusRefused()
{
    TRemoteControlState& s = Control.State;
    if (!s.Connected || !s.Serial || Control.Values.ProjectorType == ptTwinDigitalP)
        return false;
    const TProjectorStatus status = s.Serial->QueryStatus();
    if (status != psNotAccepted && status != psNotExecutable)
        return false;
    MessageDlgEx(TRemoteControl::NotExecutedText(), mtError, mbOK);
    return true;
}

void TShowStepping::WaitForProjector()
{
    TSerial* serial = Control.State.Serial;
    if (!Control.State.Connected || !serial)
        return;
    // A projector that stays busy is given up on after the link's deadline for a moving projector.
    const auto deadline = serial->Clock->AfterMs(serial->Settings.BusyDeadlineMs);
    while (serial->QueryStatus() == psBusy && serial->Clock->Now() < deadline) {
    }
}

int TShowStepping::FindEmbeddingStep(int n)
{
    for (int j = n - 1; j >= 1; --j) {
        const int lf = Control.Tables.GetLightFunction(j);
        if (lf == 0 || lf == 2 || lf == 6 || lf == 7)
            return j;
    }
    return 0;
}

bool TShowStepping::IsValidStartStep(int n)
{
    return n >= 1 && n < Control.State.ProgStepCount && !Control.Tables.IsNullRow(n);
}

int TShowStepping::StartStepOf(TStartNumberKind kind, const TStartNumberEdits& e)
{
    TSQLMemTable& t = Control.Tables.TableTimelineHidden;
    const auto lookup = [&t](const QString& keys, const QVariant& values) {
        const QVariant v = t.Lookup(keys, values, QStringLiteral("ProgNo"));
        return v.isNull() ? 0 : v.toInt();
    };
    switch (kind) {
    case TStartNumberKind::ProgNo:
        return e.ProgNo.value_or(0);
    case TStartNumberKind::MagNo:
        return e.MagNo ? lookup(QStringLiteral("MagNo"), *e.MagNo) : 0;
    case TStartNumberKind::MagSlideNo:
        return e.MagSlideMagNo && e.MagSlideSlideNo
                   ? lookup(QStringLiteral("MagNo;SlideNo"), QVariantList{*e.MagSlideMagNo, *e.MagSlideSlideNo})
                   : 0;
    case TStartNumberKind::SlideNoAbs:
        return e.SlideNoAbs ? lookup(QStringLiteral("SlideNoAbs"), *e.SlideNoAbs) : 0;
    }
    return 0;
}

TStartNumberEdits TShowStepping::StartEditsFromStep(TStartNumberKind kind, int n)
{
    TShowTables& t = Control.Tables;
    TStartNumberEdits e;
    e.Kind = kind;
    switch (kind) {
    case TStartNumberKind::ProgNo:
        e.ProgNo = n;
        break;
    case TStartNumberKind::MagNo:
        e.MagNo = t.GetMagNoOfProgNo(n);
        break;
    case TStartNumberKind::MagSlideNo:
        e.MagSlideMagNo = t.GetMagNoOfProgNo(n);
        e.MagSlideSlideNo = t.GetSlideNoOfProgNo(n);
        break;
    case TStartNumberKind::SlideNoAbs:
        e.SlideNoAbs = t.GetSlideNoAbs(n);
        break;
    }
    return e;
}

void TShowStepping::GoNext()
{
    TRemoteControlState& s = Control.State;
    if (s.Mode == rmManual || s.Mode == rmLive) {
        GoNextManualLive();
        return;
    }
    // After a halt the run stands on the null row until the next tick reads the projector's 0;
    // Next restarts it at once, as it would after that tick.
    const bool halted = s.ShowState == stRunning &&
                        (s.ProgNo == 0 || (s.HaltedAtNullRow && Control.Tables.IsNullRow(s.ProgNo)));
    // A start lets events through while it waits for the projector: a Next among them belongs to
    // that start and starts nothing more.
    if (s.StartInProgress)
        return;
    if (s.ShowState == stReady || s.ShowState == stEnded || halted)
        StartShow();
    else if (Control.Document.TimelineCheckDone() && s.ShowState == stRunning && s.ProgNo < s.ProgStepCount)
        StepOn();
}

void TShowStepping::StepLiveSlot(const char* command)
{
    TRemoteControlState& s = Control.State;
    s.PrevLiveMagNo = s.LiveMagNo;
    s.PrevLiveSlideNo = s.LiveSlideNo;
    Send(command);
    WaitForProjector();
    if (s.Serial)
        s.LiveSlideNo = s.Serial->QuerySlideNoAbs();
}

void TShowStepping::ShowLiveSlot()
{
    TRemoteControlState& s = Control.State;
    Control.Tables.TableTimeline.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{s.LiveMagNo, int(s.LiveSlideNo)});
    View->RepaintTimeline();
    View->EnableControls();
}

void TShowStepping::GoNextManualLive()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    if (s.Connected && s.Serial && s.Serial->QueryStatus() == psReady)
        Control.PCModeOn();
    if (s.Mode == rmLive) {
        const TStartNumberEdits e = View->StartEdits();
        if (e.MagSlideMagNo && e.MagSlideSlideNo) {
            const int m = *e.MagSlideMagNo, slot = *e.MagSlideSlideNo;
            if (m < 1 || m > t.TableMagazineHidden.RecordCount()) {
                MessageDlgEx(QString::fromUtf8("Ungültige Start-Magazin-Nummer!"), mtError, mbOK);
                return;
            }
            if (slot < 1 || slot > t.GetSlideCount(m)) {
                MessageDlgEx(QString::fromUtf8("Ungültige Start-Dia-Nummer!"), mtError, mbOK);
                return;
            }
            Send(NumberCommand("GB:", slot));
            WaitForProjector();
            if (s.Serial)
                s.LiveSlideNo = s.Serial->QuerySlideNoAbs();
            s.LiveMagNo = m;
            TStartNumberEdits cleared = e;
            cleared.MagSlideMagNo.reset();
            cleared.MagSlideSlideNo.reset();
            View->SetStartEdits(cleared);
        } else {
            StepLiveSlot("BV");
            // From the last slot on into the next magazine.
            if (s.PrevLiveSlideNo == t.GetSlideCount(s.LiveMagNo) && s.LiveSlideNo < s.PrevLiveSlideNo
                && s.LiveMagNo < t.TableMagazineHidden.RecordCount())
                s.LiveMagNo += 1;
        }
        ShowLiveSlot();
    } else {
        Send("BV");
    }
    if (Control.Values.ProjectorType == ptTwinDigitalP || !StatusRefused())
        View->SetOKEnabled(false);
}

bool TShowStepping::StartPrompt(const QString& text)
{
    TMessageDlgRequest prompt;
    prompt.Text = text;
    prompt.Type = mtInformation;
    prompt.Buttons = mbOK;
    // Whatever the user presses to stop is no go: Escape and the close box, and End (the
    // keyboard's stop key too), which would otherwise go to the prompt and be lost there.
    prompt.ClosingCancels = true;
    prompt.CloseKeys = {Qt::Key_End, Qt::Key_MediaStop};
    if (MessageDlgEx(prompt) != mrOk) {
        // Stopped: the remote control holds the keyboard again for what the user does next.
        View->TakeFocus();
        return false;
    }
    View->RegainKeyboard();
    return true;
}

bool TShowStepping::MagazinePrompt(int n)
{
    TShowTables& t = Control.Tables;
    const int m = t.GetMagNoOfProgNo(n);
    QString text;
    if (IsCoupledMagTypeMix(t.MagTypeMix) && m == 2)
        text = QString::fromUtf8("Bitte Magazin-Nummer 1 ansetzen, mit der vorderen Fokus-Taste\nbis etwa "
                                 "Bild-Nummer 40 vorfahren und Magazin-Nummer 2 ankoppeln.\n\nErst dann das "
                                 "OK-Button drücken!");
    else if (n > 1 && t.IsNullRow(n - 1))
        text = QStringLiteral("Bitte das alte Magazin (Nr. %1) abnehmen und das nächste Magazin (Nr. %2) ansetzen!")
                   .arg(m - 1)
                   .arg(m);
    else
        text = QStringLiteral("Bitte Magazin-Nr. %1 ansetzen!").arg(m);
    return StartPrompt(text);
}

void TShowStepping::StartShow()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    // The start's prompts and queries let the runner's ticks through; none of them may take a show
    // over meanwhile and move the start away from the step the user chose.
    const bool nested = s.StartInProgress;
    s.StartInProgress = true;
    // End may stop the start while it waits for the projector.
    View->EnableControls();
    const auto done = qScopeGuard([&] {
        s.StartInProgress = nested;
        View->EnableControls();
    });
    const int endsBefore = s.EndCount;
    // End stops the start at any moment: once it has ended the run (and this start with it),
    // nothing more is asked or sent and no sound starts. The exchanges with the projector do not
    // let events through, so an End key given during one is let through after it, before the
    // next goes out.
    const auto endedMeanwhile = [&] { return s.EndCount != endsBefore; };
    const auto endGiven = [&] {
        if (s.Connected)
            Control.View->ProcessMessages();
        return endedMeanwhile();
    };
    // The user stopped the start at one of its prompts: the run ends as through End, and nothing
    // of the start goes to the projector.
    const auto stopAtPrompt = [&] {
        if (!endedMeanwhile() && EndSlideShow)
            EndSlideShow();
    };
    View->TickerRebuild();
    if (s.Connected && s.Serial && s.Serial->QueryStatus() == psReady && !endGiven())
        Control.PCModeOn(endGiven);
    if (endGiven())
        return;
    View->ClearTimelineSelection();
    View->SetOKEnabled(false);

    const TStartNumberEdits edits = View->StartEdits();
    if (edits.Kind) {
        s.StartProgNo = StartStepOf(*edits.Kind, edits);
        if (!IsValidStartStep(s.StartProgNo)) {
            MessageDlgEx(StartErrorText(*edits.Kind), mtError, mbOK);
            return;
        }
    }
    if (s.FullView)
        View->ToggleCompactView();
    const int lf = s.StartProgNo > 0 ? t.GetLightFunction(s.StartProgNo) : 0;
    if (lf == 1 || lf == 3 || lf == 4 || lf == 5) {
        if (!StartPrompt(EmbeddedStartText())) {
            stopAtPrompt();
            return;
        }
        s.StartProgNo = FindEmbeddingStep(s.StartProgNo);
        TStartNumberEdits shown = View->StartEdits();
        shown.ProgNo = s.StartProgNo;
        View->SetStartEdits(shown);
    }
    if (s.Connected && View->ShowHintMagazineChange() && s.StartProgNo > 0 && !MagazinePrompt(s.StartProgNo)) {
        stopAtPrompt();
        return;
    }
    if (s.ShowState != stRunning) {
        s.StartTime = Clock->Now();
        s.ModeSwitchRefusalShown = false;
    }
    if (s.StartProgNo == 0 && s.ShowState == stRunning) {
        const int current = t.GetCurrentProgNo(true);
        if (current < s.ProgStepCount) {
            s.StartProgNo = current + 1;
            TStartNumberEdits shown = View->StartEdits();
            shown.ProgNo = s.StartProgNo;
            View->SetStartEdits(shown);
        }
    }
    // The prompts' own event loops may have run an end.
    if (endGiven())
        return;
    s.ProgNo = s.StartProgNo;
    SendBrightness(t.GetBrightness(s.ProgNo));
    if (endGiven())
        return;
    Send(NumberCommand("GZ:", s.ProgNo));
    if (s.Connected && s.Serial) {
        if (endGiven() || StatusRefused() || endGiven())
            return;
        const int reported = s.Serial->QueryProgNo();
        // The query let an End key through, which ended the run just started: it stays ended.
        if (endedMeanwhile())
            return;
        s.ProgNo = reported;
        // The projector has yet to fetch the start step's slide: the audio waits until it
        // reports one in its gate, whatever the runner's ticks see of the program number.
        s.AwaitSlideEntry = true;
    }
    s.ShowState = stRunning;
    t.TableTimeline.EnableControls();
    ShowProgramStatus(s.ProgNo, true);
    s.PriorEnabled = s.ProgNo > 1;
    if (Control.View->AudioPlayerVisible()) {
        for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack; ++track)
            View->ResetLastExecutedStep(track);
        // A track waiting for the slide asks the projector, which lets an End key through.
        for (int track = s.FirstAudioTrack; track <= s.LastAudioTrack && !endedMeanwhile(); ++track)
            View->StartTrackAtStep(s.ProgNo, track, 0.0);
    }
    View->StopBlinkTimer();
    View->TickerSteadyColour();
    if (s.Mode == rmSimulation && !View->SimulationRunActive())
        View->StartSimulationRun(s.ProgNo);
    View->TakeFocus();
    View->EnableControls();
    UpdateMagazineChangeDialog();
}

void TShowStepping::ExecuteEndOfStepAudio(int n)
{
    for (int track = 0; track < 2; ++track)
        if (Control.Tables.GetAudioFunction(n, track) > 10)
            View->ExecuteAudioFunction(n, track);
}

void TShowStepping::StepOn()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    const int progNo = s.ProgNo;
    if (progNo + 1 < s.ProgStepCount) {
        s.NextBrightnessProgNo = t.IsNullRow(progNo + 1) ? progNo + 2 : progNo + 1;
        const int next = t.GetBrightness(s.NextBrightnessProgNo);
        if (next != t.GetBrightness(progNo))
            SendBrightness(next);
    }
    Send("BV");
    if (s.Connected && s.Serial) {
        if (StatusRefused())
            return;
        const int endsBefore = s.EndCount;
        s.PrevProgNo = s.ProgNo;
        s.ProgNo = s.Serial->QueryProgNo();
        // An End key the query let through has ended the run: its 0 is no halt on a null row.
        if (s.EndCount != endsBefore)
            return;
        const int after = s.PrevProgNo + 1;
        if (s.ProgNo == 0 && after < s.ProgStepCount && t.IsNullRow(after)) {
            HaltAtNullRow();
        } else if (s.ProgNo == 0 && after == s.ProgStepCount && t.IsNullRow(after)) {
            if (Control.View->AudioPlayerVisible())
                ExecuteEndOfStepAudio(s.PrevProgNo);
        }
    }
    ShowProgramStatus(s.ProgNo, true);
    s.PriorEnabled = true;
    UpdateMagazineChangeDialog();
    View->StopBlinkTimer();
    View->TickerSteadyColour();
    if (s.Mode == rmSimulation && View->SimulationRunActive())
        View->SimulationNext();
    View->EnableControls();
}

void TShowStepping::HaltAtNullRow()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    // The projector halted on a null row: the show stands there until Next starts it again at
    // the step after it.
    View->StopMainTimer();
    // The full view shows the start number for the restart; where the compact view shows it too,
    // the windows keep their places, so that a click aimed during the halt lands.
    if (!s.FullView && !View->CompactViewShowsAllControls())
        View->ToggleCompactView();
    s.ProgNo = s.PrevProgNo + 1;
    t.GotoProgStep(s.ProgNo, true, true);
    ShowProgramStatus(s.ProgNo, false);
    s.HaltedAtNullRow = true;
    const TStartNumberEdits e = View->StartEdits();
    View->SetStartEdits(StartEditsFromStep(e.Kind.value_or(TStartNumberKind::ProgNo), s.ProgNo + 1));
    if (Control.View->AudioPlayerVisible() && s.ProgNo > 1)
        ExecuteEndOfStepAudio(s.ProgNo - 1);
    View->StartMainTimer();
}

void TShowStepping::GoPrior()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    if (s.Mode == rmManual || s.Mode == rmLive) {
        if (s.Mode == rmLive) {
            StepLiveSlot("BR");
            // From the first slot back into the magazine before.
            if (s.PrevLiveSlideNo == 1 && s.LiveSlideNo > s.PrevLiveSlideNo && s.LiveMagNo > 1)
                s.LiveMagNo -= 1;
            ShowLiveSlot();
        } else {
            Send("BR");
        }
        StatusRefused();
        return;
    }
    if (s.ProgNo >= 2) {
        const int before = t.IsNullRow(s.ProgNo - 1) ? s.ProgNo - 2 : s.ProgNo - 1;
        SendBrightness(t.GetBrightness(before));
    }
    Send("BR");
    if (s.Connected && s.Serial) {
        StatusRefused();
        s.ProgNo = s.Serial->QueryProgNo();
    }
    s.PriorEnabled = false;
    if (s.Mode == rmSimulation && View->SimulationRunActive())
        View->SimulationPrev();
    ShowProgramStatus(s.ProgNo, true);
    View->EnableControls();
    UpdateMagazineChangeDialog();
    View->EnableControls();
}

void TShowStepping::RestartClick()
{
    View->SetElapsedText(QStringLiteral("0"));
    const TRestartPoint point = ReadRestartPoint();
    View->SetTrackRestartPosition(0, point.Positions[0]);
    View->SetTrackRestartPosition(1, point.Positions[1]);
    const int n = point.ProgNo;
    if (n <= 0 || n >= Control.State.ProgStepCount)
        return;
    TStartNumberEdits e;
    e.Kind = TStartNumberKind::ProgNo;
    e.ProgNo = n > 1 ? n - 1 : n;
    View->SetStartEdits(e);
    GoNext();
    const auto elapsed = std::chrono::duration_cast<TClock::Duration>(
        std::chrono::duration<double>(point.Elapsed * kSecondsPerDay));
    Control.State.StartTime = Clock->Now() - elapsed;
}

void TShowStepping::StartNumberGroupClick()
{
    const TStartNumberKind kind = View->StartEdits().Kind.value_or(TStartNumberKind::ProgNo);
    // The edits of the other kinds are cleared with the kind's own filled from step 1.
    View->SetStartEdits(StartEditsFromStep(kind, 1));
    View->EnableControls();
    View->FocusStartEdit();
    View->GraphSelectStep(1);
}

void TShowStepping::StartNumberChange(TStartNumberKind kind)
{
    TRemoteControlState& s = Control.State;
    if (s.ShowState == stRunning || !View->GraphHasLightCurves())
        return;
    const TStartNumberEdits e = View->StartEdits();
    int n = StartStepOf(kind, e);
    if (kind == TStartNumberKind::ProgNo && !(n > 0 && n < s.ProgStepCount))
        n = 0;
    s.StartProgNo = n;
    if (n > 0 && n < s.ProgStepCount)
        View->GraphSelectStep(n);
    View->TickerStartFromPCOnly(n > 1);
}

// ---- brightness, status, restart point, magazine change ----

void TShowStepping::SendBrightness(int percent)
{
    if (!Control.State.Connected)
        return;
    Send(NumberCommand("SL:", BrightnessCommandValue(Control.Values.ProjectorType, percent,
                                                     EffectiveGlobalBrightness(Control.Tables, Control.Values).Factor)));
}

void TShowStepping::ShowProgramStatus(int progNo, bool focus)
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    // A paused run shows where the projector stands, as a running one does.
    if (s.ShowState != stRunning && s.ShowState != stPaused) {
        View->ShowStatus(std::nullopt, std::nullopt, std::nullopt);
    } else if (progNo <= 0) {
        const int current = t.GetCurrentProgNo(true);
        View->ShowStatus(current, t.GetMagNoOfProgNo(current - 1), 0);
    } else {
        View->ShowStatus(progNo, t.GetMagNoOfProgNo(progNo), t.GetSlideNoOfProgNo(progNo));
        const double p1 = View->TrackRestartPosition(0).value_or(-1.0);
        const double p2 = View->TrackRestartPosition(1).value_or(-1.0);
        WriteRestartPoint(progNo, p1, p2);
    }
    if (View->TickerVisible() && (s.ProgNo != s.PrevProgNo || s.ProgNo == 0)) {
        int n = 0;
        if (progNo > 0) {
            n = progNo;
        } else {
            const int current = t.GetCurrentProgNo(true);
            n = current > 0 && t.IsNullRow(current) ? current : 0;
        }
        View->TickerUpdate(n);
    }
    if (focus)
        View->TakeFocus();
}

void TShowStepping::WriteRestartPoint(int progNo, double positionTrack1, double positionTrack2)
{
    TRestartPoint p;
    p.ProgNo = progNo;
    p.Positions = {positionTrack1, positionTrack2};
    p.Elapsed = ElapsedTextToDays(View->ElapsedText());
    Restart.Write(p);
}

TRestartPoint TShowStepping::ReadRestartPoint() { return Restart.Read(); }

void TShowStepping::UpdateMagazineChangeDialog()
{
    TRemoteControlState& s = Control.State;
    TShowTables& t = Control.Tables;
    const int progNo = s.ProgNo;
    if (!View->ShowDialogMagazineChange() || progNo == 0)
        return;
    const int m = t.GetMagNoOfProgNo(progNo);
    if (m == 0)
        return;
    TMagazineChangeInput in;
    in.MagNo = m;
    in.MagazineCount = t.TableMagazineHidden.RecordCount();
    in.SlideNoAbs = t.GetSlideNoAbs(progNo);
    in.SlotCount = t.GetSlideCount(m);
    in.LowestAfter = t.LowestSlideNoAbsAfter(progNo, in.SlotCount);
    const int steps = t.TableTimelineHidden.RecordCount();
    for (int n = progNo; n <= steps && t.GetMagNoOfProgNo(n) == m && !t.IsNullRow(n); ++n)
        ++in.StepsLeft;
    in.Coupled = IsCoupledMagTypeMix(t.MagTypeMix);
    const TMagazineChangeDecision d = DecideMagazineChange(in);
    if (d.Prompt == TMagazineChangePrompt::None) {
        View->TickerMagazineMarks(false, false);
        View->CloseMagazineChange();
        return;
    }
    View->TickerMagazineMarks(d.MagazineChangePending, d.DetachOldMagazine);
    View->ShowMagazineChange(d.Label, d.Clip);
}
