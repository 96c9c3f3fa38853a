/*
 * Runs a sound recorder that captures an input into one Ogg Vorbis file and then saves it or
 * places it on a timeline track. A single state value, together with the mode and a few flags,
 * decides which controls are enabled; event methods change that state and then have the view
 * refresh. In the timer and manual modes the user starts and stops the capture, while the program
 * mode needs a chosen track and range, a preview, a run, a save and an acceptance, in that order.
 * Two repeating timers work during a capture: one measures progress and ends a full recording, the
 * other blinks the record button.
 */
#include "audio/AudioRecorder.h"

#include "app/FileTouch.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "audio/AudioLibrary.h"
#include "audio/SoundCardMessages.h"
#include "audio/VorbisEncoder.h"
#include "files/FileCopy.h"
#include "files/ShowSession.h"
#include "reports/TimelineCheck.h"

#include <QDir>
#include <QFileInfo>
#include <Qt>
#include <algorithm>
#include <cmath>

const QString TAudioRecorder::NoActiveInputText = QStringLiteral("Es wurde kein aktives Aufnahmegerät gefunden!");
const QString TAudioRecorder::LengthMissingText = QStringLiteral("Geben Sie bitte die Aufnahmedauer an!");
const QString TAudioRecorder::CaptureFailedText =
    QStringLiteral("Die Aufnahme konnte nicht gestartet werden!\nFehlercode: ");
const QString TAudioRecorder::EncoderFailedText = QStringLiteral("Der Ogg-Vorbis-Encoder konnte\nnicht gestartet werden!");
const QString TAudioRecorder::UnsavedQuestion =
    QStringLiteral("Die vorhergehende Aufnahme wurde noch nicht gesichert!\nWollen Sie das jetzt nachholen?");
const QString TAudioRecorder::SaveNowHint = QStringLiteral("Speichern Sie nun die Audio-Aufnahme\n(oder verwerfen Sie sie)!");
const QString TAudioRecorder::AcceptNowHint =
    QStringLiteral("Übernehmen Sie nun die Audio-Aufnahme\nin die Timeline (oder verwerfen Sie sie)!");
const QString TAudioRecorder::FullTrackText =
    QStringLiteral(" ist bereits vollständig\nmit Audio-Tracks belegt!\nVor dem Einfügen einer Audio-Aufnahme\nmuss erst "
                   "Platz geschaffen werden.");
const QString TAudioRecorder::StartNotBelowStopText =
    QStringLiteral("Die Start-Programm-Nummer muss kleiner\nals die Stop-Programm-Nummer sein!");
const QString TAudioRecorder::StopNotAboveStartText =
    QStringLiteral("Die Stop-Programm-Nummer muss größer\nals die Start-Programm-Nummer sein!");
const QString TAudioRecorder::RangeHoldsTrackText =
    QStringLiteral("Im Bereich der Audio-Aufnahme liegt bereits\nein Audio-Track!");
const QString TAudioRecorder::PreviewNowHint =
    QStringLiteral("Aktivieren Sie nun die Vorschau des\nAufnahme-Bereichs in der Timeline!");
const QString TAudioRecorder::PausesQuestion = QStringLiteral(
    "In der Timeline befinden sich im Bereich\nder Audio-Aufnahme Licht-Pausen!\nSollen diese nun entfernt werden?");
const QString TAudioRecorder::StartRecordNowHint = QStringLiteral("Starten Sie nun die\nprogrammgesteuerte Aufnahme!");
const QString TAudioRecorder::EncoderDiedText =
    QStringLiteral("Die Aufnahme wurde beendet, weil der Ogg-Vorbis-Encoder\nnicht mehr in die Datei schreiben "
                   "konnte\n(z.B. weil der Datenträger voll ist)!\n\nDie Aufnahme ist bis zu diesem Zeitpunkt erhalten.");
const QString TAudioRecorder::SaveOntoRecordingText =
    QStringLiteral("Die Aufnahme kann nicht unter dem Namen der laufenden Aufnahme\ngesichert werden!\nBitte wählen Sie "
                   "einen anderen Datei-Namen.");
const QString TAudioRecorder::SaveFailedText = QStringLiteral("Die Aufnahme konnte nicht gesichert werden!");

QString TAudioRecorder::NotAStepText(const QString& typed)
{
    return QStringLiteral("Die Timeline hat keine Programm-Nummer \"") + typed + QStringLiteral("\"!");
}

QString TAudioRecorder::NullRowText(int n)
{
    return QStringLiteral("Die Programm-Nummer ") + QString::number(n) +
           QStringLiteral(" ist eine Null-Zeile:\nbei ihr kann eine Aufnahme weder starten\nnoch stoppen!");
}

// Tracks count from 0 in the code and from 1 in the text, so track 0 is shown as 1. The step
// number is shown as it is.
QString TAudioRecorder::InAudioTrackText(int n, int track)
{
    return QStringLiteral("Die Programm-Nummer ") + QString::number(n) +
           QStringLiteral(" liegt in einem Audio-Track\nder Audio-Spur ") + QString::number(track + 1) +
           QStringLiteral(":\nbei ihr kann eine Aufnahme weder starten\nnoch stoppen!");
}

QString TAudioRecorder::StartMeetsTrackEndText(int n, int track)
{
    return QStringLiteral("Vor der Programm-Nummer ") + QString::number(n) +
           QStringLiteral(" endet ein Audio-Track\nder Audio-Spur ") + QString::number(track + 1) +
           QStringLiteral(" in der Überblendung,\nmit der die Aufnahme starten würde:\n"
                          "bei ihr kann keine Aufnahme starten!");
}

QString TAudioRecorder::StopMeetsTrackStartText(int n, int track)
{
    return QStringLiteral("Nach der Programm-Nummer ") + QString::number(n) +
           QStringLiteral(" beginnt ein Audio-Track\nder Audio-Spur ") + QString::number(track + 1) +
           QStringLiteral(" in der Überblendung,\nmit der die Aufnahme stoppen würde:\n"
                          "bei ihr kann keine Aufnahme stoppen!");
}

// The position in these two lists is the index that FunctionChange receives and
// DecideRecorderControls tests. Position 2 of the stop list is function 11, which ResetSetup
// relies on, so reordering a list means changing both of those as well.
const std::vector<TAudioFunction> TAudioRecorder::StartFunctions = {1, 5};
const std::vector<TAudioFunction> TAudioRecorder::StopFunctions = {2, 6, 11, 13};

// ---- decisions ------------------------------------------------------------------------------

TRecorderControls DecideRecorderControls(const TRecorderControlInput& in)
{
    // The result depends on the argument alone; neither the view nor the recorder is touched. The
    // short names build on one another: free means an input is there and neither a recording nor a
    // simulation runs, p adds the program mode opened from the graph, and pc adds a chosen track.
    TRecorderControls c;
    const bool a = in.InputAvailable;
    const bool r = in.State == rsRecording || in.State == rsPaused;
    const bool s = in.Simulation;
    const bool free = a && !r && !s;
    const bool p = free && !in.OpenedAlone && in.Mode == rcmProgram;
    const bool pc = p && in.TrackChosen;
    const bool timerOrManual = in.Mode == rcmTimer || in.Mode == rcmManual;
    c.AudioSource = c.AudioLevel = free;
    c.ProgramRadio = free && !in.OpenedAlone;
    c.TimerRadio = c.ManualRadio = free && in.OpenedAlone;
    c.AudioChannel = p;
    c.MuteAudioChannel = c.ProgNoStart = c.AudioFunctionStart = c.ProgNoStop = c.AudioFunctionStop = pc;
    // Start index 1 stands for function 5, stop indexes 1 and 3 for functions 6 and 13; with these
    // the dissolve field can be edited. With the default stop index 2 (function 11) it stays grey.
    c.AudioDissolveStart = pc && in.StartFunctionIndex == 1;
    c.AudioDissolveStop = pc && (in.StopFunctionIndex == 1 || in.StopFunctionIndex == 3);
    c.RecordLength = free && in.OpenedAlone && in.Mode == rcmTimer;
    c.Record = a && in.OpenedAlone && timerOrManual && (in.State == rsReady || in.State == rsStopped);
    // Stays enabled while paused, because r covers both states and the same button resumes the
    // recording.
    c.Pause = a && r && in.OpenedAlone && timerOrManual;
    c.PausePressed = in.State == rsPaused;
    c.Stop = a && r;
    c.Preview = p && (in.State == rsReady || in.State == rsPreviewed);
    c.StartRecord = p && in.State == rsPreviewed;
    c.Save = free && in.Unsaved;
    // A recording must have lost its unsaved mark before it can be accepted, since AcceptClick
    // copies from the saved file and not from the recording's own file.
    c.Accept = p && in.State == rsStopped && !in.Unsaved;
    c.Discard = p;
    c.Close = true;
    return c;
}

QString RecordingStatusText(int mode, double elapsed, double length)
{
    const QString prefix = QStringLiteral("Die Aufnahme läuft ..., verstrichene Zeit: ");
    if (mode == rcmManual)
        return prefix + FormatFloat(QStringLiteral("###0.0 sec"), elapsed);
    // The percentage is capped, so 12 seconds of 10 show 100 and not 120. A length of zero gives 0
    // instead of a division by zero.
    const double percent = length > 0 ? std::min(100.0 * elapsed / length, 100.0) : 0.0;
    return prefix + FormatFloat(QStringLiteral("###0.0 "), elapsed) + FormatFloat(QStringLiteral("von ###0.0 sec "), length) +
           FormatFloat(QStringLiteral("= ##0.0%"), percent);
}

QString RecordInitFailureText(bool anyInput, TAudioError error)
{
    QString cause;
    // The missing input is tested first: without one the error code is not looked at.
    if (!anyInput)
        cause = QStringLiteral("Es ist kein Treiber verfügbar.");
    else if (error == TAudioError::Device || error == TAudioError::Handle || error == TAudioError::Parameter)
        cause = QStringLiteral("Ungültiges Gerät.");
    else
        cause = QStringLiteral("Unbekannt.");
    return QStringLiteral("Es konnte kein Aufnahmegerät initialisiert werden!\nUrsache: ") + cause;
}

// ---- life -----------------------------------------------------------------------------------

TAudioRecorder::TAudioRecorder(TAudioLibrary& library, TShowSession& session, TClock& clock)
    : Library(library), Session(session), Clock(clock)
{
    updateTimer_ = Clock.CreateTimer([this] { UpdateTimerTimer(); });
    blinkTimer_ = Clock.CreateTimer([this] { BlinkTimerTimer(); });
    startupTimer_ = Clock.CreateTimer([this] { StartupTimerTimer(); });
    startupTimer_->SingleShot = true;
    // The handler captures this recorder, so the destructor has to remove it before the object
    // goes.
    deviceLostHandler_ = Library.AddDeviceLostHandler([this] { DeviceLost(); });
}

TAudioRecorder::~TAudioRecorder()
{
    Library.RemoveDeviceLostHandler(deviceLostHandler_);
    // Stops a capture that still runs directly at the library. StopExecute is not used here
    // because it works on the view, opens the player and marks the recording as unsaved.
    if (RecordHandle != 0)
        Library.Stop(RecordHandle);
}

// The library has ended the capture already; the recording so far stays, as after Stop.
void TAudioRecorder::DeviceLost()
{
    if (!Recording())
        return;
    // The recording is brought to its stopped state before the loss is reported. Both the
    // library's handler and UpdateTimerTimer can lead here, and the test above lets the later of
    // the two calls do nothing.
    StopExecute();
    ReportAudioDeviceLost(Library);
}

double TAudioRecorder::Seconds() const
{
    // The clock's starting point does not matter, as the callers use differences between two
    // readings.
    return std::chrono::duration<double>(Clock.Now().time_since_epoch()).count();
}

bool TAudioRecorder::TimersActive() const { return updateTimer_->IsActive() || blinkTimer_->IsActive(); }

void TAudioRecorder::StartTimers(bool on)
{
    if (on) {
        updateTimer_->Start(std::chrono::milliseconds(100));
        blinkTimer_->Start(std::chrono::milliseconds(250));
    } else {
        updateTimer_->Stop();
        blinkTimer_->Stop();
        // Stopping in the inverted phase of the blinking would leave the button showing the
        // opposite of the rule, so it is set back once. StopCapture changes the state before it
        // calls this, so that Controls() already answers for the stopped recorder.
        if (BlinkOff) {
            BlinkOff = false;
            View->SetRecordButtonEnabled(Controls().Record);
        }
    }
}

void TAudioRecorder::Init()
{
    if (Library.RecordInit())
        return;
    // The error is read before the input is queried, so that it belongs to RecordInit. An already
    // initialised device counts as success; other errors become a text that is kept here and shown
    // by the startup timer after Opening.
    const TAudioError error = TAudioLibrary::LastError();
    if (error == TAudioError::AlreadyInitialised)
        return;
    QString name;
    const bool anyInput = Library.RecordInputName(0, name);
    InitErrorText = RecordInitFailureText(anyInput, error);
}

TRecorderControlInput TAudioRecorder::ControlInput()
{
    TRecorderControlInput in;
    in.State = RecorderState;
    in.Mode = ControlMode;
    in.InputAvailable = InputAvailable;
    in.OpenedAlone = OpenedAlone;
    in.Simulation = View->ScreenSimulationActive();
    in.TrackChosen = TrackChosen();
    in.StartFunctionIndex = startFunctionIndex_;
    in.StopFunctionIndex = stopFunctionIndex_;
    in.Unsaved = Unsaved;
    return in;
}

// Nothing is cached. Each call collects the fields again and asks the view whether a simulation
// runs, so View must be set by then.
TRecorderControls TAudioRecorder::Controls() { return DecideRecorderControls(ControlInput()); }

void TAudioRecorder::FocusByMode()
{
    switch (ControlMode) {
    case rcmProgram: View->Focus(TRecorderControl::AudioChannel); break;
    case rcmTimer: View->Focus(TRecorderControl::RecordLength); break;
    case rcmManual: View->Focus(TRecorderControl::ToolBar); break;
    default: break;
    }
}

void TAudioRecorder::ResetSetup()
{
    // Clears what belongs to one recording but leaves the input, its level, the control mode and
    // the dissolve texts alone. The unsaved mark goes without a question, which is why
    // DiscardClick asks before it comes here.
    RecorderState = rsNotReady;
    Unsaved = false;
    StartProgNo = StopProgNo = 0;
    StartAudioFunction = 1;
    StopAudioFunction = 11;
    // The indexes must match the functions above them: position 0 of the start list is function 1,
    // position 2 of the stop list is function 11.
    startFunctionIndex_ = 0;
    stopFunctionIndex_ = 2;
    RecordLength = 0.0;
    RecordChannel = AudioChannelNone;
    MuteOtherTrack = false;
    RecordLengthText.clear();
    StartProgNoList.clear();
    StopProgNoList.clear();
    Progress = 0;
}

void TAudioRecorder::Opening(bool alone)
{
    OpenedAlone = alone;
    InputAvailable = false;
    // With a text left by Init the recorder opens without mode and input, and the control rule
    // then enables nothing but Close. The message itself waits a second for the startup timer.
    if (!InitErrorText.isEmpty()) {
        ControlMode = rcmNone;
        ResetSetup();
        View->UpdateControls();
        startupTimer_->Start(std::chrono::milliseconds(1000));
        return;
    }
    QString name;
    // The inputs are numbered without a gap, and the loop ends at the first index that has no
    // name. It does not stop at the first active input: if inputs 0 and 2 are both on, input 2 is
    // taken.
    for (int i = 0; Library.RecordInputName(i, name); ++i) {
        bool on = false;
        float level = 0.0f;
        if (Library.RecordGetInput(i, on, level) && on) {
            InputIndex = i;
            InputLevel = level;
            InputAvailable = true;
        }
    }
    if (InputAvailable)
        AudioSourceChange(InputIndex);

    // No active input means no mode. Opened alone the recorder starts with the timer mode, opened
    // from the graph with the program mode; the control rule offers the timer and manual modes
    // just in the first case.
    ControlMode = !InputAvailable ? rcmNone : alone ? rcmTimer : rcmProgram;
    ResetSetup();
    // Each recording goes to this same file. That is why an unsaved one is asked about before the
    // next starts and why SaveRecording refuses this name as a target.
    RecordingFileName = QDir(AudioRecorderDir).filePath(QStringLiteral("Recording.ogg"));
    StartDissolveText = StopDissolveText = FormatFloat(QStringLiteral("##0.0"), Session.ShowTables.Settings.AudioDissolve);
    View->ResetSetupControls();
    View->UpdateControls();
    if (InputAvailable) {
        FocusByMode();
        // Removes the text that AudioSourceChange has just put there while the input was set up.
        View->SetStatusText(QString());
    } else {
        InitErrorText = NoActiveInputText;
        startupTimer_->Start(std::chrono::milliseconds(1000));
    }
}

void TAudioRecorder::StartupTimerTimer()
{
    startupTimer_->Stop();
    View->CloseBalloonTips();
    if (!InitErrorText.isEmpty())
        View->ShowBalloon(1, TRecorderControl::AudioSource, InitErrorText);
    View->BringBalloonTipsToFront();
    // A device that could not be opened stays unavailable; its text is shown once.
    InitErrorText.clear();
}

bool TAudioRecorder::CloseQuery()
{
    // Stopping marks the recording as unsaved, so the question below follows for it too. The
    // result is false when the user cancels or the saving fails, and the recorder then has to stay
    // open.
    if (Recording())
        StopExecute();
    if (Unsaved)
        return SaveRecording(true);
    return true;
}

void TAudioRecorder::Closed()
{
    // Has to run first, because it needs the mode, the state and the track that are cleared below.
    // The mode is also kept in a local for the graph's cleanup, which takes place after the reset.
    ReleaseRecordingTrack();
    // The state goes back before the graph is rebuilt, so the rebuild draws no range and marks
    // no frame.
    const bool program = ControlMode == rcmProgram;
    startupTimer_->Stop();
    StartTimers(false);
    InputAvailable = false;
    ControlMode = rcmNone;
    ResetSetup();
    if (program) {
        View->ClearRecordingFrames();
        if (View->GraphBuilt()) {
            View->RebuildGraphAudio();
            View->GraphRecorderClosed();
            View->UpdateGraphActionStates();
        }
    }
    View->CloseBalloonTips();
}

// ---- the set-up ----------------------------------------------------------------------------

void TAudioRecorder::AudioSourceChange(int index)
{
    View->CloseBalloonTips();
    InputIndex = index;
    bool on = false;
    float level = 0.0f;
    // Takes over the level the input already has. If the query fails, the former level stays.
    if (Library.RecordGetInput(index, on, level))
        InputLevel = level;
    // The chosen input becomes the source.
    Library.RecordSetInput(index, true, -1.0f);
    RecorderState = rsNotReady;
    View->SetStatusText(QStringLiteral("Eine Audio-Quelle wurde ausgewählt ..."));
}

void TAudioRecorder::AudioLevelChange(int position)
{
    View->CloseBalloonTips();
    // The slider's 0 to 100 becomes 0.0 to 1.0: 45 gives 0.45, and a position outside the range is
    // moved to its nearer end.
    InputLevel = float(std::clamp(position, 0, 100)) / 100.0f;
    Library.RecordSetInput(InputIndex, true, InputLevel);
    View->SetStatusText(QStringLiteral("Der Audio-Pegel wurde verändert ..."));
}

void TAudioRecorder::AudioChannelChange(int track)
{
    View->CloseBalloonTips();
    // A value other than 0 or 1 means that no track is chosen. FillProgNoLists then clears the
    // range and empties both lists, and it also refreshes the controls, so this method does not do
    // so itself.
    RecordChannel = track == 0 || track == 1 ? std::uint8_t(track) : AudioChannelNone;
    RecorderState = rsNotReady;
    FillProgNoLists();
    View->SetStatusText(QStringLiteral("Eine Audio-Spur wurde ausgewählt ..."));
}

void TAudioRecorder::ControlModeClick(TRecordControlMode mode)
{
    View->CloseBalloonTips();
    ControlMode = mode;
    // What makes a mode ready differs: the program mode needs a new range and starts with fresh
    // lists, the timer mode needs a length above zero, and the manual mode needs nothing more.
    switch (mode) {
    case rcmProgram:
        RecorderState = rsNotReady;
        FillProgNoLists();
        break;
    case rcmTimer: RecorderState = RecordLength > 0 ? rsReady : rsNotReady; break;
    case rcmManual: RecorderState = rsReady; break;
    default: break;
    }
    View->UpdateControls();
    FocusByMode();
    View->SetStatusText(QStringLiteral("Ein Aufnahme-Modus wurde ausgewählt ..."));
}

void TAudioRecorder::RecordLengthChange(const QString& text)
{
    RecordLengthText = text;
    bool ok = false;
    const double value = TextToFloat(text.trimmed(), &ok);
    // A length the user types is taken only within the edit's range; the graph's length of a
    // program-controlled range is taken as it is.
    const bool inRange = ControlMode != rcmTimer || (value >= RecordLengthMin && value <= RecordLengthMax);
    if (!text.trimmed().isEmpty() && ok && value > 0 && inRange) {
        RecorderState = rsReady;
        RecordLength = value;
    } else {
        // A refused text takes the readiness away but leaves the last accepted RecordLength in
        // place.
        RecorderState = rsNotReady;
    }
    View->UpdateControls();
    View->SetStatusText(QStringLiteral("Die Aufnahmedauer wurde verändert ..."));
}

void TAudioRecorder::RangeLengthMeasured(double seconds)
{
    // Goes through the same path as typed text and then replaces the rounded value. With 12.34
    // seconds the field shows 12.3, while RecordLength ends up as 12.34. A length so short that it
    // is shown as 0.0 is refused there, and the exact value is then not taken either.
    RecordLengthChange(FormatFloat(QStringLiteral("##0.0"), seconds));
    // The field shows a tenth; the recording fills the range to the frame.
    if (RecorderState == rsReady)
        RecordLength = seconds;
}

std::int64_t TAudioRecorder::RangeFrames() const
{
    // The range is made longer by the tail that the program's length measure cuts off, so that the
    // finished file measures as long as the range. Zero means that no length is known, and callers
    // then set no fixed end.
    return RecordLength > 0 ? std::llround((RecordLength + MeasuredLengthCut) * RecordingRate) : 0;
}

void TAudioRecorder::FillProgNoLists()
{
    StartProgNoList.clear();
    StopProgNoList.clear();
    // A new list clears the chosen range.
    StartProgNo = StopProgNo = 0;
    const bool trackChosen = TrackChosen();
    if (ControlMode == rcmProgram && trackChosen) {
        TShowTables& tables = Session.ShowTables;
        // An inactive table counts as one without steps, so no step is offered.
        const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
        // Outside the tracks and null rows; an end that would meet a neighbouring track's function
        // at one dissolve is not offered, so that no offered range with any offered function
        // leaves a timeline the check warns about (a run would execute both at one moment).
        for (int n = 1; n <= count; ++n) {
            if (tables.IsNullRow(n) || View->IsStepInAudioTrack(n, RecordChannel))
                continue;
            if (!StartMeetsTrackEnd(n))
                StartProgNoList.push_back(n);
            if (!StopMeetsTrackStart(n))
                StopProgNoList.push_back(n);
        }
    }
    View->ShowProgNoLists();
    // One empty list is enough to refuse the track, because a range needs both ends. The message
    // is built while RecordChannel still holds the refused track; after that the choice is taken
    // back and the emptied lists are shown again.
    if (trackChosen && (StartProgNoList.empty() || StopProgNoList.empty())) {
        View->ShowBalloon(1, TRecorderControl::AudioChannel,
                          QStringLiteral("Die Audio-Spur ") + QString::number(RecordChannel + 1) + FullTrackText);
        RecordChannel = AudioChannelNone;
        StartProgNoList.clear();
        StopProgNoList.clear();
        View->ShowProgNoLists();
    }
    View->UpdateControls();
}

bool TAudioRecorder::StartMeetsTrackEnd(int n)
{
    TShowTables& tables = Session.ShowTables;
    // Compares the function of the step before n with each possible start function. A single hit
    // rules the step out, because the start function is chosen separately and can still be changed
    // after the range is set.
    const int before = tables.GetAudioFunction(n - 1, RecordChannel);
    return std::any_of(StartFunctions.begin(), StartFunctions.end(), [&](TAudioFunction f) {
        return AudioFunctionsMeetAtOneDissolve(tables, n - 1, before, f);
    });
}

bool TAudioRecorder::StopMeetsTrackStart(int n)
{
    TShowTables& tables = Session.ShowTables;
    // The mirror image of StartMeetsTrackEnd: here the recording's function is the earlier one at
    // step n, and the neighbour's at step n + 1 is the later one.
    const int after = tables.GetAudioFunction(n + 1, RecordChannel);
    return std::any_of(StopFunctions.begin(), StopFunctions.end(), [&](TAudioFunction f) {
        return AudioFunctionsMeetAtOneDissolve(tables, n, f, after);
    });
}

bool TAudioRecorder::RangeHoldsAudioTrack() const
{
    // Both ends are included. The lists check single steps only, so with a track on steps 5 to 6
    // the ends 3 and 9 are both on offer, and it takes this loop to find what lies between them.
    for (int n = StartProgNo; n <= StopProgNo; ++n)
        if (View->IsStepInAudioTrack(n, RecordChannel))
            return true;
    return false;
}

void TAudioRecorder::RangeChange(bool start, int n)
{
    // Zero or less stands for no choice, so clearing an entry comes through here as well and makes
    // the recorder not ready.
    View->CloseBalloonTips();
    (start ? StartProgNo : StopProgNo) = std::max(n, 0);
    const bool bothChosen = StartProgNo > 0 && StopProgNo > 0;
    // A range around another audio track of the track would be cut by it when played: the
    // recording is a run of its own, so the range must hold no other.
    QString refusal;
    // Equal ends are refused too. Only the end just changed is taken back: with start 5 chosen,
    // picking stop 3 sets the stop to 0 and leaves the start at 5.
    if (bothChosen && StartProgNo >= StopProgNo)
        refusal = start ? StartNotBelowStopText : StopNotAboveStartText;
    else if (bothChosen && RangeHoldsAudioTrack())
        refusal = RangeHoldsTrackText;
    if (!refusal.isEmpty()) {
        (start ? StartProgNo : StopProgNo) = 0;
        RecorderState = rsNotReady;
        View->ShowProgNoLists();
        View->ShowBalloon(1, start ? TRecorderControl::ProgNoStart : TRecorderControl::ProgNoStop, refusal);
    } else {
        if (StartProgNo > 0)
            View->SelectGraphStep(StartProgNo);
        if (StartProgNo > 0 && StopProgNo > 0) {
            RecorderState = rsReady;
            View->ShowBalloon(0, TRecorderControl::Preview, PreviewNowHint);
        } else {
            RecorderState = rsNotReady;
        }
    }
    View->UpdateControls();
    View->SetStatusText(start ? QStringLiteral("Eine Start-Programm-Nummer wurde ausgewählt ...")
                              : QStringLiteral("Eine Stop-Programm-Nummer wurde ausgewählt ..."));
}

void TAudioRecorder::ProgNoTyped(bool start, const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || !TrackChosen())
        return;
    bool ok = false;
    const int n = typed.toInt(&ok);
    const std::vector<int>& list = start ? StartProgNoList : StopProgNoList;
    if (ok && std::find(list.begin(), list.end(), n) != list.end()) {
        // An entry is taken as a pick takes it. The combo box activates a typed entry only when
        // it differs from the one it last took, so the same number typed again over it would stay
        // untaken while typing had taken the end back.
        if ((start ? StartProgNo : StopProgNo) != n)
            RangeChange(start, n);
        return;
    }
    TShowTables& tables = Session.ShowTables;
    const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    // The order of the tests matters. The number is checked against 1 to count first, so the table
    // and the view are asked about existing steps only. Text such as "abc", 0 and count + 1 all
    // get the first answer. A step that passes the first three tests and is still not in the list
    // can only have been left out for meeting a neighbouring track.
    const QString reason = !ok || n < 1 || n > count                  ? NotAStepText(typed)
                           : tables.IsNullRow(n)                      ? NullRowText(n)
                           : View->IsStepInAudioTrack(n, RecordChannel) ? InAudioTrackText(n, RecordChannel)
                           : start                                    ? StartMeetsTrackEndText(n, RecordChannel)
                                                                      : StopMeetsTrackStartText(n, RecordChannel);
    // Typing has already taken the end back (no entry); the text goes as a refused end does.
    View->CloseBalloonTips();
    View->ShowProgNoLists();
    View->ShowBalloon(1, start ? TRecorderControl::ProgNoStart : TRecorderControl::ProgNoStop, reason);
    View->UpdateControls();
}

void TAudioRecorder::ProgNoStartChange(int n) { RangeChange(true, n); }
void TAudioRecorder::ProgNoStopChange(int n) { RangeChange(false, n); }

void TAudioRecorder::FunctionChange(bool start, int index)
{
    const std::vector<TAudioFunction>& list = start ? StartFunctions : StopFunctions;
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= int(list.size()))
        return;
    (start ? startFunctionIndex_ : stopFunctionIndex_) = index;
    (start ? StartAudioFunction : StopAudioFunction) = list[size_t(index)];
    const int n = start ? StartProgNo : StopProgNo;
    TShowTables& tables = Session.ShowTables;
    // A chosen step supplies its own dissolve time; without one the general setting is used. The
    // text replaces whatever stood in the field, so choosing a function again discards a typed
    // time.
    const double dissolve = n > 0 ? tables.GetDissolve(n) : tables.Settings.Dissolve;
    (start ? StartDissolveText : StopDissolveText) = FormatFloat(QStringLiteral("##0.0"), dissolve);
    View->ShowDissolveTexts();
    View->UpdateControls();
    View->SetStatusText(start ? QStringLiteral("Eine Start-Audio-Funktion wurde ausgewählt ...")
                              : QStringLiteral("Eine Stop-Audio-Funktion wurde ausgewählt ..."));
}

void TAudioRecorder::AudioFunctionStartChange(int index) { FunctionChange(true, index); }
void TAudioRecorder::AudioFunctionStopChange(int index) { FunctionChange(false, index); }

// ---- recording ------------------------------------------------------------------------------

void TAudioRecorder::RecordExecute()
{
    // A program-controlled recording counts from the range's start: what the run had passed of
    // the range before it came here and what opening the capture takes is made up for below.
    const double entered = Seconds();
    View->CloseBalloonTips();
    if (Recording())
        return;
    // The new capture would write over the file of the former one. It goes on once that is saved
    // or given up with No; a cancelled question or a failed copy ends the attempt here.
    if (Unsaved && !SaveRecording(true))
        return;
    if (ControlMode == rcmTimer && RecordLengthText.trimmed().isEmpty()) {
        View->ShowBalloon(1, TRecorderControl::RecordLength, LengthMissingText);
        View->Focus(TRecorderControl::RecordLength);
        return;
    }
    const bool program = ControlMode == rcmProgram;
    if (!program && View->PlayerShown() && View->IsTrackLoaded(0))
        View->CloseTrack(0); // the recording will be loaded there
    // There are two tracks, so the other one is 1 for track 0 and 0 otherwise. StopExecute works
    // it out the same way when it turns the sound back on.
    const int other = RecordChannel == 0 ? 1 : 0;
    if (program && MuteOtherTrack && TrackChosen() && View->SoundOn(other))
        View->ToggleSound(other);

    // The callback's result tells whether the channel's encoder still runs, so a capture whose
    // file can no longer be written ends by itself and UpdateTimerTimer finds that out. It
    // captures the library and not this recorder, so it uses no recorder fields.
    TAudioLibrary& library = Library;
    const TAudioHandle handle = Library.RecordStart(
        RecordingRate, 2, [&library](TAudioHandle channel, const float*, std::size_t) { return library.EncoderIsActive(channel); },
        true);
    if (handle == 0) {
        View->ShowBalloon(1, TRecorderControl::ToolBar,
                          CaptureFailedText + QString::number(int(TAudioLibrary::LastError())));
        return;
    }
    RecordHandle = handle;
    // The folder may not exist yet, so it is created before the encoder opens its file.
    QDir().mkpath(QFileInfo(RecordingFileName).absolutePath());
    // If RecordingSink is set, the encoder writes to what it returns for the file name; otherwise
    // it gets the name itself.
    const TAudioHandle encoder = RecordingSink ? Library.EncodeStart(RecordHandle, RecordingSink(RecordingFileName))
                                               : Library.EncodeStart(RecordHandle, RecordingFileName);
    // Without an encoder nothing would be kept, so the capture is ended again. The handle goes
    // back to 0, which the destructor and StopCapture take as nothing to stop; the state has not
    // been changed yet.
    if (encoder == 0) {
        View->ShowBalloon(1, TRecorderControl::ToolBar, EncoderFailedText);
        Library.Stop(RecordHandle);
        RecordHandle = 0;
        return;
    }
    // A program-controlled recording holds its range to the frame, however late the capture
    // starts and however the machine's load moves the clocks: what the start missed is silence at
    // its head, the capture ends by itself once the range is full, and a stop before that fills
    // the rest with silence.
    if (program && RangeFrames() > 0) {
        // If the run was 0.12 seconds past the start and opening the capture took 0.03, the file
        // begins with 0.15 seconds of silence. Each part is held at zero or above, so neither can
        // shorten the other.
        const double late = std::max(0.0, View->RunPastRecordingStart()) + std::max(0.0, Seconds() - entered);
        Library.RecordSetLength(RecordHandle, std::llround(late * RecordingRate), RangeFrames());
    }
    RecorderState = rsRecording;
    // Comes after the encoder and the range's length are set, so that both apply from the first
    // frame.
    Library.Play(RecordHandle);
    StartTime = CurrentTime = Seconds();
    // Despite its name, PausedTime adds up the time recorded before the current stretch, not the
    // length of the pauses. StartTime is the beginning of the current stretch.
    PausedTime = 0.0;
    ElapsedTime = 0.0;
    StartTimers(true);
    View->UpdateControls();
    if (program)
        View->UpdateGraphActionStates();
    View->SetStatusText(QStringLiteral("Die Aufnahme wurde gestartet ..."));
}

void TAudioRecorder::PauseExecute()
{
    View->CloseBalloonTips();
    if (RecorderState == rsRecording) {
        Library.Pause(RecordHandle);
        StartTimers(false);
        CurrentTime = Seconds();
        // Ten seconds recorded, a pause, and five more seconds make PausedTime first 10 and then
        // 15. The pause itself does not count, because resuming sets StartTime anew.
        PausedTime = CurrentTime - StartTime + PausedTime;
        ElapsedTime = PausedTime;
        RecorderState = rsPaused;
        View->SetStatusText(QStringLiteral("Die Aufnahme pausiert ..."));
    } else if (RecorderState == rsPaused) {
        Library.Play(RecordHandle);
        StartTime = CurrentTime = Seconds();
        StartTimers(true);
        RecorderState = rsRecording;
        View->SetStatusText(QStringLiteral("Die Aufnahme wurde fortgesetzt ..."));
    }
}

void TAudioRecorder::StopCapture(bool rangeEnd)
{
    // A program-controlled recording stopped before its range's end (Stop, End, closing, a lost
    // device) keeps what it recorded: the file ends there, with the tail the program's length
    // measure cuts off, so that it measures as long as the recorder showed. Only the graph's stop
    // frame fills the range (the clocks may leave its last frames uncaptured).
    if (RecordHandle != 0 && ControlMode == rcmProgram && RangeFrames() > 0 && !rangeEnd) {
        // Has to happen while the channel still exists, before the Stop below. A negative result
        // leaves the last shown time and progress as they are. RangeFrames() above zero implies a
        // RecordLength above zero, so the division has a valid divisor.
        const std::int64_t held = Library.RecordEndHere(RecordHandle, std::llround(MeasuredLengthCut * RecordingRate));
        if (held >= 0) {
            ElapsedTime = std::min(double(held) / RecordingRate, RecordLength);
            Progress = std::clamp(RoundToInt(ElapsedTime / RecordLength * 100.0), 0, 100);
        }
    }
    // Stopping frees the channel; its encoder finishes the file.
    if (RecordHandle != 0)
        Library.Stop(RecordHandle);
    RecordHandle = 0;
    RecorderState = rsStopped;
    Unsaved = true;
    StartTimers(false);
}

void TAudioRecorder::StopExecute(bool rangeEnd)
{
    View->CloseBalloonTips();
    if (!Recording())
        return;
    // The capture ends before the player opens the recording, because stopping is what lets the
    // encoder finish the file.
    StopCapture(rangeEnd);
    const bool program = ControlMode == rcmProgram;
    if (!View->PlayerShown()) {
        View->ShowPlayer();
        View->KeepBesidePlayer();
    }
    const bool trackChosen = TrackChosen();
    const int other = RecordChannel == 0 ? 1 : 0;
    if (program && MuteOtherTrack && trackChosen && !View->SoundOn(other))
        View->ToggleSound(other);
    // Outside the program mode the recording is loaded into track 0, the track that RecordExecute
    // emptied for it.
    View->OpenRecording(program && trackChosen ? RecordChannel : 0);
    if (!program)
        View->ShowBalloon(0, TRecorderControl::Save, SaveNowHint);
    View->UpdateControls();
    if (program)
        View->UpdateGraphActionStates();
    View->SetStatusText(QStringLiteral("Die Aufnahme wurde gestoppt ..."));
}

void TAudioRecorder::UpdateTimerTimer()
{
    // After a fatal error the ticks end and the view is left alone; the capture itself is not
    // stopped here.
    if (View->FatalErrorOccurred()) {
        StartTimers(false);
        return;
    }
    if (!Recording())
        return;
    // An encoder that could not write ended the capture: stop as Stop does and say so. A lost
    // sound device ends the encoders too (this tick may come before its handler): that is told.
    if (RecorderState == rsRecording && !Library.EncoderIsActive(RecordHandle)) {
        if (Library.DeviceLost()) {
            DeviceLost();
            return;
        }
        // The stop comes before the message, so the timers are already off while the message is
        // open and no further tick can report the same failure.
        StopExecute();
        MessageDlgEx(EncoderDiedText, mtError, mbOK);
        return;
    }
    // The timer and program modes divide by the length below, so without one there is nothing to
    // measure. The manual mode has no length and goes on.
    if (ControlMode != rcmManual && RecordLength <= 0)
        return;
    CurrentTime = Seconds();
    if (ControlMode == rcmProgram) {
        // The range's frames measure a program-controlled recording, not the clock: it stops
        // once they are all in the file.
        const std::int64_t frames = std::max<std::int64_t>(Library.RecordedFrames(RecordHandle), 0);
        ElapsedTime = std::min(double(frames) / RecordingRate, RecordLength);
        View->SetStatusText(RecordingStatusText(ControlMode, ElapsedTime, RecordLength));
        Progress = std::clamp(RoundToInt(ElapsedTime / RecordLength * 100.0), 0, 100);
        View->UpdateControls();
        // RangeFrames() includes the extra tail, while the shown time is limited to RecordLength,
        // so the display can reach 100% shortly before the recording stops. Passing true tells
        // StopCapture that the range is full and the file must not be cut here.
        if (frames >= RangeFrames()) {
            StopExecute(true);
            View->UpdateControls();
        }
        return;
    }
    // The current stretch plus all earlier ones: resumed 5 seconds ago after 10 recorded seconds
    // gives 15.
    ElapsedTime = CurrentTime - StartTime + PausedTime;
    View->SetStatusText(RecordingStatusText(ControlMode, ElapsedTime, RecordLength));
    if (ControlMode == rcmTimer) {
        Progress = std::clamp(RoundToInt(ElapsedTime / RecordLength * 100.0), 0, 100);
        View->UpdateControls();
        if (ElapsedTime >= RecordLength) {
            StopExecute();
            View->UpdateControls();
        }
    }
}

void TAudioRecorder::BlinkTimerTimer()
{
    if (View->FatalErrorOccurred()) {
        StartTimers(false);
        return;
    }
    // Inverts the record button's state shown by the rule.
    BlinkOff = !BlinkOff;
    // The comparison works as an exclusive or. During a recording the rule says disabled, so the
    // button appears enabled in the phase where BlinkOff is true and disabled in the other.
    View->SetRecordButtonEnabled(Controls().Record != BlinkOff);
}

void TAudioRecorder::KeyDown(int key)
{
    // The keys obey the same rule as the buttons. Space starts a recording, or pauses and resumes
    // a running one. In the program mode both are disabled, so Space does nothing there while End
    // still stops.
    const TRecorderControls c = Controls();
    if (key == Qt::Key_Space) {
        if (c.Record)
            RecordExecute();
        else if (c.Pause)
            PauseExecute();
    } else if (key == Qt::Key_End) {
        if (c.Stop)
            StopExecute();
    }
}

// ---- after the recording --------------------------------------------------------------------

bool TAudioRecorder::SaveRecording(bool ask)
{
    // True means that the caller may go on, either because the recording was saved or because the
    // user gave it up with No. False means that it is still unsaved after a cancel, an empty
    // choice or a failed copy.
    if (ask) {
        const int answer = MessageDlgEx(UnsavedQuestion, mtConfirmation, mbYesNoCancel);
        if (answer == mrNo) {
            Unsaved = false;
            return true;
        }
        if (answer != mrYes) {
            Unsaved = true;
            return false;
        }
    }
    for (;;) {
        // The dialog comes back after a refused name. The name is compared twice: by absolute
        // path, which also works for a file that does not exist, and by canonical path, which
        // resolves symbolic links but is empty for a missing file and is therefore used for
        // existing ones only.
        const QString chosen = View->SaveDialog(AudioRecorderDir);
        if (chosen.isEmpty()) {
            Unsaved = true;
            return false;
        }
        // The running recording's own file would be overwritten by the next recording.
        if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(RecordingFileName).absoluteFilePath() ||
            (QFileInfo::exists(chosen) && QFileInfo(chosen).canonicalFilePath() == QFileInfo(RecordingFileName).canonicalFilePath())) {
            MessageDlgEx(SaveOntoRecordingText, mtError, mbOK);
            continue;
        }
        if (!CopyFileReplacing(RecordingFileName, chosen)) {
            MessageDlgEx(SaveFailedText, mtError, mbOK);
            Unsaved = true;
            return false;
        }
        SavedFileName = chosen;
        Unsaved = false;
        return true;
    }
}

void TAudioRecorder::SaveRecordClick()
{
    View->CloseBalloonTips();
    if (Unsaved && !SaveRecording(false))
        return;
    // In the timer and manual modes saving completes the work and the next recording can start. In
    // the program mode the state stays at stopped, which AcceptClick requires.
    if (ControlMode != rcmProgram)
        RecorderState = rsReady;
    else
        View->ShowBalloon(0, TRecorderControl::Accept, AcceptNowHint);
    View->UpdateControls();
    View->SetStatusText(QStringLiteral("Die Aufnahme wurde gesichert ..."));
}

void TAudioRecorder::ReleaseRecordingTrack()
{
    // Acts only if the track still holds the recording that StopExecute loaded; a track that has
    // since been given something else is left alone.
    if (ControlMode != rcmProgram || !TrackChosen() || (RecorderState != rsStopped && RecorderState != rsAccepted) ||
        !View->TrackHoldsRecording(RecordChannel))
        return;
    // After an acceptance the timeline has its own file at the start step, so the track is
    // reloaded from there. A discarded recording is just unloaded.
    if (RecorderState == rsAccepted)
        View->OpenTrackAtStep(StartProgNo, RecordChannel);
    else
        View->CloseTrack(RecordChannel);
}

void TAudioRecorder::DiscardReset()
{
    // Must come before the reset, as it reads the state, the track and the start step that
    // ResetSetup clears.
    ReleaseRecordingTrack();
    // The state goes back before the graph is rebuilt: the rebuild then draws no range and
    // marks no frame.
    ResetSetup();
    View->ClearRecordingFrames();
    if (View->GraphBuilt())
        View->RebuildGraphAudio();
    View->ResetSetupControls();
    View->UpdateControls();
    FocusByMode();
    View->SetGraphRecorderFlags();
    View->UpdateGraphActionStates();
}

void TAudioRecorder::DiscardClick()
{
    View->CloseBalloonTips();
    // No goes on and discards the recording, Yes saves it first, and a cancel leaves everything as
    // it was.
    if (Unsaved && !SaveRecording(true))
        return;
    DiscardReset();
    View->SetStatusText(QStringLiteral("Die Aufnahme wurde verworfen ..."));
}

void TAudioRecorder::PreviewClick()
{
    View->CloseBalloonTips();
    if (RecorderState != rsReady && RecorderState != rsPreviewed)
        return;
    // An earlier preview loses its validity at once, so if the question about the pauses is
    // declined, a new preview is needed before the run can start.
    RecorderState = rsReady;
    // The audio checks of the graph's rebuild add to the step that took the pauses away.
    const TUndoAction action(Session.UndoHistory);
    TShowTables& tables = Session.ShowTables;
    std::vector<int> paused;
    // The test for n >= 1 keeps an unset start of 0 from being looked up in the table.
    for (int n = StartProgNo; n >= 1 && n <= StopProgNo; ++n)
        if (tables.GetPause(n))
            paused.push_back(n);
    if (!paused.empty()) {
        if (MessageDlgEx(PausesQuestion, mtConfirmation, mbYesNo) != mrYes)
            return;
        // One undo step that marks the show modified.
        TUndoStep step(Session.UndoHistory, Session.State,
                       TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable),
                       true);
        {
            // The inner block ends this bracket before the undo step is committed.
            TTableHandlerBracket rulesOff(tables, &tables.TableTimeline, true);
            for (int n : paused) {
                tables.SetProgStepField(n, QStringLiteral("Pause"), true, false);
                tables.SetProgStepField(n, QStringLiteral("Timer"), true, tables.Settings.Timer);
            }
        }
        step.Commit();
        View->UpdateGridFooters();
        View->UpdateActionStates();
    }
    View->ClearRecordingFrames();
    // Removed pauses change the timeline, so the graph is reopened together with the simulation;
    // otherwise rebuilding its audio is enough. GraphReopening is true just while that call runs.
    if (!paused.empty()) {
        GraphReopening = true;
        View->ReopenGraphWithSimulation();
        GraphReopening = false;
    } else {
        View->RebuildGraphAudio();
    }
    // The run begins one step ahead, so that it enters the range from outside: start 5 gives step
    // 4. Start 1 has no step before it and stays 1.
    const int before = std::max(StartProgNo - 1, 1);
    View->SelectGraphStep(before);
    tables.GotoProgStep(before, true, false);
    // Set after the graph has been rebuilt, because a length that arrives through
    // RangeLengthMeasured sets the state to ready and would undo an earlier assignment.
    RecorderState = rsPreviewed;
    View->ShowBalloon(0, TRecorderControl::StartRecord, StartRecordNowHint);
    View->UpdateControls();
    View->UpdateGraphActionStates();
    View->SetStatusText(QStringLiteral("Die Vorschau wurde angezeigt ..."));
}

void TAudioRecorder::StartRecordClick()
{
    if (RecorderState != rsPreviewed)
        return;
    // This starts the run, not the capture. RecordExecute comes later, when the run reaches the
    // range, and makes up for the delay.
    View->StartSimulationRun();
    View->UpdateGraphActionStates();
    View->SetStatusText(QStringLiteral("Die automatische Aufnahme wurde gestartet ..."));
}

double TAudioRecorder::DissolveValue(const QString& text) const
{
    bool ok = false;
    const double value = TextToFloat(text.trimmed(), &ok);
    // An empty field takes the setting, and so does a greyed one that still shows a number it
    // refused (Accept checks only the enabled fields).
    return ok && value >= FadeTimeMin && value <= FadeTimeMax ? value : Session.ShowTables.Settings.AudioDissolve;
}

bool TAudioRecorder::AcceptClick()
{
    View->CloseBalloonTips();
    const int track = RecordChannel;
    TShowTables& tables = Session.ShowTables;
    // The number of steps is read afresh, because the timeline may have become shorter since the
    // range was chosen; a stop beyond its end is refused below.
    const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    if (RecorderState != rsStopped || Unsaved || !TrackChosen() || StartProgNo < 1 ||
        StopProgNo <= StartProgNo || StopProgNo > count || SavedFileName.isEmpty())
        return false;
    View->BusyCursor(true);
    // The audio checks of the graph's rebuild afterwards add to the acceptance's step.
    const TUndoAction action(Session.UndoHistory);
    TShowDocument& document = Session.Documents;
    TUndoStep step(Session.UndoHistory, Session.State,
                   TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable),
                   true);
    // The copy comes first: a failed copy leaves the timeline as it was and keeps the recording.
    SavedAliasName = document.NewAudioAliasName(SavedFileName);
    const QString copy = PathInFolder(document.Files.AudioDir, SavedAliasName);
    if (SavedAliasName.isEmpty() || copy.isEmpty() || !CopyFileReplacing(SavedFileName, copy)) {
        // Dropping the step keeps a failed acceptance out of the undo history. An empty alias or
        // path counts as a failure as well and is tested before any copying.
        step.Drop();
        View->BusyCursor(false);
        MessageDlgEx(TStepAudioFiles::CopyFailedText, mtError, mbOK);
        return false;
    }
    // Gives the copy fixed permissions, whatever the saved file had: the owner may write, group
    // and others may read.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
    auto field = [track](const char* name) { return TShowTables::AudioFieldName(QString::fromLatin1(name), track); };
    TAudioFileInfo* audio = document.AudioFileInfo;
    {
        TTableHandlerBracket rulesOff(tables, &tables.TableTimeline, true);
        tables.GotoProgStep(StartProgNo, true, false);
        TSQLMemTable& t = tables.TableTimelineHidden;
        t.SetRecNo(StartProgNo);
        t.Edit();
        t.FieldByName(field("AudioFileName")).SetValue(SavedFileName);
        t.FieldByName(field("AudioAliasName")).SetValue(SavedAliasName);
        t.Post();
        // Length and level are measured on the copy in the audio folder, after the file names have
        // been posted. Without a measuring object, or if a measurement fails, the value stays
        // empty and the field below becomes null instead of a misleading zero.
        const std::optional<double> length = audio ? audio->GetAudioFileLength(copy) : std::nullopt;
        const std::optional<double> level = audio ? audio->CreateWaveFormFile(copy, 0, 0) : std::nullopt;
        // The record is selected again and opened for a second edit, because the first one was
        // posted before the measuring.
        t.SetRecNo(StartProgNo);
        t.Edit();
        t.FieldByName(field("AudioFunction")).SetValue(QString::number(StartAudioFunction));
        t.FieldByName(field("AudioDissolve")).SetValue(DissolveValue(StartDissolveText));
        t.FieldByName(field("AudioTrackLength")).SetValue(length ? QVariant(SecondsToTime(*length)) : QVariant());
        t.FieldByName(field("AudioTrackLevel")).SetValue(level ? QVariant(*level) : QVariant());
        t.FieldByName(field("AudioLooping")).SetValue(false);
        t.Post();
        // The stop step gets only its function and dissolve time; the file, its length and its
        // level belong to the start step.
        tables.GotoProgStep(StopProgNo, true, false);
        t.SetRecNo(StopProgNo);
        t.Edit();
        t.FieldByName(field("AudioFunction")).SetValue(QString::number(StopAudioFunction));
        t.FieldByName(field("AudioDissolve")).SetValue(DissolveValue(StopDissolveText));
        t.Post();
    }
    TouchFile(copy);
    // Checked while the undo step is still open and after both ends are written, so the check sees
    // the complete track.
    Session.TimelineCheck.CheckAudioTrack(track);
    step.Commit();
    View->UpdateGridFooters();
    View->UpdateActionStates();

    // Worked out now, because DiscardReset sets StartProgNo back to 0.
    const int before = std::max(StartProgNo - 1, 1);
    // This state lasts only until the reset below. It makes ReleaseRecordingTrack load the
    // accepted file from the start step instead of leaving the track empty.
    RecorderState = rsAccepted;
    // The reset comes before the rebuild, so the graph shows the new track without the range.
    DiscardReset();
    tables.GotoProgStep(before, true, false);
    View->SelectGraphStep(before);
    View->BusyCursor(false);
    View->SetStatusText(QStringLiteral("Die Aufnahme wurde in die Timeline übernommen ..."));
    return true;
}
