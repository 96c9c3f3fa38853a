/*
 * Builds the recorder window and stands between its controls and Recorder, which holds the
 * recording logic. User actions go to Recorder, and UpdateControls brings the result back by
 * reading Recorder.Controls(). The form is also Recorder's view, through which the logic reaches
 * the balloon tips, the player, the graph and the simulation. While code fills the controls,
 * filling_ is raised, so that the edits' handlers do not send Recorder its own values back. The
 * player and the graph window may be absent, and the methods that use them test for this. The
 * constructor registers the form with its partners; the destructor takes it out again.
 */
#include "audio/ui/FormAudioRecorder.h"

#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioPlayerPlacement.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/TimelineGraphSource.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ActionStates.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The recorder window constructed last, or null. A window being destroyed clears it only while it
// still points to that window.
TFormAudioRecorder* FormAudioRecorder = nullptr;

namespace {

// The caption while no track is chosen. Choosing one puts the number of the other track, the one
// to be muted, in place of the dots.
const QString MuteCaption = QStringLiteral("Audio-Spur ... st&ummschalten");

} // namespace

// The window has no Qt parent, so its lifetime is that of the owning pointer CreateAudioRecorder
// fills. Recorder keeps working with the given library, the session and the clock, which therefore
// have to outlive the form.
TFormAudioRecorder::TFormAudioRecorder(TCarvelin& window, TAudioLibrary& library, TClock& clock)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint),
      Window(window), Recorder(library, *window.Session, clock)
{
    setObjectName(QStringLiteral("FormAudioRecorder"));
    setWindowTitle(QStringLiteral("Audio-Recorder"));
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // could not focus the window when the pointer merely passes over it.
    setMouseTracking(true);
    Build();
    // Set after Build, so that a call from Recorder into its view finds the controls made. The
    // folder follows before Init for the same reason: Recorder is complete when it starts.
    Recorder.View.Set(this);
    Recorder.AudioRecorderDir = Window.AudioRecorderDir;
    // FormCreate: the capture side of the library.
    AdjustFormToScreen(this);
    Recorder.Init();
    RefreshActionStatesWhenDeactivated(this);
    // From here on ReadActionStates can be asked whether the recorder is visible; the destructor
    // has to remove this source again.
    Window.ActionStates->AddSource(this);
    if (Window.FormTimelineGraph) {
        // Both the graph and its run keep a link to the recorder. They are linked here only if the
        // graph window exists already.
        Window.FormTimelineGraph->Graph.Recorder.Set(this);
        Window.FormTimelineGraph->Run.Recorder.Set(this);
    }
    FormAudioRecorder = this;
}

// Undoes the constructor's registrations, so that neither Recorder, the main window nor the graph
// calls into a form that is gone. The view is taken off first, before RecordFree gives up the
// capture side, so the form gets no calls from Recorder during the rest.
TFormAudioRecorder::~TFormAudioRecorder()
{
    Recorder.View.Unset(this);
    Window.ActionStates->RemoveSource(this);
    if (Window.FormTimelineGraph) {
        Window.FormTimelineGraph->Graph.Recorder.Unset(this);
        Window.FormTimelineGraph->Run.Recorder.Unset(this);
    }
    Recorder.Library.RecordFree();
    if (FormAudioRecorder == this)
        FormAudioRecorder = nullptr;
}

// Makes the controls, lays them out and connects them; it runs once, from the constructor. The
// handlers are connected after the controls have got their first ranges and values, so these do
// not reach Recorder. The event filter goes on last, because findChildren sees only the widgets
// that exist by then.
void TFormAudioRecorder::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto name = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
    // The same text serves as tool tip and as status tip; ShowStatusTipsIn below brings the latter
    // into the form's own status bar.
    auto hint = [](QWidget* w, const QString& text) {
        w->setToolTip(text);
        w->setStatusTip(text);
    };

    // The input and its level.
    auto* source = new QGroupBox(QStringLiteral("Audio-Quelle"), this);
    auto* sourceLayout = new QHBoxLayout(source);
    ComboBoxAudioSource = new TVelComboBox(source);
    name(ComboBoxAudioSource, "ComboBoxAudioSource");
    hint(ComboBoxAudioSource, QStringLiteral("Audio-Quelle für die Aufnahme"));
    ComboBoxAudioSource->setMinimumWidth(220);
    TrackBarAudioLevel = new QSlider(Qt::Horizontal, source);
    name(TrackBarAudioLevel, "TrackBarAudioLevel");
    hint(TrackBarAudioLevel, QStringLiteral("Pegel der Audio-Quelle"));
    // The slider counts in percent while Recorder.InputLevel is a fraction: a level of 0.75 stands
    // at 75.
    TrackBarAudioLevel->setRange(0, 100);
    TrackBarAudioLevel->setPageStep(5);
    TrackBarAudioLevel->setTickInterval(10);
    TrackBarAudioLevel->setTickPosition(QSlider::TicksBelow);
    sourceLayout->addWidget(ComboBoxAudioSource, 1);
    sourceLayout->addWidget(new QLabel(QStringLiteral("Pegel:"), source));
    sourceLayout->addWidget(TrackBarAudioLevel, 1);
    layout->addWidget(source);

    // The control mode with the program's range and the timer's length.
    auto* mode = new QGroupBox(QStringLiteral("Aufnahme-Steuerung"), this);
    auto* grid = new QGridLayout(mode);
    RadioButtonProgramControlled = new QRadioButton(QStringLiteral("Durch das in der Timeline befindliche &Programm"), mode);
    name(RadioButtonProgramControlled, "RadioButtonProgramControlled");
    RadioButtonTimerControlled = new QRadioButton(QStringLiteral("Durch einen &Timer"), mode);
    name(RadioButtonTimerControlled, "RadioButtonTimerControlled");
    RadioButtonManuallyControlled = new QRadioButton(QStringLiteral("&Manuell"), mode);
    name(RadioButtonManuallyControlled, "RadioButtonManuallyControlled");
    grid->addWidget(RadioButtonProgramControlled, 0, 0, 1, 4);

    ComboBoxAudioChannel = new TVelComboBox(mode);
    name(ComboBoxAudioChannel, "ComboBoxAudioChannel");
    hint(ComboBoxAudioChannel, QStringLiteral("Audio-Spur für die Aufnahme"));
    // The entry's index, 0 or 1, is the track number used in the code; the captions count from 1.
    ComboBoxAudioChannel->addItems({QStringLiteral("1"), QStringLiteral("2")});
    CheckBoxMuteAudioChannel = new QCheckBox(MuteCaption, mode);
    name(CheckBoxMuteAudioChannel, "CheckBoxMuteAudioChannel");
    grid->addWidget(new QLabel(QStringLiteral("Audio-Spur:"), mode), 1, 1);
    grid->addWidget(ComboBoxAudioChannel, 1, 2);
    grid->addWidget(CheckBoxMuteAudioChannel, 1, 3);

    // Makes one fade time field. The pointer comes in by reference, so the lambda sets the form's
    // member itself, and both fields share the limits the recorder defines.
    auto fadeEdit = [&](TEditFloat*& edit, const char* n, const QString& h) {
        edit = new TEditFloat(mode);
        name(edit, n);
        hint(edit, h);
        edit->MinValue = TAudioRecorder::FadeTimeMin;
        edit->MaxValue = TAudioRecorder::FadeTimeMax;
        edit->DisplayMask = QStringLiteral("##0.0");
        edit->setMaximumWidth(70);
    };
    // Makes one editable list of step numbers. With NoInsert a typed number does not become an
    // entry, so the list keeps showing just the steps ShowProgNoLists put there.
    auto progCombo = [&](TVelComboBox*& combo, const char* n, const QString& h) {
        combo = new TVelComboBox(mode);
        name(combo, n);
        hint(combo, h);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // A number is taken as typed: no completion makes "2" the listed "20".
        combo->setCompleter(nullptr);
        combo->setMinimumWidth(80);
    };
    // An entry's index is its place in the given list of codes, not the function code itself. The
    // handlers pass this index on, so the order here has to stay that of TAudioRecorder's list.
    auto functionCombo = [&](TVelComboBox*& combo, const char* n, const QString& h, const std::vector<TAudioFunction>& codes) {
        combo = new TVelComboBox(mode);
        name(combo, n);
        hint(combo, h);
        for (TAudioFunction code : codes)
            combo->addItem(AudioFunctionText(code));
    };
    progCombo(ComboBoxProgNoStart, "ComboBoxProgNoStart", QStringLiteral("Programm-Nummer, bei der die Aufnahme starten soll"));
    progCombo(ComboBoxProgNoStop, "ComboBoxProgNoStop", QStringLiteral("Programm-Nummer, bei der die Aufnahme stoppen soll"));
    functionCombo(ComboBoxAudioFunctionStart, "ComboBoxAudioFunctionStart",
                  QStringLiteral("Audio-Funktion, mit der die Aufnahme starten soll"), TAudioRecorder::StartFunctions);
    functionCombo(ComboBoxAudioFunctionStop, "ComboBoxAudioFunctionStop",
                  QStringLiteral("Audio-Funktion, mit der die Aufnahme stoppen soll"), TAudioRecorder::StopFunctions);
    fadeEdit(EditAudioDissolveStart, "EditAudioDissolveStart",
             QStringLiteral("Überblendzeit (in sec) der Audio-Funktion beim Start"));
    fadeEdit(EditAudioDissolveStop, "EditAudioDissolveStop", QStringLiteral("Überblendzeit (in sec) der Audio-Funktion beim Stop"));
    grid->addWidget(new QLabel(QStringLiteral("Start bei Prog.-Nr.:"), mode), 2, 1);
    grid->addWidget(ComboBoxProgNoStart, 2, 2);
    grid->addWidget(ComboBoxAudioFunctionStart, 2, 3);
    grid->addWidget(EditAudioDissolveStart, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Stop bei Prog.-Nr.:"), mode), 3, 1);
    grid->addWidget(ComboBoxProgNoStop, 3, 2);
    grid->addWidget(ComboBoxAudioFunctionStop, 3, 3);
    grid->addWidget(EditAudioDissolveStop, 3, 4);
    ButtonPreview = new QPushButton(QStringLiteral("&Vorschau"), mode);
    name(ButtonPreview, "ButtonPreview");
    hint(ButtonPreview, QStringLiteral("Den Bereich der Audio-Aufnahme in der Timeline anzeigen"));
    ButtonStartRecord = new QPushButton(QStringLiteral("Au&fnahme"), mode);
    name(ButtonStartRecord, "ButtonStartRecord");
    hint(ButtonStartRecord, QStringLiteral("Programmgesteuerte Aufnahme starten"));
    auto* programButtons = new QHBoxLayout;
    programButtons->addStretch(1);
    programButtons->addWidget(ButtonPreview);
    programButtons->addWidget(ButtonStartRecord);
    grid->addLayout(programButtons, 4, 1, 1, 4);

    grid->addWidget(RadioButtonTimerControlled, 5, 0, 1, 4);
    EditRecordLength = new TEditFloat(mode);
    name(EditRecordLength, "EditRecordLength");
    hint(EditRecordLength, QStringLiteral("Aufnahmedauer in Sekunden"));
    EditRecordLength->MinValue = TAudioRecorder::RecordLengthMin;
    EditRecordLength->MaxValue = TAudioRecorder::RecordLengthMax;
    EditRecordLength->DisplayMask = QStringLiteral("###0.0");
    EditRecordLength->setMaximumWidth(90);
    // Belongs to the form and not to the group box, since it is laid out beside the tool bar
    // further down.
    ProgressBarTimer = new QProgressBar(this);
    name(ProgressBarTimer, "ProgressBarTimer");
    ProgressBarTimer->setRange(0, 100);
    ProgressBarTimer->setValue(0);
    grid->addWidget(new QLabel(QStringLiteral("Aufnahmedauer (sec):"), mode), 6, 1);
    grid->addWidget(EditRecordLength, 6, 2);
    grid->addWidget(RadioButtonManuallyControlled, 7, 0, 1, 4);
    grid->setColumnMinimumWidth(0, 20);
    layout->addWidget(mode);

    // The tool bar (pictures only) at the left edge, centred on the progress of the recording;
    // the buttons below.
    auto* tools = new QHBoxLayout;
    ToolBar = new QToolBar(this);
    name(ToolBar, "ToolBar");
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Makes an action, stores it in the member and puts it on the tool bar. With a key it is also
    // added to the window itself, so that the shortcut works in the whole window; Help with F1 is
    // the one that has a key.
    auto action = [this](QAction*& target, const char* n, const char* caption, const QKeySequence& key) {
        target = new QAction(QString::fromUtf8(caption), this);
        target->setObjectName(QString::fromLatin1(n));
        target->setToolTip(QString::fromUtf8(caption));
        target->setStatusTip(QString::fromUtf8(caption));
        if (!key.isEmpty()) {
            target->setShortcut(key);
            target->setShortcutContext(Qt::WindowShortcut);
            addAction(target);
        }
        ToolBar->addAction(target);
    };
    action(Record, "Record", "Aufnahme starten", {});
    action(Pause, "Pause", "Aufnahme pausieren", {});
    Pause->setCheckable(true);
    action(Stop, "Stop", "Aufnahme beenden", {});
    action(Help, "Help", "Audio-Recorder-Hilfe", QKeySequence(Qt::Key_F1));
    // The tool bar makes a button for an action when the action is added, so the buttons can be
    // fetched only after the four calls above.
    ToolButtonRecord = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Record));
    ToolButtonPause = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Pause));
    ToolButtonStop = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Stop));
    ToolButtonHelp = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Help));
    name(ToolButtonRecord, "ToolButtonRecord");
    name(ToolButtonPause, "ToolButtonPause");
    name(ToolButtonStop, "ToolButtonStop");
    name(ToolButtonHelp, "ToolButtonHelp");
    tools->addWidget(ToolBar, 0, Qt::AlignVCenter);
    tools->addWidget(ProgressBarTimer, 1, Qt::AlignVCenter);
    layout->addLayout(tools);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto button = [&](QPushButton*& b, const char* n, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        name(b, n);
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(ButtonSaveRecord, "ButtonSaveRecord", "Spe&ichern");
    button(ButtonAccept, "ButtonAccept", "&Übernehmen");
    hint(ButtonAccept, QStringLiteral("Die Audio-Aufnahme mit den eingestellten Werten in die Timeline übernehmen"));
    button(ButtonDiscard, "ButtonDiscard", "Ver&werfen");
    button(ButtonClose, "ButtonClose", "&Schließen");
    ButtonClose->setDefault(true);
    layout->addLayout(row);

    StatusBar = new QStatusBar(this);
    name(StatusBar, "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
    // The status bar shows the controls' hints, and the progress texts of each step.
    ShowStatusTipsIn(this, StatusBar);

    // ---- handlers ----
    connect(ComboBoxAudioSource, &QComboBox::activated, this, [this](int index) {
        Recorder.AudioSourceChange(index);
        TrackBarAudioLevel->blockSignals(true);
        TrackBarAudioLevel->setValue(RoundToInt(Recorder.InputLevel * 100.0));
        TrackBarAudioLevel->blockSignals(false);
        UpdateControls();
    });
    connect(TrackBarAudioLevel, &QSlider::valueChanged, this, [this](int value) {
        if (!filling_)
            Recorder.AudioLevelChange(value);
    });
    // The caption names the track to be muted, which is the one not recorded on: index 0, track 1,
    // offers to mute track 2.
    connect(ComboBoxAudioChannel, &QComboBox::activated, this, [this](int index) {
        CheckBoxMuteAudioChannel->setText(index == 0 ? QStringLiteral("Audio-Spur 2 st&ummschalten")
                                                     : QStringLiteral("Audio-Spur 1 st&ummschalten"));
        Recorder.AudioChannelChange(index);
    });
    // This handler does not look at filling_: when ResetSetupControls unticks the box,
    // MuteOtherTrack is cleared along with it.
    connect(CheckBoxMuteAudioChannel, &QCheckBox::toggled, this, [this](bool on) { Recorder.MuteOtherTrack = on; });
    // The radio buttons report by clicked, which setChecked does not emit. UpdateControls can
    // therefore show the mode without choosing it again, and ShowProgramControlled has to call
    // ControlModeClick itself.
    connect(RadioButtonProgramControlled, &QRadioButton::clicked, this, [this] { Recorder.ControlModeClick(rcmProgram); });
    connect(RadioButtonTimerControlled, &QRadioButton::clicked, this, [this] { Recorder.ControlModeClick(rcmTimer); });
    connect(RadioButtonManuallyControlled, &QRadioButton::clicked, this, [this] { Recorder.ControlModeClick(rcmManual); });
    connect(EditRecordLength, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_)
            Recorder.RecordLengthChange(text);
    });
    // A range end is an entry taken from the list: picked there, or typed and taken with Return.
    // Text being typed is no entry yet, so a first digit is never judged as the whole number.
    connect(ComboBoxProgNoStart, &QComboBox::activated, this,
            [this](int i) { Recorder.ProgNoStartChange(ComboBoxProgNoStart->itemText(i).toInt()); });
    connect(ComboBoxProgNoStop, &QComboBox::activated, this,
            [this](int i) { Recorder.ProgNoStopChange(ComboBoxProgNoStop->itemText(i).toInt()); });
    // Any typing passes 0, no entry, so a number taken earlier does not stay in force while
    // another one is being written. textEdited comes from the user's typing and not from texts set
    // by code.
    connect(ComboBoxProgNoStart->lineEdit(), &QLineEdit::textEdited, this, [this] { Recorder.ProgNoStartChange(0); });
    connect(ComboBoxProgNoStop->lineEdit(), &QLineEdit::textEdited, this, [this] { Recorder.ProgNoStopChange(0); });
    // A typed number the list lacks is said to be no entry, with the reason, once it is finished
    // (the list's own activation has taken a listed one before).
    for (TVelComboBox* combo : {ComboBoxProgNoStart, ComboBoxProgNoStop})
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] {
            // The line edit also reports its end of editing when it loses the focus, as it does
            // when the window is hidden. Such a report is no finished entry and is left out, like
            // one during a fill.
            if (isVisible() && !filling_)
                Recorder.ProgNoTyped(combo == ComboBoxProgNoStart, combo->lineEdit()->text());
        });
    connect(ComboBoxAudioFunctionStart, &QComboBox::activated, this, [this](int i) { Recorder.AudioFunctionStartChange(i); });
    connect(ComboBoxAudioFunctionStop, &QComboBox::activated, this, [this](int i) { Recorder.AudioFunctionStopChange(i); });
    connect(EditAudioDissolveStart, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!filling_)
            Recorder.StartDissolveText = t;
    });
    connect(EditAudioDissolveStop, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!filling_)
            Recorder.StopDissolveText = t;
    });
    connect(Record, &QAction::triggered, this, [this] { Recorder.RecordExecute(); });
    connect(Pause, &QAction::triggered, this, [this] {
        Recorder.PauseExecute();
        // A click has already toggled the checkable action by itself. It is set back to the
        // recorder's real state, so a pause that did not take effect does not stay pressed.
        Pause->setChecked(Recorder.RecorderState == rsPaused);
    });
    connect(Stop, &QAction::triggered, this, [this] { Recorder.StopExecute(); });
    connect(Help, &QAction::triggered, this, [this] { HelpExecute(); });
    connect(ButtonPreview, &QPushButton::clicked, this, [this] { Recorder.PreviewClick(); });
    connect(ButtonStartRecord, &QPushButton::clicked, this, [this] { Recorder.StartRecordClick(); });
    connect(ButtonSaveRecord, &QPushButton::clicked, this, [this] { Recorder.SaveRecordClick(); });
    connect(ButtonAccept, &QPushButton::clicked, this, [this] { ButtonAcceptClick(); });
    connect(ButtonDiscard, &QPushButton::clicked, this, [this] { Recorder.DiscardClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    // The form previews every key.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// ---- life ---------------------------------------------------------------------------------------

void TFormAudioRecorder::AudioRecorderExecute()
{
    QCoreApplication::processEvents();
    // An already visible window gets no new showEvent from this, so it is just raised and focused
    // and its current setup is kept.
    show();
    raise();
    activateWindow();
}

// Opens the window if needed and switches it to program control, unless there is no input, the
// mode is not offered or it is set already. The result says whether the window is visible, not
// whether the mode was changed.
bool TFormAudioRecorder::ShowProgramControlled()
{
    if (!isVisible())
        AudioRecorderExecute();
    if (Recorder.InputAvailable && RadioButtonProgramControlled->isEnabled() && Recorder.ControlMode != rcmProgram) {
        RadioButtonProgramControlled->setChecked(true);
        Recorder.ControlModeClick(rcmProgram);
    }
    return isVisible();
}

// Prepares the window for each opening: place, list of inputs, then Recorder's own start and the
// controls that depend on it. Recorder.Opening decides about the input, so the selection and the
// level can be shown only after it.
void TFormAudioRecorder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They are no new opening and must not reset the recorder.
    if (event->spontaneous())
        return;
    ApplyFontSize(this);
    const bool graph = Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible();
    const bool remote = Window.FormRemoteControl && Window.FormRemoteControl->isVisible();
    // Has to be known before Place, which hands it to the placement rules.
    Recorder.OpenedAlone = !graph && !remote;
    Place();
    filling_ = true;
    ComboBoxAudioSource->clear();
    QString input;
    // Asks for inputs 0, 1, 2 and so on until the library reports none. The entries thus keep the
    // library's numbering, on which the selection by InputIndex below and AudioSourceChange
    // depend.
    for (int i = 0; Recorder.Library.RecordInputName(i, input); ++i)
        ComboBoxAudioSource->addItem(input);
    filling_ = false;
    Recorder.Opening(Recorder.OpenedAlone);
    // filling_ is a plain flag, not a counter: view methods such as ResetSetupControls lower it at
    // their end. It is therefore raised anew for this fill and not held across Opening.
    filling_ = true;
    if (Recorder.InputAvailable) {
        ComboBoxAudioSource->setCurrentIndex(Recorder.InputIndex);
        TrackBarAudioLevel->setValue(RoundToInt(Recorder.InputLevel * 100.0));
    }
    filling_ = false;
    UpdateControls();
}

// Catches Space and End before the focused control gets them, so that Space goes to the recorder
// and does not press a focused button. Returning true ends the key there; other keys go their
// usual way.
bool TFormAudioRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Text fields keep their own keys but for the recorder's two.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_End) {
            // Covers the number fields as well as the line edits inside the step lists. In them
            // Space stays a typed character, while End still goes to the recorder.
            const bool typing = qobject_cast<QLineEdit*>(watched) != nullptr;
            if (!typing || key->key() == Qt::Key_End) {
                FormKeyDown(key->key());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys no child has used. The base class is not called, so QDialog's own handling,
// Escape closing the window and Return pressing the default button, does not take place.
void TFormAudioRecorder::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event->key());
    if (event->key() == Qt::Key_Escape)
        return; // consumed like every key
    event->accept();
}

void TFormAudioRecorder::FormKeyDown(int key) { Recorder.KeyDown(key); }

void TFormAudioRecorder::mouseMoveEvent(QMouseEvent* event)
{
    // The pointer over the window focuses it.
    if (isVisible() && !isActiveWindow())
        activateWindow();
    QDialog::mouseMoveEvent(event);
}

// Closing needs Recorder's consent, and a refusal keeps the window open with everything as it was.
// After consent Recorder is told first and the window is closed last.
void TFormAudioRecorder::closeEvent(QCloseEvent* event)
{
    // closing_ marks a close already granted: a second request that arrives while Closed() is at
    // work goes straight to the base class and does not ask or clean up again.
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    if (!Recorder.CloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    Recorder.Closed();
    filling_ = true;
    // The inputs are listed afresh by the next showEvent, so devices that come or go in between
    // are seen then.
    ComboBoxAudioSource->clear();
    filling_ = false;
    QDialog::closeEvent(event);
    // Lowered again because the window object is kept; the next closing has to ask once more.
    closing_ = false;
}

void TFormAudioRecorder::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only a window that lost its activation by being hidden counts here, not one left for another
    // window. The graph's actions can depend on the recorder being open, so they are refreshed
    // then.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !isVisible() && Window.FormTimelineGraph &&
        Window.FormTimelineGraph->isVisible())
        Window.FormTimelineGraph->UpdateActionStates();
}

void TFormAudioRecorder::LoadImageLists(const QString& bitmapsDir)
{
    SetToolBarImages(*ToolBar, ImageList, ImageListDisabled,
                     LoadImageListFolder(bitmapsDir + QStringLiteral("ARC/ImageList"), ImageList,
                                         ImageListDisabled, nullptr));
}

void TFormAudioRecorder::HelpExecute() { Window.ShowHelp(1, 79); }

// Gathers the frames of the windows around the recorder and lets AudioRecorderPlacement choose.
// Windows that are absent or hidden are left out of the input. The answer may move the player as
// well as the recorder, and a part without a position stays where it is.
void TFormAudioRecorder::Place()
{
    // The size is settled before the frame is measured, or the place would be worked out for the
    // wrong size.
    adjustSize();
    TAudioRecorderPlacementInput in;
    in.WorkArea = Window.GetWorkArea();
    in.Frame = WindowFrame(this).size();
    in.OpenedAlone = Recorder.OpenedAlone;
    // Without a grid its top is taken as the first row below the work area. QRect's bottom is the
    // last row inside: from 0 with a height of 1040 it is 1039, so the result is 1040.
    in.TimelineGridTop = Window.DBGridTimeline ? Window.DBGridTimeline->mapToGlobal(QPoint(0, 0)).y()
                                               : in.WorkArea.bottom() + 1;
    QWidget* player = Window.AudioPlayerWindow.get();
    if (player && player->isVisible())
        in.AudioPlayer = WindowFrame(player);
    if (QWidget* simulation = Window.FormScreenSimulation.get(); simulation && simulation->isVisible())
        in.ScreenSimulation = WindowFrame(simulation);
    in.GraphToolBar = GraphToolBarFrame();
    const TAudioRecorderPlacement place = AudioRecorderPlacement(in);
    if (place.TopLeft)
        MoveWindowFrame(this, *place.TopLeft);
    if (place.AudioPlayerTopLeft)
        MoveWindowFrame(player, *place.AudioPlayerTopLeft);
}

// ---- the view -------------------------------------------------------------------------------------

QWidget* TFormAudioRecorder::ControlOf(TRecorderControl control) const
{
    // Translates the logic's names for controls into widgets, which keeps Recorder free of them.
    // An unknown name gives null, and Focus tests for that.
    switch (control) {
    case TRecorderControl::AudioSource: return ComboBoxAudioSource;
    case TRecorderControl::AudioChannel: return ComboBoxAudioChannel;
    case TRecorderControl::ProgNoStart: return ComboBoxProgNoStart;
    case TRecorderControl::ProgNoStop: return ComboBoxProgNoStop;
    case TRecorderControl::RecordLength: return EditRecordLength;
    case TRecorderControl::ToolBar: return ToolBar;
    case TRecorderControl::Preview: return ButtonPreview;
    case TRecorderControl::StartRecord: return ButtonStartRecord;
    case TRecorderControl::Save: return ButtonSaveRecord;
    case TRecorderControl::Accept: return ButtonAccept;
    }
    return nullptr;
}

void TFormAudioRecorder::CloseBalloonTips() { Window.CloseBalloonTips(false); }

void TFormAudioRecorder::ShowBalloon(int kind, TRecorderControl at, const QString& text)
{
    // Kind 0 is an information, any other number an error.
    Window.ShowBalloonTipAtControl(kind == 0 ? blnInfo : blnError, true, 0, ControlOf(at), blnMiddle, blnBottom, text);
}

void TFormAudioRecorder::BringBalloonTipsToFront() { Window.BringBalloonTipsToFront(); }

void TFormAudioRecorder::SetStatusText(const QString& text) { StatusBar->showMessage(text); }

// Shows the recorder's whole state in one pass. Recorder.Controls() is asked once, so all controls
// follow the same decision. The setters used for Pause and the radio buttons do not run their
// handlers, so showing a state does not trigger an action.
void TFormAudioRecorder::UpdateControls()
{
    const TRecorderControls c = Recorder.Controls();
    ComboBoxAudioSource->setEnabled(c.AudioSource);
    TrackBarAudioLevel->setEnabled(c.AudioLevel);
    RadioButtonProgramControlled->setEnabled(c.ProgramRadio);
    RadioButtonTimerControlled->setEnabled(c.TimerRadio);
    RadioButtonManuallyControlled->setEnabled(c.ManualRadio);
    ComboBoxAudioChannel->setEnabled(c.AudioChannel);
    CheckBoxMuteAudioChannel->setEnabled(c.MuteAudioChannel);
    ComboBoxProgNoStart->setEnabled(c.ProgNoStart);
    ComboBoxAudioFunctionStart->setEnabled(c.AudioFunctionStart);
    ComboBoxProgNoStop->setEnabled(c.ProgNoStop);
    ComboBoxAudioFunctionStop->setEnabled(c.AudioFunctionStop);
    EditAudioDissolveStart->setEnabled(c.AudioDissolveStart);
    EditAudioDissolveStop->setEnabled(c.AudioDissolveStop);
    EditRecordLength->setEnabled(c.RecordLength);
    // BlinkOff reverses the button: an allowed Record looks enabled while it is false and disabled
    // while it is true. The change between the two makes the button blink.
    Record->setEnabled(c.Record != Recorder.BlinkOff);
    Pause->setEnabled(c.Pause);
    Pause->setChecked(c.PausePressed);
    Stop->setEnabled(c.Stop);
    ButtonPreview->setEnabled(c.Preview);
    ButtonStartRecord->setEnabled(c.StartRecord);
    ButtonSaveRecord->setEnabled(c.Save);
    ButtonAccept->setEnabled(c.Accept);
    ButtonDiscard->setEnabled(c.Discard);
    ButtonClose->setEnabled(c.Close);
    // Without a recording under way or finished the bar goes back to empty, and Recorder.Progress
    // is reset with it so that the old value does not return.
    if (Recorder.RecorderState == rsNotReady || Recorder.RecorderState == rsReady)
        Recorder.Progress = 0;
    ProgressBarTimer->setValue(Recorder.Progress);
    RadioButtonProgramControlled->setChecked(Recorder.ControlMode == rcmProgram);
    RadioButtonTimerControlled->setChecked(Recorder.ControlMode == rcmTimer);
    RadioButtonManuallyControlled->setChecked(Recorder.ControlMode == rcmManual);
    // Draws the status text at once, without waiting for the event loop.
    StatusBar->repaint();
    Window.BringBalloonTipsToFront();
}

void TFormAudioRecorder::Focus(TRecorderControl control)
{
    if (QWidget* w = ControlOf(control); w && w->isEnabled())
        w->setFocus();
}

// Sets the button directly, past the other rules; the next UpdateControls decides it again.
void TFormAudioRecorder::SetRecordButtonEnabled(bool enabled) { Record->setEnabled(enabled); }

// A SaveFileDialog function, if set, answers in place of the window. Otherwise the default suffix
// completes a name typed without one: "Probe" becomes "Probe.ogg".
QString TFormAudioRecorder::SaveDialog(const QString& folder)
{
    if (SaveFileDialog)
        return SaveFileDialog(folder);
    QFileDialog dialog(DialogParent(), QStringLiteral("Aufnahme speichern"), folder, QStringLiteral("Ogg Vorbis (*.ogg)"));
    MakeQuestion(dialog);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ogg"));
    return ChosenFile(dialog);
}

void TFormAudioRecorder::KeepBesidePlayer()
{
    QWidget* player = Window.AudioPlayerWindow.get();
    if (!player || !player->isVisible())
        return;
    PlaceBesidePlayer();
    // Qt may take a player just shown for standing at an older place until the window manager
    // has framed it (under load it was taken for 0,0, and the recorder stood a pixel over the
    // player's edge): once it is framed, the recorder keeps clear of where it stands.
    WhenFramed(player, this, [this] { PlaceBesidePlayer(); });
}

// Tests the player again although KeepBesidePlayer has done so, because it also runs later, once
// the player is framed, and the player may be hidden by then. No place from
// AudioRecorderBesidePlayer means that both windows stay.
void TFormAudioRecorder::PlaceBesidePlayer()
{
    QWidget* player = Window.AudioPlayerWindow.get();
    if (!player || !player->isVisible())
        return;
    const QRect beside = WindowFrame(player);
    // The work area is the one at the player's position, with the main window's as the second
    // argument, so the recorder is kept by the player's side on the screen where that stands.
    const auto place = AudioRecorderBesidePlayer(WindowFrame(this), beside, WorkAreaAt(beside, Window.GetWorkArea()),
                                                 GraphToolBarFrame());
    if (!place)
        return;
    if (place->AudioPlayerTopLeft)
        MoveWindowFrame(player, *place->AudioPlayerTopLeft);
    if (place->TopLeft)
        MoveWindowFrame(this, *place->TopLeft);
}

// The tool bar's rectangle in screen coordinates, as the placement compares it with window frames.
// Empty when the graph or its tool bar is not visible, so that nothing is kept clear for it.
std::optional<QRect> TFormAudioRecorder::GraphToolBarFrame() const
{
    const TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph || !graph->isVisible() || !graph->ToolBar->isVisible())
        return std::nullopt;
    return QRect(graph->ToolBar->mapToGlobal(QPoint(0, 0)), graph->ToolBar->size());
}

void TFormAudioRecorder::BusyCursor(bool busy) { SetBusyCursor(busy); }

// Brings the setup controls to their starting state without the edits' handlers reporting it. Fade
// times come from Recorder, so its texts have to be set before this is called.
void TFormAudioRecorder::ResetSetupControls()
{
    filling_ = true;
    ComboBoxAudioChannel->setCurrentIndex(-1);
    ComboBoxProgNoStart->clear();
    ComboBoxProgNoStop->clear();
    CheckBoxMuteAudioChannel->setChecked(false);
    CheckBoxMuteAudioChannel->setText(MuteCaption);
    // These are places in StartFunctions and StopFunctions: the first start function and the third
    // stop function. Setting an index does not run the activated handlers, so Recorder has to hold
    // the matching choice itself, and reordering those lists changes what is shown here.
    ComboBoxAudioFunctionStart->setCurrentIndex(0);
    ComboBoxAudioFunctionStop->setCurrentIndex(2);
    EditAudioDissolveStart->setText(Recorder.StartDissolveText);
    EditAudioDissolveStop->setText(Recorder.StopDissolveText);
    EditRecordLength->clear();
    ProgressBarTimer->setValue(0);
    filling_ = false;
}

void TFormAudioRecorder::ShowDissolveTexts()
{
    filling_ = true;
    EditAudioDissolveStart->setText(Recorder.StartDissolveText);
    EditAudioDissolveStop->setText(Recorder.StopDissolveText);
    filling_ = false;
}

// Fills both lists from Recorder and then shows its chosen steps. Clearing a list also empties its
// text, so the choice has to be written after the entries.
void TFormAudioRecorder::ShowProgNoLists()
{
    filling_ = true;
    for (TVelComboBox* combo : {ComboBoxProgNoStart, ComboBoxProgNoStop}) {
        combo->clear();
        for (int n : combo == ComboBoxProgNoStart ? Recorder.StartProgNoList : Recorder.StopProgNoList)
            combo->addItem(QString::number(n));
        // Qt selects the first entry added to an empty list. That would look like a chosen step,
        // so selection and text are cleared again.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    // 0 stands for no step chosen, and the field then stays empty. In an editable list
    // setCurrentText just writes the text, so the number is shown whether or not it is an entry.
    if (Recorder.StartProgNo > 0)
        ComboBoxProgNoStart->setCurrentText(QString::number(Recorder.StartProgNo));
    if (Recorder.StopProgNo > 0)
        ComboBoxProgNoStop->setCurrentText(QString::number(Recorder.StopProgNo));
    if (!Recorder.TrackChosen())
        ComboBoxAudioChannel->setCurrentIndex(-1);
    filling_ = false;
}

void TFormAudioRecorder::ButtonAcceptClick()
{
    // The enabled fade times must lie in their range. A greyed one (its function does not fade)
    // is not checked, and a number it refused before is not written (DissolveValue).
    for (TEditFloat* edit : {EditAudioDissolveStart, EditAudioDissolveStop})
        if (edit->isEnabled() && !edit->text().isEmpty() && !edit->Validate())
            return;
    // Reached also with an empty fade time, which is not checked above; the decision about it is
    // left to Recorder.
    Recorder.AcceptClick();
}

bool TFormAudioRecorder::PlayerShown() { return Window.AudioPlayerWindow && Window.AudioPlayerWindow->isVisible(); }

void TFormAudioRecorder::ShowPlayer()
{
    if (Window.AudioPlayerWindow)
        Window.AudioPlayerWindow->show();
}

bool TFormAudioRecorder::IsTrackLoaded(int t)
{
    return Window.AudioPlayerWindow && Window.AudioPlayerWindow->IsTrackLoaded(t);
}

// Goes through the player's own close action, which also updates its timer, display and menus.
// That action finds the track from its sender, so the track's menu entry is passed. The mask keeps
// the index at 0 or 1.
void TFormAudioRecorder::CloseTrack(int t)
{
    if (TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get())
        player->CloseAudioFileExecute(player->PopupMenuCloseAudioFile[size_t(t & 1)]);
}

// Without a player a track counts as switched on, since nothing has muted it.
bool TFormAudioRecorder::SoundOn(int t)
{
    return !Window.AudioPlayerWindow || Window.AudioPlayerWindow->Channels[t & 1].SoundOn;
}

void TFormAudioRecorder::ToggleSound(int t)
{
    if (TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get())
        player->SoundOnOffExecute(player->ToolButtonSoundOnOff[size_t(t & 1)]);
}

void TFormAudioRecorder::OpenRecording(int t)
{
    if (TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get()) {
        // The player's tracks get the folder before they are told to open the recording, as the
        // two objects keep separate copies of it.
        player->Tracks.AudioRecorderDir = Recorder.AudioRecorderDir;
        player->Tracks.OpenRecording(t);
        player->UpdateActionStates(2);
    }
}

// Compares AliasFileName, the file the track really plays, with the recording. QFileInfo compares
// the files and not the spelling of their paths. An empty name is ruled out first, as two empty
// ones would tell nothing.
bool TFormAudioRecorder::TrackHoldsRecording(int t)
{
    const TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get();
    const QString held = player ? player->Channels[t & 1].AliasFileName : QString();
    return !held.isEmpty() && QFileInfo(held) == QFileInfo(Recorder.RecordingFileName);
}

// A step of 0 or less empties the track: OpenTrackFromTimeline stops and resets it in any case and
// opens a file only for a step above 0.
void TFormAudioRecorder::OpenTrackAtStep(int n, int t)
{
    if (TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get())
        player->OpenTrackFromTimeline(n, t & 1);
}

bool TFormAudioRecorder::GraphShown() { return Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible(); }

// Stricter than GraphShown: the graph must also have been built, because its steps are selected
// and looked up only then.
bool TFormAudioRecorder::GraphBuilt()
{
    return Window.FormTimelineGraph && Window.FormTimelineGraph->Graph.Shown && Window.FormTimelineGraph->Graph.Built;
}

void TFormAudioRecorder::UpdateGraphActionStates()
{
    if (GraphShown())
        Window.FormTimelineGraph->UpdateActionStates();
}

void TFormAudioRecorder::ClearRecordingFrames()
{
    if (Window.FormTimelineGraph && Window.FormTimelineGraph->Graph.FadeSteps.IsAllocated())
        Window.FormTimelineGraph->Graph.ClearRecordingFrames();
}

// Redraws just the audio bands if the same bands are needed as before, which leaves the rest of
// the graph alone. The needed range comes from the number of files on each track and the track
// being recorded on.
void TFormAudioRecorder::RebuildGraphAudio()
{
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph || !graph->isVisible())
        return;
    TShowTables& tables = Window.Session->ShowTables;
    const TTrackRange range =
        GraphTrackRange(tables.CountAudioFiles(0), tables.CountAudioFiles(1), ProgramRecordingTrack(*this));
    // A band that comes or goes changes the picture's layout: that needs the whole build.
    if (range.First != graph->Graph.Tracks.First || range.Last != graph->Graph.Tracks.Last) {
        graph->RebuildIfVisible();
        return;
    }
    // The flag is up just for this one FormShow; left up, it would also limit the next full build
    // to the audio part.
    graph->AudioOnlyRebuild = true;
    graph->FormShow();
    graph->AudioOnlyRebuild = false;
}

// Rebuilds a graph that is visible and opens one that is not, then switches the simulation on. The
// last two calls put the recorder on top but give the graph the keyboard.
void TFormAudioRecorder::ReopenGraphWithSimulation()
{
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph)
        return;
    if (graph->isVisible())
        graph->RebuildIfVisible();
    else
        graph->TimelineGraphExecute();
    graph->ScreenSimulationShowHideExecute(TShowHideSender::On);
    graph->AudioRecorderShown = true;
    raise();
    graph->setFocus();
}

void TFormAudioRecorder::SelectGraphStep(int n)
{
    if (GraphBuilt())
        Window.FormTimelineGraph->SelectStep(n, false);
}

void TFormAudioRecorder::StartSimulationRun()
{
    if (Window.FormTimelineGraph)
        Window.FormTimelineGraph->ScreenSimulationNextExecute();
}

void TFormAudioRecorder::SetGraphRecorderFlags()
{
    if (GraphShown()) {
        Window.FormTimelineGraph->SimulationMode = true;
        Window.FormTimelineGraph->AudioRecorderShown = true;
    }
}

// Takes back the recorder's flag alone; the simulation mode stays on, as SetGraphRecorderFlags set
// it.
void TFormAudioRecorder::GraphRecorderClosed()
{
    if (GraphShown()) {
        Window.FormTimelineGraph->SimulationMode = true;
        Window.FormTimelineGraph->AudioRecorderShown = false;
    }
}

// Without a built graph the answer is false.
bool TFormAudioRecorder::IsStepInAudioTrack(int n, int t)
{
    return GraphBuilt() && Window.FormTimelineGraph->Graph.IsStepInAudioTrack(n, t);
}

bool TFormAudioRecorder::FatalErrorOccurred() { return Window.FatalError; }

bool TFormAudioRecorder::ScreenSimulationActive() { return Window.IsScreenSimulationActive(); }

void TFormAudioRecorder::UpdateGridFooters()
{
    if (Window.GridEditors)
        Window.GridEditors->UpdateGridFooters(4, true);
}

void TFormAudioRecorder::UpdateActionStates() { Window.UpdateActionStates(true); }

// The field shows one decimal, but Recorder gets the exact length: for 12.34 seconds it is told
// 12.34 and not the rounded text. filling_ keeps that text from reaching RecordLengthChange.
void TFormAudioRecorder::SetRecordingLength(double seconds)
{
    filling_ = true;
    EditRecordLength->setText(FormatFloat(QStringLiteral("##0.0"), seconds));
    filling_ = false;
    Recorder.RangeLengthMeasured(seconds);
}

// Tells by how many seconds the running cursor has passed the start step's first curve point, and
// 0 if no run can be measured.
double TFormAudioRecorder::RunPastRecordingStart()
{
    // The run starts the recording one column after the start step's first point, or later where
    // a tick of a loaded machine passed several columns.
    const TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    const int start = Recorder.StartProgNo;
    // The pixel rate divides below, so a rate of 0 has to end here.
    if (!graph || !graph->RunStarted || graph->Graph.PixelsPerSecond <= 0)
        return 0.0;
    const Vector<LightCurve>& curves = graph->Graph.LightCurves;
    // Recorder may hold no start step, or one the graph does not have; the curves must not be read
    // outside their bounds.
    if (!curves.IsAllocated() || start < curves.Low() || start > curves.High())
        return 0.0;
    // With the cursor at column 250, the point at 200 and 40 pixels per second, 50 columns give
    // 1.25 seconds. A cursor still before the point counts as 0.
    const int past = graph->CursorColumn - curves[start].CurvePoints[1].X;
    return std::max(past, 0) / double(graph->Graph.PixelsPerSecond);
}

void TFormAudioRecorder::ShowSaveBalloon(const QString& text)
{
    Window.ShowBalloonTipAtControl(blnInfo, true, 0, ButtonSaveRecord, blnMiddle, blnBottom, text);
}

void TFormAudioRecorder::ReadActionStates(TActionStateSnapshot& snapshot) { snapshot.AudioRecorderVisible = isVisible(); }

// ---- creation ------------------------------------------------------------------------------------

TFormAudioRecorder* CreateAudioRecorder(TCarvelin& window, TClock& clock)
{
    // The recorder captures through the player's library, so there is no recorder without a player
    // that has one.
    if (!window.AudioPlayerWindow || !window.AudioPlayerWindow->Library)
        return nullptr;
    // A new window is complete before an older one held here is destroyed. That is why the
    // destructor compares FormAudioRecorder with itself: the older window must not clear the
    // pointer to the new one.
    window.AudioRecorderWindow = std::make_unique<TFormAudioRecorder>(window, *window.AudioPlayerWindow->Library, clock);
    TFormAudioRecorder* recorder = window.AudioRecorderWindow.get();
    window.ConnectAction(TActionId::AudioRecorder, recorder, [recorder] { recorder->AudioRecorderExecute(); });
    window.UpdateActionStates(true);
    return recorder;
}
