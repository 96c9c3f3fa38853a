/*
 * Runs a player window with two tracks; in its paired arrays index 0 or 1 picks the track.
 * setVisible sizes the window, then FormShow resets the channels, reads the settings, lays out the
 * displays and opens the current step's tracks. FormClose goes the other way: it writes positions
 * and settings back and frees streams and bitmaps. UpdateActionStates collects a snapshot of
 * player, show, graph and play list, has DecideAudioPlayerStates decide, and applies the result to
 * the controls. CreateAudioPlayer wires the window to the program and must run before the window
 * can be shown from the menu.
 */
#include "audio/ui/FormAudioPlayerPro.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/UpDown.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioPlayerPlacement.h"
#include "audio/AudioPlayerStates.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/AudioRunView.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioRecorder.h"
#include "files/ShowSession.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the first instance's constructor and by CreateAudioPlayer, and cleared by the destructor
// of the instance it points to. It can be null.
TFormAudioPlayerPro* FormAudioPlayerPro = nullptr;

namespace {

// The least height of a track display (its design at the smallest font sizes).
constexpr int DisplayLeastHeight = 60;

// The shared actions: name, caption, hint, shortcut.
struct TPlayerAction {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Shortcut;
};

// Name is a key: ActionInfo and ActionNamed look entries up by it, and LoadImageLists finds
// pictures under the same names. A renamed entry has to be renamed there as well. An empty
// shortcut means that the action gets no key.
const TPlayerAction PlayerActions[] = {
    {"Play", "Play", "Play (Rechte Maustaste: Shuffle)", ""},
    {"Pause", "Pause", "Pause", ""},
    {"Stop", "Stop", "Stop (Beenden)", ""},
    {"AudioStartPos", "Audio-Start-Position",
     "Audio-Start-Position setzen (linke Maustaste) oder entfernen (rechte Maustaste)", ""},
    {"AudioStopPos", "Audio-Stop-Position",
     "Audio-Stop-Position setzen (linke Maustaste) oder entfernen (rechte Maustaste)", ""},
    {"AudioFullTrackLength", "Volle Audio-Track-Länge", "Volle Audio-Track-Länge setzen", ""},
    {"AudioSyncPoint", "Audio-Synchronisations-Punkt",
     "Audio-Synchronisations-Punkt setzen (linke Maustaste) oder entfernen (rechte Maustaste)", ""},
    {"ID3Tags", "ID3-Tags", "ID3v1-, ID3v2.3-, WMA-, OGG/FLAC-, APE-Tags auslesen (Infos zu Audio-Dateien)", ""},
    {"SoundOnOff", "Ton ein/aus", "Ton ein-/ausschalten", ""},
    {"Help", "&Hilfe", "Audio-Player-Hilfe", "F1"},
    {"OpenAudioFile", "Audio-Datei &öffnen", "Eine beliebige Audio-Datei öffnen", "Ctrl+O"},
    {"OpenAudioFileFromTimeline", "Audio-Datei aus der &Timeline öffnen",
     "Die in der Timeline eingetragene Audio-Datei öffnen", "Ctrl+T"},
    {"SaveAudioFileToTimeline", "Audio-Datei in die Timeline &übernehmen",
     "Die im Audio-Player geöffnete Audio-Datei in die Timeline übernehmen", "Ctrl+S"},
    {"CloseAudioFile", "Audio-Datei s&chließen", "Die im Audio-Player geöffnete Audio-Datei schließen", ""},
    {"EditPlayList", "&Play-Liste bearbeiten ...", "Play-Liste erstellen, öffnen, bearbeiten, speichern ...", ""},
    {"LoadPlayList", "Play-Liste &laden", "Audio-Track(s) aus der Play-Liste in den Audio-Player laden", ""},
};

QString Text(const char* s) { return QString::fromUtf8(s); }

// A name that is not in the table gives the first entry, "Play", so the reference returned is
// valid for a mistyped name too.
const TPlayerAction& ActionInfo(const char* name)
{
    for (const TPlayerAction& a : PlayerActions)
        if (qstrcmp(a.Name, name) == 0)
            return a;
    return PlayerActions[0];
}

// A Windows colour value (0x00BBGGRR) as a Qt colour.
QColor FromTColor(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Stands in when the constructor is given no backend: a device without outputs and inputs, so that
// library and tracks have something to work on and need no null checks.
std::unique_ptr<TAudioBackend> NoSoundSystem()
{
    TNullAudioDevice::TOptions options;
    options.OutputDevices = 0;
    options.Inputs.clear();
    return std::make_unique<TNullAudioDevice>(options);
}

// The bit of a track in the settings that hold both tracks in one number: 1 for track 0, 2 for
// track 1. FormClose writes the same values.
int Bit(int t) { return t == 0 ? 1 : 2; }

} // namespace

// Library is built on *Backend and Tracks on *Library, so the members must be constructed in this
// order, which follows their declaration in the class. A null backend is replaced by one without
// devices.
TFormAudioPlayerPro::TFormAudioPlayerPro(QWidget* parent, std::unique_ptr<TAudioBackend> backend)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint),
      Backend(backend ? std::move(backend) : NoSoundSystem()),
      Library(std::make_unique<TAudioLibrary>(*Backend)),
      Tracks(*Library)
{
    setObjectName(QStringLiteral("FormAudioPlayerPro"));
    setWindowTitle(AudioPlayerCaption);
    // A first object without a waveform writer; CreateAudioPlayer replaces it with one that has
    // the show's writer behind it.
    AudioFileInfo = std::make_unique<TAudioTracksFileInfo>(Tracks, nullptr);
    Tracks.View.Set(this);
    BuildWindow();
    ConnectTrackDisplay();
    ConnectTrackControls();
    // A second instance leaves the pointer alone. CreateAudioPlayer sets it afterwards in any
    // case.
    if (!FormAudioPlayerPro)
        FormAudioPlayerPro = this;
}

// Takes things down in the reverse of their dependence: the play-list window that refers to the
// player, the scans, the views that point to this object, and last the streams and bitmaps.
TFormAudioPlayerPro::~TFormAudioPlayerPro()
{
    // The play list reads the player while it goes.
    PlayListWindow.reset();
    Scans.StopAll();
    Scans.View.Unset(this);
    Tracks.View.Unset(this);
    // The show's media work measures with the waveform writer again.
    if (Carvelin && Carvelin->Session && Carvelin->Session->Documents.AudioFileInfo == AudioFileInfo.get())
        Carvelin->Session->Documents.AudioFileInfo = AudioFileInfo->WaveForms;
    // After a normal close FormClose has freed the streams already; this covers a player that is
    // destroyed with tracks still open.
    for (int t = 0; t < 2; ++t)
        if (Channels[t].Stream)
            Tracks.StreamFree(t);
    for (int t = 0; t < 2; ++t) {
        // Deleting a null pointer does nothing, so bitmaps already freed by FormClose need no
        // test.
        delete Channels[t].WaveFormBitmap;
        delete Channels[t].WaveFormWorkBitmap;
        Channels[t].WaveFormBitmap = Channels[t].WaveFormWorkBitmap = nullptr;
        Channels[t].Stream = 0;
    }
    if (FormAudioPlayerPro == this)
        FormAudioPlayerPro = nullptr;
}

// ---- window -------------------------------------------------------------------------------

QAction* TFormAudioPlayerPro::ActionNamed(const QString& name) const
{
    // A search by object name that gives null for an unknown one. BuildWindow uses the result for
    // "Help" without a test, so that entry must stay in the table.
    for (QAction* a : actions_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TFormAudioPlayerPro::LoadImageLists(const QString& bitmapsDir)
{
    // Fills the normal, the disabled and the menu list and remembers which name stands at which
    // index. The pictures below and ShowSoundImage look up their index in it, so it has to come
    // first.
    loadedImages_ = LoadImageListFolder(bitmapsDir + QStringLiteral("APP/ImageList"), ImageList, ImageListDisabled,
                                        &ImageListMenu);
    const auto picture = [this](const char* name) {
        return ImageListIcon(ImageList, ImageListDisabled, loadedImages_.Index(QString::fromLatin1(name)));
    };
    // Without a main window the separators keep their unscaled width.
    const double scale = Carvelin ? Carvelin->BitmapScale : 1.0;
    for (int t = 0; t < 2; ++t) {
        const std::pair<QToolButton*, const char*> buttons[] = {
            {ToolButtonFile[t], "OpenAudioFile"},
            {ToolButtonPlay[t], "Play"},
            {ToolButtonPause[t], "Pause"},
            {ToolButtonStop[t], "Stop"},
            {ToolButtonAudioStartPos[t], "AudioStartPos"},
            {ToolButtonAudioStopPos[t], "AudioStopPos"},
            {ToolButtonAudioFullTrackLength[t], "AudioFullTrackLength"},
            {ToolButtonAudioSyncPoint[t], "AudioSyncPoint"},
            {ToolButtonID3Tags[t], "ID3Tags"},
        };
        for (const auto& [button, name] : buttons)
            button->setIcon(picture(name));
        ShowSoundImage(t);
        // The popup items show the menu list's pictures (the same pictures, their dimmed copies
        // while disabled).
        const std::pair<QAction*, const char*> items[] = {
            {PopupMenuOpenAudioFile[t], "OpenAudioFile"},
            {PopupMenuOpenAudioFileFromTimeline[t], "OpenAudioFileFromTimeline"},
            {PopupMenuSaveAudioFileToTimeline[t], "SaveAudioFileToTimeline"},
            {PopupMenuCloseAudioFile[t], "CloseAudioFile"},
            {PopupMenuEditPlayList[t], "EditPlayList"},
            {PopupMenuLoadPlayList[t], "LoadPlayList"},
        };
        for (const auto& [item, name] : items)
            item->setIcon(ImageListIcon(ImageListMenu, ImageListDisabled,
                                        loadedImages_.Index(QString::fromLatin1(name))));
        // The buttons take the size of the scaled pictures, the separators the bitmap scale; the
        // bar keeps every button in sight (none folded into its extension menu), the window
        // grows to fit it.
        ToolBar[t]->setIconSize(QSize(ImageList.Width(), ImageList.Height()));
        // The fixed policy makes the bar keep its full size; this and the icon size are set after
        // the pictures are loaded, whose size they follow.
        ToolBar[t]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        for (QAction* a : ToolBar[t]->actions())
            if (a->isSeparator())
                ToolBar[t]->widgetForAction(a)->setFixedWidth(int(ToolBarSeparatorWidth * scale));
    }
}

void TFormAudioPlayerPro::ShowSoundImage(int t)
{
    // The table of folder images turns the number of the on or off picture into its name, and
    // loadedImages_ turns the name into the index in the loaded list. It is called again when the
    // state of SoundOn may have changed, as after the reset in FormShow.
    const QString name = FolderImageNames(QStringLiteral("APP/ImageList"))
                             .value(Channels[t].SoundOn ? SoundOnImage : SoundOffImage);
    ToolButtonSoundOnOff[t]->setIcon(ImageListIcon(ImageList, ImageListDisabled, loadedImages_.Index(name)));
    ToolButtonSoundOnOff[t]->setText(Channels[t].SoundOn ? QStringLiteral("Ton") : QStringLiteral("Stumm"));
}

void TFormAudioPlayerPro::BuildWindow()
{
    // The font change can reach changeEvent while panels and hint line do not exist yet; the null
    // tests at the start of FitDisplaysToFont and FitHintLine are there for such a moment.
    setFont(QFont(QStringLiteral("Arial")));
    // Makes one action per table entry, in table order. Just "Help" is connected in this method;
    // the others are kept in actions_ and can be fetched by name.
    for (const TPlayerAction& info : PlayerActions) {
        auto* a = new QAction(Text(info.Caption), this);
        a->setObjectName(QString::fromLatin1(info.Name));
        a->setToolTip(Text(info.Hint));
        a->setStatusTip(Text(info.Hint));
        // An empty string is skipped, so the action has no key sequence.
        if (*info.Shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)));
        actions_ << a;
    }
    addAction(ActionNamed(QStringLiteral("Help")));
    connect(ActionNamed(QStringLiteral("Help")), &QAction::triggered, this, [this] { HelpExecute(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(BuildTrackPanel(0));
    layout->addWidget(BuildTrackPanel(1));

    auto* bottom = new QHBoxLayout;
    CheckBoxDrawAudioWaveForms = new QCheckBox(QStringLiteral("Audio-Kur&ven anzeigen"), this);
    CheckBoxDrawAudioWaveForms->setObjectName(QStringLiteral("CheckBoxDrawAudioWaveForms"));
    CheckBoxDrawAudioWaveForms->setChecked(true);
    bottom->addWidget(CheckBoxDrawAudioWaveForms);
    bottom->addStretch(1);
    ButtonClose = new QPushButton(QString::fromUtf8("&Schließen"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setToolTip(QString::fromUtf8("Audio-Player schließen"));
    ButtonClose->setDefault(true);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });
    bottom->addWidget(ButtonClose);
    bottom->addWidget(ButtonHelp);
    layout->addLayout(bottom);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The window has its own wrapping label in the status bar instead of showing messages through
    // it, so that long hints can take several lines; event() writes the text and FitHintLine sets
    // the height.
    LabelHint = new QLabel(StatusBar);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusBar->addWidget(LabelHint, 1);
    layout->addWidget(StatusBar);

    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    // Ten ticks a second once started. The timer is not started here; EnableDisplayTimer switches
    // it.
    TimerUpdate->setInterval(100);
    setMouseTracking(true);
    resize(566, 322);
}

// Builds the controls of track t and stores them at index t of the paired arrays. It is called
// once for 0 and once for 1, with the same steps, so that both panels are alike.
QWidget* TFormAudioPlayerPro::BuildTrackPanel(int t)
{
    // The ending "_0" or "_1" is more than a label: GetTrackOfSender reads the track from it, so a
    // control whose handler asks for the track has to bear it.
    const QString suffix = QStringLiteral("_%1").arg(t);
    auto named = [&](QObject* o, const char* name) { o->setObjectName(QString::fromLatin1(name) + suffix); };

    Panel[t] = new QFrame(this);
    named(Panel[t], "Panel");
    Panel[t]->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(Panel[t]);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);

    PaintBox[t] = new QFrame(Panel[t]);
    named(PaintBox[t], "PaintBox");
    PaintBox[t]->setAutoFillBackground(true);
    QPalette pal = PaintBox[t]->palette();
    pal.setColor(QPalette::Window, FromTColor(TrackBackColor));
    PaintBox[t]->setPalette(pal);
    PaintBox[t]->setMinimumHeight(DisplayLeastHeight);
    box->addWidget(PaintBox[t], 1);

    // The tool bar shows only the pictures, at its picture size; the captions stay the buttons'
    // texts and the hints.
    ToolBar[t] = new QToolBar(Panel[t]);
    named(ToolBar[t], "ToolBar");
    ToolBar[t]->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar[t]->setIconSize(QSize(24, 24));
    int separators = 0;
    auto separator = [&] {
        QAction* s = ToolBar[t]->addSeparator();
        // The first digit is the track, the second counts the separators from 0: the third
        // separator of track 1 is "TBS_12".
        s->setObjectName(QStringLiteral("TBS_%1%2").arg(t).arg(separators++));
        ToolBar[t]->widgetForAction(s)->setObjectName(s->objectName());
    };
    // Puts a button on the bar, stores it in slot[t] and returns it, so that the caller can go on
    // to change its text or make it checkable. Texts and hints come from the shared table entry.
    auto button = [&](std::array<QToolButton*, 2>& slot, const char* name, const char* action) {
        auto* b = new QToolButton(ToolBar[t]);
        b->setObjectName(QString::fromLatin1(name) + suffix);
        const TPlayerAction& info = ActionInfo(action);
        b->setText(Text(info.Caption));
        b->setToolTip(Text(info.Hint));
        b->setStatusTip(Text(info.Hint));
        // A button placed on the tool bar as a widget does not follow the bar by itself.
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setIconSize(ToolBar[t]->iconSize());
        // Carries a later change of the bar's picture size, as made in LoadImageLists, on to this
        // button.
        connect(ToolBar[t], &QToolBar::iconSizeChanged, b, &QToolButton::setIconSize);
        ToolBar[t]->addWidget(b);
        slot[t] = b;
        return b;
    };
    QToolButton* file = button(ToolButtonFile, "ToolButtonFile", "OpenAudioFile");
    file->setText(QStringLiteral("Datei"));
    file->setToolTip(QString::fromUtf8("Audio-Datei / Play-Liste öffnen / schließen"));
    file->setStatusTip(file->toolTip());
    // The button is split: its main part is clicked like the others, the arrow beside it opens the
    // menu set at the end of the tool-bar part.
    file->setPopupMode(QToolButton::MenuButtonPopup);
    separator();
    button(ToolButtonPlay, "ToolButtonPlay", "Play");
    // Checkable because the button shows a state: UpdateActionStates sets it down or up from
    // PauseDown.
    button(ToolButtonPause, "ToolButtonPause", "Pause")->setCheckable(true);
    button(ToolButtonStop, "ToolButtonStop", "Stop");
    separator();
    button(ToolButtonAudioStartPos, "ToolButtonAudioStartPos", "AudioStartPos")->setText(QStringLiteral("Start"));
    button(ToolButtonAudioStopPos, "ToolButtonAudioStopPos", "AudioStopPos")->setText(QStringLiteral("Ende"));
    button(ToolButtonAudioFullTrackLength, "ToolButtonAudioFullTrackLength", "AudioFullTrackLength")
        ->setText(QStringLiteral("Voll"));
    separator();
    button(ToolButtonAudioSyncPoint, "ToolButtonAudioSyncPoint", "AudioSyncPoint")->setText(QStringLiteral("Sync"));
    separator();
    button(ToolButtonID3Tags, "ToolButtonID3Tags", "ID3Tags")->setText(QStringLiteral("Tags"));
    button(ToolButtonSoundOnOff, "ToolButtonSoundOnOff", "SoundOnOff")->setText(QStringLiteral("Ton"));

    PopupMenu[t] = new QMenu(Panel[t]);
    named(PopupMenu[t], "PopupMenu");
    // Adds a menu item of its own for this track, apart from the shared action of the same table
    // entry, so that the two tracks' items can be enabled separately.
    auto item = [&](std::array<QAction*, 2>& slot, const char* name, const char* action) {
        const TPlayerAction& info = ActionInfo(action);
        auto* a = PopupMenu[t]->addAction(Text(info.Caption));
        a->setObjectName(QString::fromLatin1(name) + suffix);
        a->setStatusTip(Text(info.Hint));
        // The key is only shown here: the window's action carries it, for the track used last
        // (two items with one key would make it ambiguous).
        if (*info.Shortcut)
            a->setText(a->text() + u'\t' + QKeySequence(QString::fromLatin1(info.Shortcut)).toString(QKeySequence::NativeText));
        slot[t] = a;
    };
    item(PopupMenuOpenAudioFile, "PopupMenuOpenAudioFile", "OpenAudioFile");
    item(PopupMenuOpenAudioFileFromTimeline, "PopupMenuOpenAudioFileFromTimeline", "OpenAudioFileFromTimeline");
    item(PopupMenuSaveAudioFileToTimeline, "PopupMenuSaveAudioFileToTimeline", "SaveAudioFileToTimeline");
    item(PopupMenuCloseAudioFile, "PopupMenuCloseAudioFile", "CloseAudioFile");
    Separator[t] = PopupMenu[t]->addSeparator();
    named(Separator[t], "Separator");
    item(PopupMenuEditPlayList, "PopupMenuEditPlayList", "EditPlayList");
    item(PopupMenuLoadPlayList, "PopupMenuLoadPlayList", "LoadPlayList");
    file->setMenu(PopupMenu[t]);

    // Below the display: the tool bar at the panel's left edge, centred on the volume's up-down
    // control at the right end of the row; the mode check boxes below.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(4);
    controls->addWidget(ToolBar[t], 0, Qt::AlignVCenter);
    controls->addStretch(1);
    auto* checks = new QHBoxLayout;
    // Creates a check box, puts it into the row below the tool bar and stores it for this track.
    auto check = [&](std::array<QCheckBox*, 2>& slot, const char* name, const char* caption) {
        auto* c = new QCheckBox(Text(caption), Panel[t]);
        c->setObjectName(QString::fromLatin1(name) + suffix);
        checks->addWidget(c);
        slot[t] = c;
        return c;
    };
    check(CheckBoxQuickStart, "CheckBoxQuickStart", "&Quick-Start");
    QCheckBox* looping = check(CheckBoxUseLooping, "CheckBoxUseLooping", "&Looping");
    // toggled is also raised when code sets the box, unlike clicked. ShowLooping therefore raises
    // a flag, on which LoopingClicked returns.
    connect(looping, &QCheckBox::toggled, this, [this, t] { LoopingClicked(t); });
    check(CheckBoxNormalized, "CheckBoxNormalized", "&Normalisieren");
    check(CheckBoxScaled, "CheckBoxScaled", "S&kalieren");
    checks->addStretch(1);

    PanelLevel[t] = new QFrame(Panel[t]);
    named(PanelLevel[t], "PanelLevel");
    PanelLevel[t]->setFrameShape(QFrame::Panel);
    PanelLevel[t]->setFrameShadow(QFrame::Sunken);
    auto* levelBox = new QHBoxLayout(PanelLevel[t]);
    levelBox->setContentsMargins(1, 1, 1, 1);
    PaintBoxLevel[t] = new QFrame(PanelLevel[t]);
    named(PaintBoxLevel[t], "PaintBoxLevel");
    // The inner width of 120 pixels gives the left and the right channel 60 each in
    // BuildLevelMeter.
    PaintBoxLevel[t]->setFixedSize(120, 12);
    PaintBoxLevel[t]->setAutoFillBackground(true);
    QPalette black = PaintBoxLevel[t]->palette();
    black.setColor(QPalette::Window, Qt::black);
    PaintBoxLevel[t]->setPalette(black);
    PaintBoxLevel[t]->setToolTip(QStringLiteral("Pegel-Anzeige (linker und rechter Kanal)"));
    PaintBoxLevel[t]->setStatusTip(PaintBoxLevel[t]->toolTip());
    levelBox->addWidget(PaintBoxLevel[t]);
    controls->addWidget(PanelLevel[t], 0, Qt::AlignVCenter);

    TrackBarVolume[t] = new QSlider(Qt::Horizontal, Panel[t]);
    named(TrackBarVolume[t], "TrackBarVolume");
    // The slider counts in percent, the unit that SetVolumeSlider is given.
    TrackBarVolume[t]->setRange(0, 100);
    TrackBarVolume[t]->setPageStep(20);
    TrackBarVolume[t]->setTickInterval(10);
    TrackBarVolume[t]->setTickPosition(QSlider::TicksBelow);
    TrackBarVolume[t]->setFixedWidth(90);
    TrackBarVolume[t]->setToolTip(QString::fromUtf8("Lautstärke"));
    controls->addWidget(TrackBarVolume[t], 0, Qt::AlignVCenter);
    UpDownVolume[t] = new TUpDown(Panel[t]);
    named(UpDownVolume[t], "UpDownVolume");
    UpDownVolume[t]->setToolTip(QStringLiteral("Lautstärke halbieren/verdoppeln"));
    UpDownVolume[t]->setStatusTip(UpDownVolume[t]->toolTip());
    controls->addWidget(UpDownVolume[t], 0, Qt::AlignVCenter);
    box->addLayout(controls);
    box->addLayout(checks);

    // Hints go to the status bar.
    for (QWidget* w : Panel[t]->findChildren<QWidget*>())
        w->setMouseTracking(true);
    return Panel[t];
}

// Gives the program's main window, which can be null; callers test the result and then go without
// settings, show and neighbouring windows.
TCarvelin* TFormAudioPlayerPro::Main() const { return Carvelin; }

// ---- life ---------------------------------------------------------------------------------

void TFormAudioPlayerPro::FormCreate(QString& audioDeviceSetting)
{
    // The order counts: the list of sound cards is built before one is selected from it, and the
    // output is opened for the selected card. audioDeviceSetting is read as the wanted name and
    // may be overwritten with the chosen one.
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    Closing = false;
    BuildSoundCardList();
    SelectSoundCard(audioDeviceSetting);
    // A machine that lacks its device now keeps the stored name for the next start.
    if (SoundAvailable)
        audioDeviceSetting = SoundCard.Name;
    // In the order 0x00BBGGRR that FromTColor reads, this is red 0xDD, green 0xDD and blue 0xFF, a
    // light blue.
    TrackBackColor = 0xFFDDDD;
    // A failed start of the output is reported and does not end the creation; the window exists
    // all the same.
    if (!Tracks.InitOutput())
        MessageDlgEx(Tracks.InitFailureText(), mtError, mbOK);
}

void TFormAudioPlayerPro::LayoutDisplays()
{
    // Both tracks are laid out from the first display, which relies on the two panels being built
    // alike. The measures must be set before the bitmaps and the level meter are made, as the
    // meter is scaled by WaveAreaHeight.
    LabelHeight = QFontMetrics(PaintBox[0]->font()).height();
    const int oldWidth = DisplayWidth;
    DisplayWidth = std::max(1, PaintBox[0]->width());
    BottomRows = TrackBottomRows(PaintBox[0]->font(), DisplayWidth);
    // What the text rows at the bottom leave over. A display 100 pixels high with 2 rows of 15
    // leaves 100 - 30 = 70 for the curves.
    WaveAreaHeight = PaintBox[0]->height() - BottomRows * LabelHeight;
    Tracks.SetDisplayWidth(DisplayWidth);
    for (int t = 0; t < 2; ++t) {
        // One level per pixel column, indexed from 0 to DisplayWidth - 1.
        LevelsLeft[t].Resize(0, DisplayWidth - 1, false);
        LevelsRight[t].Resize(0, DisplayWidth - 1, false);
        // Tracks opened while the window was hidden were laid out for its width then.
        if (DisplayWidth != oldWidth && IsTrackLoaded(t))
            ColumnsChanged(t);
    }
    // Replaces both images of each track with empty ones of the present size; what was drawn
    // before has to be drawn anew.
    CreateTrackBitmaps();
    BuildLevelMeter();
}

void TFormAudioPlayerPro::CreateTrackBitmaps()
{
    for (int t = 0; t < 2; ++t) {
        // An image of width or height 0 would be null and could not be painted on, so a display
        // that has no size yet gets at least one pixel.
        const QSize size = PaintBox[t]->size().expandedTo(QSize(1, 1));
        delete Channels[t].WaveFormBitmap;
        delete Channels[t].WaveFormWorkBitmap;
        Channels[t].WaveFormBitmap = new QImage(size, QImage::Format_RGB32);
        Channels[t].WaveFormWorkBitmap = new QImage(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        Channels[t].WaveFormBitmap->fill(FromTColor(TrackBackColor));
        Channels[t].WaveFormWorkBitmap->fill(FromTColor(TrackBackColor));
    }
}

void TFormAudioPlayerPro::BuildLevelMeter()
{
    // Draws the two halves of the level meter as ready-made images, with the colours running
    // outwards from the middle: the left half has its low colours at its right edge, the right
    // half at its left edge.
    LevelColors = MakeLevelColors(WaveAreaHeight);
    const int n = int(LevelColors.size());
    const int M = std::max(1, int(std::lround(PaintBoxLevel[0]->contentsRect().width() * 0.5)));
    LevelMeterHalfWidth = M;
    const int h = std::max(1, PaintBoxLevel[0]->contentsRect().height());
    LevelBitmapLeft = std::make_unique<QImage>(M, h, QImage::Format_RGB32);
    LevelBitmapRight = std::make_unique<QImage>(M, h, QImage::Format_RGB32);
    // Spreads half of WaveAreaHeight over the M columns of a half. With a height of 90 and M = 60,
    // k is 45 / 60 = 0.75: column 0 of the left image takes colour 45, column 59 colour 0. The
    // index is held at n - 1 where the table is shorter.
    const double k = (WaveAreaHeight * 0.5) / M;
    QPainter left(LevelBitmapLeft.get());
    QPainter right(LevelBitmapRight.get());
    for (int x = 0; x < M; ++x) {
        left.setPen(QColor(LevelColors[std::min(int((M - x) * k), n - 1)]));
        left.drawLine(x, 0, x, h - 1);
        // Column 0 of the right half stays black and so parts the two channels.
        right.setPen(x == 0 ? QColor(Qt::black) : QColor(LevelColors[std::min(int(x * k), n - 1)]));
        right.drawLine(x, 0, x, h - 1);
    }
}

void TFormAudioPlayerPro::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window sends a spontaneous event; FormShow would otherwise reset the
    // channels or move the window then.
    if (!event->spontaneous())
        FormShow();
}

void TFormAudioPlayerPro::setVisible(bool visible)
{
    // The window takes the size its controls need in the font, no larger: on a small screen it
    // then fits beside the remote control. Where it finds no room beside it, and below it at the
    // chosen font leaves the run's graph no room, it takes the largest smaller font at which it
    // does (the remote control does the same beside it).
    if (visible && !isVisible()) {
        // Starts from the chosen font at each showing, so a smaller size taken at an earlier one
        // does not stick when there is room again.
        ApplyFontSize(this);
        if (layout()) {
            FitToFont();
            const int chosen = font().pointSize();
            // The fit is tested before each step down. With a chosen size of 12 that fits at 10,
            // the loop sets 11, finds it too large, sets 10 and stops there. When the chosen size
            // fits, the body does not run.
            for (int size = chosen - 1; size >= LeastFittedFontSize && !FitsBelowRemoteControl(); --size) {
                QFont smaller = font();
                smaller.setPointSize(size);
                setFont(smaller);
                FitToFont();
            }
            // If not even the least size fits, shrinking has gained nothing, so the chosen size
            // comes back.
            if (!FitsBelowRemoteControl() && font().pointSize() != chosen) {
                QFont own = font();
                own.setPointSize(chosen);
                setFont(own);
                FitToFont();
            }
        }
    }
    // Comes after the fitting, because it leads to showEvent and FormShow, where the window is
    // placed by its final size.
    QWidget::setVisible(visible);
}

void TFormAudioPlayerPro::FitToFont()
{
    // A hidden window gets no resize or layout events: its layouts measure and place the
    // controls only when told to. Every layout forgets the sizes it measured in the old font, the
    // status bar takes the hint line's height (at its layout request), and the window's and the
    // status bar's layouts place what they hold, so that the window takes the size its controls
    // need now and the hint line is measured at its width.
    const auto relayout = [this] {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(StatusBar, &request);
        for (QLayout* l : findChildren<QLayout*>())
            l->invalidate();
        for (QLayout* l : {layout(), StatusBar->layout()})
            if (l) {
                l->invalidate();
                l->activate();
            }
    };
    // Measures, resizes and lays out again. The second relayout gives the controls their places at
    // the new size, since the hidden window would not do so by itself.
    const auto fit = [&] {
        relayout();
        resize(layout()->totalSizeHint().expandedTo(layout()->totalMinimumSize()));
        relayout();
    };
    // The hint line's height follows the width the other controls give the window.
    fit();
    FitHintLine();
    fit();
}

// Tells whether the window at its present size fits into the space below the remote control. It
// answers true where there is nothing to keep clear of: no main window, no visible remote control,
// or no limit given by AudioPlayerRoomBelowRemoteControl.
bool TFormAudioPlayerPro::FitsBelowRemoteControl() const
{
    TCarvelin* main = Main();
    const TFormRemoteControl* remote = main ? main->FormRemoteControl.get() : nullptr;
    if (!remote || !remote->isVisible())
        return true;
    // This window's frame as the window manager will give it (it is not on the screen yet).
    const QSize frame = WindowFrame(this).size() - size();
    TAudioPlayerRoomInput in;
    in.WorkArea = main->GetWorkArea();
    in.RemoteControl = WindowFrame(remote).size();
    in.RemoteControlLeastHeight = remote->LeastFrameHeight();
    in.PlayerWidth = width() + frame.width();
    // The graph's least height counts only when the settings show the graph; otherwise the input
    // keeps its default.
    if (TFormTimelineGraph* graph = main->FormTimelineGraph.get(); graph && main->DefaultValues.ShowTimelineGraph) {
        // A status bar never shown lays out its panels only when asked: it measures them now.
        if (!graph->isVisible()) {
            graph->ensurePolished();
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(graph->StatusBar, &request);
        }
        in.GraphLeastHeight = graph->LeastFrameHeight();
    }
    const std::optional<int> room = AudioPlayerRoomBelowRemoteControl(in);
    // Compares the whole frame: contents of 300 pixels with 30 of title and borders need a room of
    // 330.
    return !room || height() + frame.height() <= *room;
}

// Sets the hint line to the height of the longest hint at the present width, so that the window
// does not change its size while the pointer moves from one control to the next. The width must be
// settled first, which is why FitToFont fits the window before and after it.
void TFormAudioPlayerPro::FitHintLine()
{
    if (!LabelHint)
        return;
    QStringList hints;
    // Finds the menu items too, as they are children further down. The hints are taken from the
    // objects themselves, so a control with a new hint is counted without a change here.
    for (const QAction* a : findChildren<QAction*>())
        hints << a->statusTip();
    for (const QWidget* w : findChildren<QWidget*>())
        hints << w->statusTip();
    const QFontMetrics metrics(LabelHint->font());
    const int width = std::max(1, LabelHint->contentsRect().width());
    int height = metrics.height();
    // The huge rectangle height leaves the wrapped text unbounded downwards; its width alone
    // forces the line breaks. Empty hints are skipped, and one line is the least.
    for (const QString& hint : hints)
        if (!hint.isEmpty())
            height = std::max(height, metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, hint).height());
    const QMargins margins = LabelHint->contentsMargins();
    LabelHint->setFixedHeight(height + margins.top() + margins.bottom());
}

bool TFormAudioPlayerPro::event(QEvent* event)
{
    // The hints of the controls under the pointer stand in the hint line.
    if (event->type() == QEvent::StatusTip) {
        // A control that is left sends an empty tip, which clears the line. Returning true ends
        // the event here, so it does not travel on to a parent.
        LabelHint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TFormAudioPlayerPro::FormShow()
{
    // The font size was applied when the window was made visible (setVisible), where it may
    // have taken a smaller one to leave the run's windows room.
    FitDisplaysToFont();
    // Open streams mean that the tracks are in use already. The reset below would drop their
    // state, so the method returns before it and at most adds the displays.
    if (Channels[0].Stream || Channels[1].Stream) {
        // Tracks opened while the window was never shown (a run with the player closed) still
        // need their displays.
        if (!Channels[0].WaveFormWorkBitmap) {
            LayoutDisplays();
            for (int t = 0; t < 2; ++t)
                RepaintTrack(t);
        }
        return;
    }
    raise();
    TCarvelin* main = Main();
    // The window moves first; the remote control can then clear its controls of the place the
    // player has taken.
    MoveWindowFrame(this, Placement());
    if (main && main->FormRemoteControl)
        main->FormRemoteControl->KeepControlsFree();
    BassVersionText = QStringLiteral("Audio-Version: ") + Library->VersionText();

    const TDefaultValues* settings = main ? &main->DefaultValues : nullptr;
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channels[t];
        // Starts from a clean channel and then lays the settings over it. In a setting of 2, Bit()
        // finds track 0 off and track 1 on.
        c.Reset();
        if (settings) {
            c.QuickStart = settings->AudioQuickStart & Bit(t);
            c.Looping = settings->AudioPlayerLooping & Bit(t);
            c.Normalize = settings->AudioWaveFormsNormalized & Bit(t);
            c.Scaled = settings->AudioWaveFormsScaled & Bit(t);
        }
        // Quick start and looping exclude each other on a track; when the settings hold both,
        // looping wins.
        if (c.QuickStart && c.Looping)
            c.QuickStart = false;
        CheckBoxQuickStart[t]->setChecked(c.QuickStart);
        // Goes through ShowLooping and not setChecked, so that the stored value is not handled as
        // a click of the user.
        ShowLooping(t, c.Looping);
        CheckBoxNormalized[t]->setChecked(c.Normalize);
        CheckBoxScaled[t]->setChecked(c.Scaled);
    }
    if (settings)
        CheckBoxDrawAudioWaveForms->setChecked(settings->AudioDrawWaveForms);

    // The displays must exist before the tracks are opened further down, as these are laid out for
    // the display's width.
    LayoutDisplays();
    for (int t = 0; t < 2; ++t) {
        SetVolumeSlider(t, 0);
        ShowSoundImage(t); // the reset turned the sound on
    }
    LeftButtonDown = RightButtonDown = false;
    UpdateActionStates(2);
    if (main)
        main->UpdateActionStates(true);

    if (main && main->Session) {
        TShowTables& tables = main->Session->ShowTables;
        Tracks.Tables = &tables;
        const bool timelineEmpty = !tables.TableTimelineHidden.Active() || tables.TableTimelineHidden.RecordCount() == 0;
        // Tracks are opened from the timeline only when it has steps and no remote control is
        // open.
        if (!timelineEmpty && !main->RemoteControlOpen) {
            const int n = tables.GetCurrentProgNo(true);
            // The showing opens the tracks anew: a copy they cannot play is told again.
            Tracks.TellUnplayableCopiesAgain();
            for (int t = 0; t < 2; ++t)
                Tracks.OpenTrackAtStep(n, t);
        }
    }
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channels[t];
        // Copied after the tracks were opened, so the saved values are those of this showing and
        // not those of the reset channel.
        c.SavedStartPos = c.StartPos;
        c.SavedStopPos = c.StopPos;
        c.SavedSyncPoints = c.SyncPoints;
    }
    // A sync point stored at the step shows as the track's marker, which the right button on the
    // sync-point button removes again.
    TFormTimelineGraph* graph = main ? main->FormTimelineGraph.get() : nullptr;
    // The stored value is a fraction of a day, and 86400 turns it into seconds: 0.000125 becomes
    // 10.8 seconds. 0 means that no sync point is stored, so SyncTime is left alone.
    if (main && main->Session && graph && graph->isVisible() && !main->RemoteControlOpen) {
        TShowTables& tables = main->Session->ShowTables;
        const int n = tables.GetCurrentProgNo(true);
        for (int t = 0; t < 2; ++t)
            if (const double sync = tables.GetAudioSyncPoint(n, t); sync != 0)
                Channels[t].SyncTime = sync * 86400.0;
    }
    Closing = false;
    // F11 and F12 belong to the player while it is shown.
    if (main) {
        // An empty key sequence takes the shortcuts from the main window's actions. FormClose
        // gives them back; a key changed in one place must be changed in the other.
        main->Action(TActionId::SlideGotoCorrProgStep)->setShortcut(QKeySequence());
        main->Action(TActionId::TimelineGotoCorrSlide)->setShortcut(QKeySequence());
        main->Action(TActionId::MenuWindowsXPStyle)->setShortcut(QKeySequence());
    }
    // Shown beside a window that keeps the keyboard (the remote control), it leaves it there.
    if (isVisible() && !isActiveWindow() && !testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
    // Needed a second time, since the tracks opened above have changed what can be played, stopped
    // or closed.
    UpdateActionStates(2);
    // The graph's switch shows the player's state.
    if (graph) {
        graph->AudioPlayerShown = true;
        graph->UpdateActionStates();
    }
    QCoreApplication::processEvents();
}

// Collects the frames of the windows that matter and leaves the choice to AudioPlayerPlacement. A
// window that is missing or hidden is passed as an empty value, so it takes no part.
QPoint TFormAudioPlayerPro::Placement() const
{
    TAudioPlayerPlacementInput in;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        in.Monitor0 = screen->geometry();
    in.Frame = WindowFrame(this).size();
    // bottom() is the last row inside the screen, so the first row below it is one more: 1079 + 1
    // = 1080 on a screen 1080 high. This holds until a real grid position replaces it.
    in.TimelineGridTop = in.Monitor0.bottom() + 1;
    const auto frame = [](const QWidget* w) { return w && w->isVisible() ? std::optional(WindowFrame(w)) : std::nullopt; };
    if (const TCarvelin* main = Main()) {
        in.WorkArea = main->GetWorkArea();
        in.RemoteControl = frame(main->FormRemoteControl.get());
        in.TimelineGraph = frame(main->FormTimelineGraph.get());
        if (const TFormTimelineGraph* graph = main->FormTimelineGraph.get(); in.TimelineGraph && graph->ToolBar->isVisible())
            in.GraphToolBar = QRect(graph->ToolBar->mapToGlobal(QPoint(0, 0)), graph->ToolBar->size());
        if (const TFormAudioRecorder* recorder = main->AudioRecorderWindow.get(); recorder && recorder->Recorder.OpenedAlone)
            in.RecorderOpenedAlone = frame(recorder);
        if (const TFormScreenSimulation* simulation = main->FormScreenSimulation.get();
            simulation && simulation->Simulation.WindowFormat == 1)
            in.ScreenSimulationFormat1 = frame(simulation);
        if (main->DBGridTimeline)
            in.TimelineGridTop = main->DBGridTimeline->mapToGlobal(QPoint(0, 0)).y();
    }
    return AudioPlayerPlacement(in);
}

bool TFormAudioPlayerPro::FormCloseQuery()
{
    // Lets CloseForShowWindows through, although the remote control or a simulation would refuse
    // the user's own closing.
    if (closingForShowWindows_)
        return true;
    TCarvelin* main = Main();
    // GraphRun is used without a test here and in UpdateActionStates, so it must be set before
    // either runs.
    return !(main && main->RemoteControlOpen) && !GraphRun->RunState().SimulationMode;
}

void TFormAudioPlayerPro::CloseForShowWindows()
{
    // close() delivers closeEvent before it returns, so the flag covers just this one call and is
    // down again for the next.
    closingForShowWindows_ = true;
    close();
    closingForShowWindows_ = false;
}

void TFormAudioPlayerPro::closeEvent(QCloseEvent* event)
{
    // The refusal comes before FormClose, so a window that stays open keeps its tracks and
    // displays.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TFormAudioPlayerPro::FormClose()
{
    // A hidden window has nothing to write back or restore, and its check boxes must not overwrite
    // the settings.
    if (!isVisible())
        return;
    Closing = true;
    // Timer and scans stop before the streams and bitmaps below are freed, so that neither goes on
    // working while they disappear.
    TimerUpdate->stop();
    Scans.StopAll();
    TCarvelin* main = Main();
    const bool timelineEmpty = !Tracks.Tables || !Tracks.Tables->TableTimelineHidden.Active() ||
                               Tracks.Tables->TableTimelineHidden.RecordCount() == 0;
    bool written = false;
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channels[t];
        // Positions go back to the timeline only when they were changed, the timeline has steps
        // and a writer is set. It has to happen before Reset() clears the channel. written then
        // tells the graph further down that its audio bands are out of date.
        if (c.PositionsChanged && !timelineEmpty && WritePositionsBack) {
            WritePositionsBack(t);
            written = true;
        }
        c.PositionsChanged = false;
        Tracks.ChannelStop(t);
        if (c.Stream) {
            // A handle of 0 means that nothing is set. Syncs and filter are removed while the
            // stream they belong to still exists.
            for (TAudioHandle sync : {c.EndSync, c.SlideSync, c.ShuffleSync})
                if (sync)
                    Library->RemoveSync(c.Stream, sync);
            if (c.NormalizeDsp)
                Library->RemoveFilter(c.Stream, c.NormalizeDsp);
            Tracks.StreamFree(t);
        }
        c.Reset();
        LevelsLeft[t].Clear();
        LevelsRight[t].Clear();
        delete c.WaveFormBitmap;
        delete c.WaveFormWorkBitmap;
        // Set to null so that FormShow and the destructor can tell that the bitmaps are gone and
        // do not delete them twice.
        c.WaveFormBitmap = c.WaveFormWorkBitmap = nullptr;
    }
    LevelColors.clear();
    LevelBitmapLeft.reset();
    LevelBitmapRight.reset();

    if (main) {
        TDefaultValues& s = main->DefaultValues;
        // The counterpart of Bit(): track 0 adds 1 and track 1 adds 2, so both boxes checked give
        // 3.
        auto mask = [](const std::array<QCheckBox*, 2>& boxes) {
            return (boxes[0]->isChecked() ? 1 : 0) + (boxes[1]->isChecked() ? 2 : 0);
        };
        s.AudioQuickStart = mask(CheckBoxQuickStart);
        s.AudioPlayerLooping = mask(CheckBoxUseLooping);
        s.AudioWaveFormsNormalized = mask(CheckBoxNormalized);
        s.AudioWaveFormsScaled = mask(CheckBoxScaled);
        s.AudioDrawWaveForms = CheckBoxDrawAudioWaveForms->isChecked();
        // Gives the main window back the keys that FormShow took away.
        main->Action(TActionId::SlideGotoCorrProgStep)->setShortcut(QKeySequence(Qt::Key_F11));
        main->Action(TActionId::TimelineGotoCorrSlide)->setShortcut(QKeySequence(Qt::Key_F11));
        main->Action(TActionId::MenuWindowsXPStyle)->setShortcut(QKeySequence(Qt::Key_F12));
    }
    if (TFormTimelineGraph* graph = main ? main->FormTimelineGraph.get() : nullptr) {
        // Must be set before the graph updates its states below, as its switch shows whether the
        // player is there.
        graph->AudioPlayerShown = false;
        // (A graph that is closing itself closes the player first: nothing to rebuild then.)
        if (graph->isVisible() && graph->Graph.Shown) {
            // Positions written back change the audio bands: the graph is built anew. A graph
            // being switched into simulation keeps its mode and is rebuilt in place.
            if (written && graph->SimulationMode) {
                graph->RebuildIfVisible();
            } else if (written) {
                graph->close();
                graph->show();
            }
            graph->UpdateActionStates();
        }
    }
    // Has to follow the freeing of the tracks, because the list window refuses to close while one
    // plays or is paused. The player is still visible here, so the list's own closing code can
    // update it.
    if (PlayListWindow && PlayListWindow->isVisible())
        PlayListWindow->close();
    if (main)
        main->CloseBalloonTips(false);
    Closing = false;
}

void TFormAudioPlayerPro::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimising and restoring come as a change of state, and the play-list window has to follow.
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
    if (event->type() == QEvent::FontChange) {
        // The displays get their new least size before the hints are measured.
        FitDisplaysToFont();
        FitHintLine();
    }
}

void TFormAudioPlayerPro::FitDisplaysToFont()
{
    // Each display takes its texts whole in the font, each on a row of its own (the bottom line
    // on two rows where the display is narrow); the window grows with them.
    if (!PaintBox[0])
        return;
    const QFont font = PaintBox[0]->font();
    // The larger of the two wins: texts that need 48 pixels still get 60, texts that need 75 get
    // 75. Both displays take the same size.
    const int height = std::max(DisplayLeastHeight, TrackDisplayLeastHeight(font));
    for (int t = 0; t < 2; ++t)
        PaintBox[t]->setMinimumSize(TrackDisplayLeastWidth(font), height);
    LabelHeight = QFontMetrics(font).height();
}

void TFormAudioPlayerPro::FormResize()
{
    if (!PlayListWindow || !PlayListWindow->isVisible())
        return;
    const Qt::WindowStates list = PlayListWindow->windowState();
    // The bit is added or taken out and the others are kept, so a maximised list window is
    // maximised again after it was minimised.
    if (isMinimized())
        PlayListWindow->setWindowState(list | Qt::WindowMinimized);
    else
        PlayListWindow->setWindowState(list & ~Qt::WindowMinimized);
}

void TFormAudioPlayerPro::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The main window's actions follow the hidden player (its own action, "RestoreTopMostForms").
    if (TCarvelin* main = Main(); main && !event->spontaneous())
        main->UpdateActionStates(true);
}

void TFormAudioPlayerPro::mouseMoveEvent(QMouseEvent* event)
{
    // Takes the keyboard focus from a child control when the pointer moves over the window, so
    // that keys go to the window's own handling.
    setFocus();
    QWidget::mouseMoveEvent(event);
}

void TFormAudioPlayerPro::HelpExecute()
{
    if (TCarvelin* main = Main())
        main->ShowHelp(1, 50);
}

void TFormAudioPlayerPro::LoopingClicked(int t)
{
    // A value the engine shows is no click.
    if (loopingSilent_)
        return;
    // Passes the box as the sender, from whose name the track can be read.
    CheckBoxUseLoopingClick(CheckBoxUseLooping[t]);
}

// ---- states -------------------------------------------------------------------------------

std::int8_t TFormAudioPlayerPro::GetTrackOfSender(const QObject* sender) const
{
    // "ToolButtonPlay_1" gives 1. A null sender, or a name without either ending such as that of a
    // shared action, gives CurrentTrack. A new control must not contain "_0" or "_1" in its name
    // for another purpose.
    const QString name = sender ? sender->objectName() : QString();
    if (name.contains(QStringLiteral("_0")))
        return 0;
    if (name.contains(QStringLiteral("_1")))
        return 1;
    return std::int8_t(CurrentTrack);
}

bool TFormAudioPlayerPro::HoldsWaitingRecording(int t) const
{
    const TCarvelin* main = Main();
    const TFormAudioRecorder* recorder = main ? main->AudioRecorderWindow.get() : nullptr;
    if (!recorder || (t != 0 && t != 1))
        return false;
    const TAudioRecorder& r = recorder->Recorder;
    // True when the visible recorder, in program mode and stopped, is set to this track and the
    // track's file is its recording. The paths are compared as files, so two spellings of one path
    // can match.
    return recorder->isVisible() && r.ControlMode == rcmProgram && r.RecorderState == rsStopped &&
           r.RecordChannel == t && QFileInfo(Channels[t].AliasFileName) == QFileInfo(r.RecordingFileName);
}

void TFormAudioPlayerPro::UpdateActionStates(int track)
{
    // The states of a hidden window are not kept up; FormShow calls this method again at the
    // showing.
    if (!isVisible())
        return;
    // The snapshot covers both tracks even when just one is updated, since what one track may do
    // can depend on the other. The parameter limits only which track's controls are set: 0, 1, or
    // 2 for both.
    TAudioPlayerSnapshot s;
    s.VersionText = BassVersionText;
    TCarvelin* main = Main();
    if (main && main->Session) {
        TShowTables& tables = main->Session->ShowTables;
        s.TimelineEmpty = !tables.TableTimelineHidden.Active() || tables.TableTimelineHidden.RecordCount() == 0;
        if (!s.TimelineEmpty) {
            // The current step is asked for only when the timeline has steps; otherwise
            // StepWithoutFile keeps its default.
            const int n = tables.GetCurrentProgNo(true);
            for (int t = 0; t < 2; ++t)
                s.StepWithoutFile[t] = tables.GetAudioAliasName(n, t).isEmpty();
        }
        s.TimelineCheckWarningCount = main->Session->TimelineCheck.TimelineCheckWarningCount;
        s.RemoteControlShown = main->RemoteControlOpen;
        s.RemoteControlRunning = main->RemoteControlState.ShowState == stRunning;
    }
    const TGraphRunState graph = GraphRun->RunState();
    s.GraphShown = ShownGraph() != nullptr || graph.Shown;
    s.GraphSimulationMode = graph.SimulationMode;
    s.GraphRunStarted = graph.RunStarted;
    s.GraphRunEnding = graph.RunEnding;
    for (int t = 0; t < 2; ++t)
        s.RecordingWaits[t] = HoldsWaitingRecording(t);
    s.PlayListInUse = PlayListShown();
    // The test for use comes first and guards the pointer, which is null until CreateAudioPlayer
    // has made the list window.
    s.PlayListHasCheckedEntry = s.PlayListInUse && PlayListWindow->FirstCheckedEntry() >= 0;
    for (int t = 0; t < 2; ++t) {
        s.Loaded[t] = IsTrackLoaded(t);
        s.Playing[t] = IsTrackPlaying(t);
        s.Paused[t] = IsTrackPaused(t);
        s.QuickStartChecked[t] = CheckBoxQuickStart[t]->isChecked();
        s.LoopingChecked[t] = CheckBoxUseLooping[t]->isChecked();
        s.NormalizeChecked[t] = CheckBoxNormalized[t]->isChecked();
        s.Shuffling[t] = Channels[t].ShuffleSync != 0;
        s.ShuffleCount[t] = Channels[t].ShuffleCount;
        s.FileName[t] = Channels[t].FileName;
    }
    const TAudioPlayerStates d = DecideAudioPlayerStates(s);
    for (int t = 0; t < 2; ++t) {
        if (track != 2 && track != t)
            continue;
        const TAudioTrackControlStates& c = d.Track[t];
        // The decision may also take a mark away, not just disable the box, so that no unavailable
        // quick start stays checked.
        if (c.UncheckQuickStart)
            CheckBoxQuickStart[t]->setChecked(false);
        CheckBoxQuickStart[t]->setEnabled(c.QuickStart);
        ToolButtonFile[t]->setEnabled(c.File);
        ToolButtonPlay[t]->setEnabled(c.Play);
        ToolButtonPause[t]->setEnabled(c.Pause);
        // Shows the pause state as decided, whatever a click did to the checkable button in the
        // meantime.
        ToolButtonPause[t]->setChecked(c.PauseDown);
        ToolButtonStop[t]->setEnabled(c.Stop);
        for (QToolButton* b : {ToolButtonAudioStartPos[t], ToolButtonAudioStopPos[t], ToolButtonAudioFullTrackLength[t]})
            b->setEnabled(c.Positions);
        ToolButtonAudioSyncPoint[t]->setEnabled(c.SyncPoint);
        CheckBoxUseLooping[t]->setEnabled(c.Looping);
        for (QWidget* w : std::initializer_list<QWidget*>{ToolButtonID3Tags[t], UpDownVolume[t], ToolButtonSoundOnOff[t],
                                                          PanelLevel[t], TrackBarVolume[t]})
            w->setEnabled(c.Loaded);
        CheckBoxNormalized[t]->setEnabled(c.Normalize);
        CheckBoxScaled[t]->setEnabled(c.Scale);
        PopupMenuOpenAudioFile[t]->setEnabled(c.MenuOpenAudioFile);
        PopupMenuOpenAudioFileFromTimeline[t]->setEnabled(c.MenuOpenFromTimeline);
        PopupMenuSaveAudioFileToTimeline[t]->setEnabled(c.MenuSaveToTimeline);
        PopupMenuCloseAudioFile[t]->setEnabled(c.MenuCloseAudioFile);
        PopupMenuEditPlayList[t]->setEnabled(c.MenuEditPlayList);
        PopupMenuLoadPlayList[t]->setEnabled(c.MenuLoadPlayList);
        PaintBox[t]->setToolTip(c.PaintBoxHint);
    }
    ButtonClose->setEnabled(d.CloseButton);
    ButtonClose->setDefault(true);
    setWindowTitle(d.Caption);
    // Comes after the loop, because the list window reads whether the load items and play buttons
    // are enabled, which were set just above.
    if (s.PlayListInUse)
        PlayListWindow->UpdateControls();
    StatusBar->update();
}

bool TFormAudioPlayerPro::PlayListShown() const { return PlayListWindow && PlayListWindow->InUse(); }

QString TFormAudioPlayerPro::PlayListPath(int index)
{
    // Gives an empty path for a missing list window and for an index outside the list, such as the
    // -1 that stands for "no entry".
    if (!PlayListWindow || index < 0 || index >= PlayListWindow->PlayListFiles().size())
        return QString();
    return PlayListWindow->PlayListFiles()[index];
}

// ---- TAudioPlayerView ---------------------------------------------------------------------

bool TFormAudioPlayerPro::NormalizeChecked(int track) { return CheckBoxNormalized[track & 1]->isChecked(); }
// The mask keeps the index inside the two-element arrays whatever number comes in: 2 leads to
// track 0 and 3 to track 1. The same holds for the other methods of this group.
bool TFormAudioPlayerPro::ScaledChecked(int track) { return CheckBoxScaled[track & 1]->isChecked(); }
bool TFormAudioPlayerPro::QuickStartChecked(int track) { return CheckBoxQuickStart[track & 1]->isChecked(); }
bool TFormAudioPlayerPro::LoopingChecked(int track) { return CheckBoxUseLooping[track & 1]->isChecked(); }
bool TFormAudioPlayerPro::DrawWaveFormsChecked() { return CheckBoxDrawAudioWaveForms->isChecked(); }

void TFormAudioPlayerPro::ShowLooping(int track, bool on)
{
    // setChecked raises toggled before it returns, so LoopingClicked has run and seen the flag by
    // the time it is taken back.
    loopingSilent_ = true;
    CheckBoxUseLooping[track & 1]->setChecked(on);
    loopingSilent_ = false;
}

void TFormAudioPlayerPro::SetVolumeSlider(int track, int percent)
{
    // The slider follows the stream here: its change must not set the stream (or end a slide).
    volumeFollowing_ = true;
    TrackBarVolume[track & 1]->setValue(percent);
    volumeFollowing_ = false;
}

// Asks for a repaint and returns; several requests before the next paint are merged into one.
void TFormAudioPlayerPro::RepaintTrack(int track) { PaintBox[track & 1]->update(); }

void TFormAudioPlayerPro::EnableDisplayTimer(bool on)
{
    if (on)
        TimerUpdate->start();
    else
        TimerUpdate->stop();
}

// Handlers of waiting events, clicks of the user among them, run inside this call. A caller must
// expect the state of window and tracks to have changed when it returns.
void TFormAudioPlayerPro::ProcessMessages() { QCoreApplication::processEvents(); }

bool TFormAudioPlayerPro::IsProgramModeRunning()
{
    TCarvelin* main = Main();
    // Without a main window there is no program mode, so the answer is false.
    return main && main->IsProgramModeRunning();
}

// ---- creation -----------------------------------------------------------------------------

TFormAudioPlayerPro* CreateAudioPlayer(TCarvelin& window, std::unique_ptr<TAudioBackend> backend)
{
    // The main window owns the player. If one exists already, the new one is built first and the
    // assignment then destroys the old.
    window.AudioPlayerWindow = std::make_unique<TFormAudioPlayerPro>(nullptr, std::move(backend));
    TFormAudioPlayerPro* player = window.AudioPlayerWindow.get();
    // Set explicitly, because the constructor leaves the pointer alone while an older player still
    // holds it, and that player's destructor then sets it to null.
    FormAudioPlayerPro = player;
    player->Tracks.Tables = &window.Session->ShowTables;
    player->Tracks.AudioRecorderDir = window.AudioRecorderDir;
    // The tables and the recorder folder are in place before this call, which selects the sound
    // card and opens the output. A card that is found is written back into the setting.
    player->FormCreate(window.DefaultValues.AudioDevice);
    // Made after the player is set up, and owned by it. The list window keeps references to the
    // player and the main window.
    player->PlayListWindow = std::make_unique<TFormAudioPlayList>(*player, window);
    ConnectAudioRunEngine(window, *player);
    // Keys the player does not take go to the timeline graph (which does nothing while hidden).
    player->GraphKeyDown = [&window](QKeyEvent* event) {
        if (window.FormTimelineGraph)
            window.FormTimelineGraph->FormKeyDown(event->key(), event->modifiers());
    };
    // The player measures the show's audio files and writes their waveform files.
    TAudioFileInfo* waveForms = window.Session->Documents.AudioFileInfo;
    // Keeps the writer found in the show behind the player's own object. The destructor puts that
    // writer back, so the show is not left with a pointer to a destroyed object.
    player->AudioFileInfo = MakePlayerFileInfo(*player, waveForms);
    window.Session->Documents.AudioFileInfo = player->AudioFileInfo.get();
    // Shown non-modally, under the hourglass after the pending messages ran.
    auto show = [player] {
        // Waiting events are handled before the hourglass appears, so that it covers just the
        // showing.
        QCoreApplication::processEvents();
        SetBusyCursor(true);
        player->show();
        player->raise();
        // Each switch to the busy cursor needs its counterpart; a return added between the two
        // would leave the hourglass on.
        SetBusyCursor(false);
    };
    window.ConnectAction(TActionId::AudioPlayer, player, show);
    window.ConnectAction(TActionId::TimelinePlayAudio, player, show);
    // The actions have just been connected, so the main window decides their states anew.
    window.UpdateActionStates(true);
    return player;
}
