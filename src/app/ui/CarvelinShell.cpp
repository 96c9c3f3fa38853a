// The application shell of the main window: building the window, the start-up work of its
// construction, the first show, the start-up timer, the status bar and the exit.

#include "app/BitmapFolder.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/SettingsStore.h"
#include "app/ShellLayout.h"
#include "app/ui/BlockedClose.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/FormSplashScreen.h"
#include "app/ui/HintTiming.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/PortAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "editing/MagazineChangeClips.h"
#include "files/FilesAside.h"
#include "files/ShowSession.h"
#include "files/UntitledLeftovers.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/CodeTables.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/ProjectorActions.h"
#include "projector/ui/ShowWindowKeys.h"
#include "reports/ui/ReportActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <cstdio>
#include <utility>

namespace {

void SplashStatus(const char* text)
{
    if (FormSplashScreen)
        FormSplashScreen->SetStatusText(QString::fromUtf8(text));
}

// Design geometry of the client area (96 ppi, 1920 x 1200), scaled to the screen at start.
constexpr int DesignGap = 3;
constexpr int DesignGridLeft = 6;
constexpr int DesignGridTop = 44;
constexpr int DesignTopBoxHeight = 440;

} // namespace

// ---- building the window ----

void TCarvelin::BuildShellWindow()
{
    BuildMainMenu();
    BuildToolBars();
    StartupTimer = new QTimer(this);
    StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
    StartupTimer->setInterval(1000);
    connect(StartupTimer, &QTimer::timeout, this, [this] { StartupTimerTimer(); });
    StatusBarTimer = new QTimer(this);
    StatusBarTimer->setObjectName(QStringLiteral("StatusBarTimer"));
    StatusBarTimer->setInterval(1000);
    connect(StatusBarTimer, &QTimer::timeout, this, [this] { StatusBarTimerTimer(); });
    statusBar()->installEventFilter(this);
    statusBar()->setMouseTracking(true);
    for (QLabel* panel : StatusPanels)
        panel->installEventFilter(this);
    qApp->installEventFilter(this);
    // The main window's close box while a question stands: Qt drops it; when the program may not
    // end, the user learns why at once.
    OnCloseWhileBlocked(this, [this] { RefuseQuit(); });
    // The desktop's logout. (The session manager hears the cancel when the interaction ends, with
    // the program's answer; a release() before would end it without.)
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (KeepSession([&manager] { return manager.allowsInteraction(); }))
            manager.cancel();
    });
}

// ---- construction ----

void TCarvelin::ConstructShell(const TShellEnvironment& environment)
{
    ShellConstructed = true;
    // Application options: title and hint timing.
    setWindowTitle(ApplicationTitle());
    ApplyHintPauses();

    if (FormSplashScreen) {
        FormSplashScreen->SetVersionText(QStringLiteral("Version:"));
        FormSplashScreen->SetStatusText(QStringLiteral("Status:"));
        FormSplashScreen->SetStatusText(QStringLiteral("Status: Initialisiere Carvelin ..."));
        FormSplashScreen->SetVersionText(QStringLiteral("Version: ") + GetFileVersionText());
    }

    // Data folders; the first start also makes the program's pictures.
    ExeDir = environment.ExeDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                          : environment.ExeDir;
    Folders = ResolveDataFolders(
        environment.DocsBase.isEmpty() ? DefaultDocsBase() : environment.DocsBase,
        environment.AppDataBase.isEmpty() ? DefaultAppDataBase() : environment.AppDataBase,
        ExeDir);
    ExeDir = Folders.ExeDir;
    UserDocsDir = Folders.UserDocsDir;
    UserAppDataDir = Folders.UserAppDataDir;
    ArchiveDir = Folders.ArchiveDir;
    AudioRecorderDir = Folders.AudioRecorderDir;
    BitmapsDir = Folders.BitmapsDir;
    SlideShowsDir = Folders.SlideShowsDir;
    DownloadDir = Folders.DownloadDir;
    JournalDir = Folders.JournalDir;
    PlaceHolderDir = Folders.PlaceHolderDir;
    PlayListsDir = Folders.PlayListsDir;
    CreateDataFolders(Folders);
    WriteProgramBitmaps(BitmapsDir);
    WriteMagazineChangeClips(BitmapsDir);

    GridEditors->GridLayoutMissing = false;
    SplashStatus("Status: Lese Registry-Einträge ...");
    Settings = environment.SettingsFileName.isEmpty()
                   ? std::make_unique<TSettingsStore>()
                   : std::make_unique<TSettingsStore>(environment.SettingsFileName);
    Settings->LoadAtStart(DefaultValues, WindowSettings, MonitorCount());
    NormalProgramTermination = WindowSettings.NormalProgramTermination;
    ApplyWindowSettings();
    GridEditors->GridLayoutMissing = WindowSettings.GridColWidthsTimeline.isEmpty();

    SplashStatus("Status: Initialisiere Darstellung ...");
    if (QScreen* screen = QGuiApplication::primaryScreen())
        InitScreenFactors(screen->geometry().width(), screen->geometry().height(),
                          screen->logicalDotsPerInch());
    PictureShortSide = 240;
    PictureLongSide = 360;

    // The display's gamma ramp: after a normal end it is the new reference; after a run that
    // did not end normally the display may still be dimmed, so the stored reference stays.
    GammaSource = environment.GammaRampSource ? environment.GammaRampSource()
                                              : MakeDisplayGammaRampSource();
    GammaRampValid = GammaSource && GammaSource->Read(DeviceGammaRamp);
    if (GammaRampValid) {
        if (NormalProgramTermination) {
            GammaRampText = GammaRampToText(DeviceGammaRamp);
            Settings->WriteString(QStringLiteral("DeviceGammaRamp"), GammaRampText);
        } else {
            GammaRampText.clear();
            Settings->ReadString(QStringLiteral("DeviceGammaRamp"), GammaRampText);
            TextToGammaRamp(GammaRampText, DeviceGammaRamp);
        }
    }
    NormalProgramTermination = false;
    Settings->WriteBool(QStringLiteral("NormalProgramTermination"), false);

    // The audio player opens the stored output device.
    CreateAudioPlayer(*this, environment.AudioBackend ? environment.AudioBackend()
                                                      : std::make_unique<TPortAudioBackend>());
    // The recorder records with the player's audio library.
    CreateAudioRecorder(*this);
}

void TCarvelin::ApplyWindowSettings(bool clickChangedBoxes)
{
    const TMainWindowSettings& w = WindowSettings;
    using A = TActionId;
    const std::pair<TActionId, bool> options[] = {
        {A::MenuShowSlideShowDescrAtOpen, w.ShowSlideShowDescrAtOpen},
        {A::MenuCreateBackupFile, w.CreateBackupFile},
        {A::MenuExcludeMediaFiles, w.ExcludeMediaFiles},
        {A::MenuHideMediaDirs, w.HideMediaDirs},
        {A::MenuUseUndoRedo, w.MenuUseUndoRedo},
        {A::MenuAutomaticScrolling, w.AutomaticScrolling},
        {A::MenuAutomaticFocusing, w.AutomaticFocusing},
        {A::MenuUseBalloonTips, w.UseBalloonTips},
        {A::MenuWindowsXPStyle, w.UseWindowsXPStyle},
    };
    for (const auto& [id, checked] : options)
        Action(id)->setChecked(checked);
    // The editors' boxes; one not built yet keeps its value in the stored settings alone.
    const std::pair<const char*, bool> boxes[] = {
        {"CheckBoxShowSlidesInAllMagazines", w.ShowSlidesInAllMagazines},
        {"CheckBoxSynchronizeMagazineWithSlide", w.SynchronizeMagazineWithSlide},
        {"CheckBoxSynchronizeTimelineWithMagazine", w.SynchronizeTimelineWithMagazine},
    };
    for (const auto& [name, checked] : boxes) {
        auto* box = findChild<QCheckBox*>(QLatin1String(name));
        if (!box || box->isChecked() == checked)
            continue;
        box->setChecked(checked);
        // As a click, whether or not the box is enabled just now.
        if (clickChangedBoxes)
            Q_EMIT box->clicked(checked);
    }
}

void TCarvelin::CollectWindowSettings()
{
    TMainWindowSettings& w = WindowSettings;
    using A = TActionId;
    auto checked = [this](TActionId id) { return Action(id)->isChecked(); };
    w.ShowSlideShowDescrAtOpen = checked(A::MenuShowSlideShowDescrAtOpen);
    w.CreateBackupFile = checked(A::MenuCreateBackupFile);
    w.ExcludeMediaFiles = checked(A::MenuExcludeMediaFiles);
    w.HideMediaDirs = checked(A::MenuHideMediaDirs);
    w.MenuUseUndoRedo = checked(A::MenuUseUndoRedo);
    w.AutomaticScrolling = checked(A::MenuAutomaticScrolling);
    w.AutomaticFocusing = checked(A::MenuAutomaticFocusing);
    w.UseBalloonTips = checked(A::MenuUseBalloonTips);
    w.UseWindowsXPStyle = checked(A::MenuWindowsXPStyle);
    w.ShowSlidesInAllMagazines = CheckBoxShowSlidesInAllMagazines->isChecked();
    w.SynchronizeTimelineWithMagazine = CheckBoxSynchronizeTimelineWithMagazine->isChecked();
    w.SynchronizeMagazineWithSlide = CheckBoxSynchronizeMagazineWithSlide->isChecked();
    // The grids' layouts, shown or not and with or without a show (the exit closes the show
    // before it writes); before the grids took the stored ones, those stay as they were read.
    if (GridEditors->GridLayoutsApplied) {
        w.GridColWidthsMagazine = GridEditors->GridColWidthsToText(DBGridMagazine);
        w.GridColWidthsSlide = GridEditors->GridColWidthsToText(DBGridSlide);
        w.GridColWidthsTimeline = GridEditors->GridColWidthsToText(DBGridTimeline);
        w.GridColUserSizedMagazine = GridEditors->EditorGrid(egMagazine)->UserSizedText();
        w.GridColUserSizedSlide = GridEditors->EditorGrid(egSlide)->UserSizedText();
        w.GridColUserSizedTimeline = GridEditors->EditorGrid(egTimeline)->UserSizedText();
    }
}

QString TCarvelin::GetFileVersionText()
{
    return ProgramVersion() + QStringLiteral(".0");
}

double TCarvelin::GetFreeMemoryMB()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : meminfo.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// ---- first show ----

void TCarvelin::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (ShellConstructed && !formShown_) {
        formShown_ = true;
        FormShow();
    }
}

void TCarvelin::LayoutEditors()
{
    if (!GroupBoxMagazine)
        return;
    QWidget* client = centralWidget();
    const double scale = WindowScale > 0 ? WindowScale : 1.0;
    const int g = std::max(1, RoundToInt(DesignGap * scale));
    const int gridLeft = std::max(2, RoundToInt(DesignGridLeft * scale));
    // The tool bars stand inside their boxes' frames, below the titles, as high as their buttons
    // and their check boxes' texts in the font shown need: the slide editor's bar holds both
    // kinds (the timeline's up-down control takes the height it is given).
    const int barTop = GroupBoxMagazine->contentsRect().top();
    const int barHeight = std::max(ToolBarMagazine->sizeHint().height(), ToolBarSlide->sizeHint().height());
    const int gridTop = std::max(barTop + barHeight + 2, RoundToInt(DesignGridTop * scale));
    const int topHeight = std::min(RoundToInt(DesignTopBoxHeight * scale),
                                   std::max(120, client->height() / 2 - 2 * g));
    TEditorLayoutIn in;
    in.ClientWidth = client->width();
    in.Gap = g;
    in.GridLeft = gridLeft;
    in.StatusBarTop = client->height(); // the status bar lies below the client area
    in.TimelineBoxTop = g + topHeight + g;
    in.TimelineGridTop = gridTop;
    const TEditorLayoutOut out = ComputeEditorLayout(in);

    auto place = [&](QGroupBox* box, QToolBar* bar, QTableView* grid, int left, int top,
                     int width, int height, int gridWidth, int gridHeight) {
        box->setGeometry(left, top, width, height);
        bar->setGeometry(gridLeft, barTop, gridWidth, gridTop - 2 - barTop);
        grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    };
    const int topGridHeight = topHeight - gridTop - 2 * g;
    place(GroupBoxMagazine, ToolBarMagazine, DBGridMagazine, g, g, out.MagazineBoxWidth, topHeight,
          out.MagazineGridWidth, topGridHeight);
    place(GroupBoxSlide, ToolBarSlide, DBGridSlide, out.SlideBoxLeft, g, out.SlideBoxWidth,
          topHeight, out.SlideGridWidth, topGridHeight);
    place(GroupBoxTimeline, ToolBarTimeline, DBGridTimeline, g, in.TimelineBoxTop,
          out.TimelineBoxWidth, out.TimelineBoxHeight, out.TimelineGridWidth,
          out.TimelineGridHeight);
}

void TCarvelin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutEditors();
    if (StatusPanels[0]) {
        const auto widths = StatusPanelWidths(statusBar()->width());
        for (int i = 0; i < 5; ++i)
            StatusPanels[i]->setFixedWidth(std::max(0, widths[i] - 6));
    }
}

void TCarvelin::LoadImageLists()
{
    const TLoadedImages loaded = LoadImageListFolder(BitmapsDir + QStringLiteral("CVN/ImageListMain"), ImageListMain,
                                                     ImageListMainDisabled, &ImageListMainMenu);
    TimelineCheckImageIndex = FindTimelineCheckImageIndex(loaded.Paths);

    // The actions show their pictures by image index (the file's place in the folder).
    using A = TActionId;
    const struct {
        TActionId action;
        const char* image;
    } pictures[] = {
        {A::FileNew, "FileNew"}, {A::FileOpen, "FileOpen"}, {A::FileSave, "FileSave"},
        {A::FileSaveAs, "FileSaveAs"}, {A::FileClose, "FileClose"}, {A::EditUndo, "EditUndo"},
        {A::EditRedo, "EditRedo"}, {A::EditSearch, "EditSearch"}, {A::EditGoto, "EditGoto"},
        {A::HelpContents, "HelpContents"}, {A::SlideShowDescription, "SlideShowDescription"},
        {A::SlideShowDefaultValues, "SlideShowDefaultValues"}, {A::SlideShowInfo, "SlideShowInfo"},
        {A::SlideShowReport, "SlideShowReport"}, {A::SlideShowPicture, "SlideShowPicture"},
        {A::SlideShowWizard, "SlideShowWizard"}, {A::ProjectorActivate, "ProjectorActivate"},
        {A::ProjectorRemoteControl, "ProjectorRemoteControl"}, {A::LightTable, "LightTable"},
        {A::AudioPlayer, "AudioPlayer"}, {A::AudioRecorder, "AudioRecorder"},
        {A::SlideShowHelpShortCuts, "SlideShowHelpShortCuts"},
        {A::MagazineInsert, "MagazineEditorInsert"}, {A::MagazineAppend, "MagazineEditorAppend"},
        {A::MagazineDeleteActual, "MagazineEditorDeleteActual"},
        {A::MagazineDeleteSelected, "MagazineEditorDeleteSelected"},
        {A::MagazineDeleteAll, "MagazineEditorDeleteAll"},
        {A::MagazineHelpShortCuts, "MagazineEditorHelpShortCuts"},
        {A::SlideShiftToFront, "SlideEditorShiftToFront"},
        {A::SlideShiftToRear, "SlideEditorShiftToRear"},
        {A::SlideInsertToTimeline, "SlideEditorInsertToTimeline"},
        {A::SlideAppendToTimeline, "SlideEditorAppendToTimeline"},
        {A::SlideHelpShortCuts, "SlideEditorHelpShortCuts"},
        {A::TimelineDeleteActualProgStep, "TimelineEditorDeleteActualProgStep"},
        {A::TimelineDeleteSelectedProgSteps, "TimelineEditorDeleteSelectedProgSteps"},
        {A::TimelineDeleteAllProgSteps, "TimelineEditorDeleteAllProgSteps"},
        {A::TimelineGraph, "TimelineEditorGraph"}, {A::TimelinePlayAudio, "TimelineEditorPlayAudio"},
        {A::TimelineCheck, "TimelineEditorTimelineCheck"},
        {A::TimelineHelpShortCuts, "TimelineEditorHelpShortCuts"},
        {A::SlideCloseGaps, "SlideEditorCloseGaps"},
        {A::SlideMoveSlideGroup, "SlideEditorMoveSlideGroup"},
    };
    for (const auto& p : pictures)
        if (QIcon icon = ImageListIcon(ImageListMain, ImageListMainDisabled,
                                       loaded.Index(QString::fromLatin1(p.image)));
            !icon.isNull())
            Action(p.action)->setIcon(icon);
    // The buttons take the size of the scaled pictures.
    const QSize size(ImageListMain.Width(), ImageListMain.Height());
    for (QToolBar* bar : {ToolBarMain, ToolBarSlideShow, ToolBarMagazine, ToolBarSlide,
                          ToolBarTimeline})
        bar->setIconSize(size);

    // The other windows' tool bars.
    if (FormTimelineGraph)
        FormTimelineGraph->LoadImageLists(BitmapsDir);
    if (AudioPlayerWindow)
        AudioPlayerWindow->LoadImageLists(BitmapsDir);
    if (AudioPlayerWindow && AudioPlayerWindow->PlayListWindow)
        AudioPlayerWindow->PlayListWindow->LoadImageLists(BitmapsDir);
    if (AudioRecorderWindow)
        AudioRecorderWindow->LoadImageLists(BitmapsDir);
}

void TCarvelin::FormShow()
{
    FatalError = false;
    AdjustFormToScreen(this);
    if (DefaultValues.FontSizeCVN == 0) {
        QLabel probe(QStringLiteral("COM-Port:"));
        DefaultValues.FontSizeCVN = probe.sizeHint().height() / 2;
    }
    ApplyFontSize(this);

    // The window's frame fills the work area.
    const QRect area = GetWorkArea();
    if (!area.isEmpty())
        SetWindowFrame(this, area);
    LayoutEditors();
    GridEditors->KeepNormalBounds();

    SplashStatus("Status: Lade und skaliere Bitmaps ...");
    LoadImageLists();

    TGridEditors& editors = *GridEditors;
    editors.CtrlPressed = editors.ShiftPressed = editors.AltPressed = false;
    TDocumentState& state = Session->State;
    state.SetDocumentOpen(false);
    state.SetDocumentNew(false);
    state.SetDocumentModified(false);
    RemoteControlOpen = false;
    // The scaling flag and the four scaling choices start afresh with the process's first show.
    TShowInformation& information = Session->ShowInformation;
    information.SlideShowScaled = false;
    information.SlideShow.ScaleNormalDissolves = information.SlideShow.ScaleSpecialDissolves = true;
    information.SlideShow.ScaleNormalTimers = information.SlideShow.ScaleSpecialTimers = true;
    // The report choices: no report chosen, separate reports, with preview, landscape.
    ReportActions->Settings = TReportSettings();

    SplashStatus("Status: Initialisiere Datenbanktabellen ...");
    editors.MagazineEditorActive = editors.SlideEditorActive = editors.TimelineEditorActive = false;
    DocumentActions->EnsureFolders();
    // The actions on the disk keep their records in the journal folder: what an action the
    // program's end cut off had done is taken back now (what it set aside goes back to its
    // place, or the user learns where it lies), what a cut-off write left goes, and so do the
    // lock files of shows that programs which ended held (files/ShowHold.h).
    TFilesAside::SetRecordFolder(JournalDir);
    TFilesAside::PutBackLeftovers();
    // The untitled shows of programs that ended go (after the records, which may move media back
    // into them); one with files of the user's in it (a recording) goes only as the user decides,
    // and another program's that lives stays.
    TUntitledLeftovers::Settle(JournalDir, AudioRecorderDir);
    PrepareShowTables();
    ProjectorTypeNames.clear();
    for (int type = 0; type < 3; ++type)
        ProjectorTypeNames.append(ProjectorTypeText(type));
    UpdateActionStates(false);
    DefaultValues.SetProjectorLimits(DefaultValues.ProjectorType);
    CreateSerialLink();

    const auto widths = StatusPanelWidths(statusBar()->width());
    for (int i = 0; i < 5; ++i)
        StatusPanels[i]->setFixedWidth(std::max(0, widths[i] - 6));

    // The start-up document of the command line opens now; without one the DiaShows folder
    // becomes the current folder.
    if (state.DocumentFileName().isEmpty())
        QDir::setCurrent(SlideShowsDir);
    else
        DocumentActions->FileOpenExecute();
    Action(TActionId::MenuShowSchedule)->setChecked(DefaultValues.ShowSchedule);
    MenuWindowsXPStyleClick();

    SplashStatus("Status: Initialisiere Audio-Support ...");
    SplashStatus("Status: Fertig ...");
    if (FormSplashScreen && FormSplashScreen->isVisible())
        FormSplashScreen->raise();
    StatusBarTimer->start();
    StatusBarTimerTimer();
    // The splash stays a second with "Fertig" while the window already paints beneath it.
    QTimer::singleShot(1000, this, [this] { FinishStartup(); });
}

void TCarvelin::FinishStartup()
{
    if (FormSplashScreen) {
        CloseBalloonTips(true);
        FormSplashScreen->hide(); // with it goes its hourglass
        delete FormSplashScreen;
        FormSplashScreen = nullptr;
    }
    ToolBarSlideShow->setFocus();
    StartupTimer->start();
}

void TCarvelin::StartupTimerTimer()
{
    StartupTimer->stop();
    if (FormAudioPlayerPro && !FormAudioPlayerPro->SoundAvailable)
        ReportNoSoundCard();
    if (QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower() ==
        QStringLiteral("cvn"))
        MessageDlgEx(QString::fromUtf8(
                         "Der \"eDio IR Remote Controller 501\" kann verwendet werden!"),
                     mtInformation, mbOK, 0);
    if (DefaultValues.SearchForUpdatesAtStart)
        UpdateWindow().SearchAtStartup();
    if (DefaultValues.ShowNews)
        ShowHelp(1, 34, false);
}

void TCarvelin::PrepareShowTables()
{
    TShowTables& tables = Session->ShowTables;
    // The editors and the slot table show what "&Alle Magazine" says.
    GridEditors->FollowShowSlidesInAllMagazines();
    tables.StartTables();
    // The editors show the visible tables; their columns come with the grid editors.
    GridEditors->InitGridEditors();
    // A fatal error keeps the open show's working tables, one table file each.
    if (!EmergencyTableWriter)
        EmergencyTableWriter = [&tables](const QString& folder) {
            bool ok = true;
            for (TSQLMemTable* table : {&tables.TableMagazine, &tables.TableSlide, &tables.TableTimeline}) {
                QFile file(folder + table->TableName());
                if (!file.open(QIODevice::WriteOnly)) {
                    ok = false;
                    continue;
                }
                table->SaveTableToStream(file);
            }
            return ok;
        };
}

void TCarvelin::CreateSerialLink()
{
    if (SerialLink)
        ProjectorActions->UnwireSerialLink(*SerialLink);
    SerialLink = std::make_unique<TSerial>();
    SerialLink->Host = &SerialHost;
    RemoteControlState.Serial = SerialLink.get();
    RemoteControlState.Connected = false;
    ApplySerialSettings();
    ProjectorActions->WireSerialLink(*SerialLink);
}

void TCarvelin::ApplySerialSettings()
{
    if (SerialLink)
        FillSerialSettings(SerialLink->Settings, DefaultValues, JournalDir);
}

QString TCarvelin::WriteEmergencyCopy()
{
    const TDocumentState& state = Session->State;
    if (!state.DocumentOpen() || state.DocumentFileName().isEmpty() || !EmergencyTableWriter)
        return QString();
    const QString folder = EmergencyCopyFolder(state.DocumentFileName());
    if (!QDir().mkpath(folder) || !EmergencyTableWriter(folder))
        return QString();
    return folder;
}

// ---- status bar ----

void TCarvelin::StatusBarTimerTimer()
{
    if (FatalError) {
        StatusBarTimer->stop();
        return;
    }
    // Only an open show is named: a file being opened or refused is not.
    const TDocumentState& state = Session->State;
    StatusPanels[1]->setText(QString::fromUtf8("Geöffnete Datei: ") +
                             (state.DocumentOpen() ? QFileInfo(state.DocumentFileName()).fileName() : QString()));
    const QDateTime now = StatusBarClock ? StatusBarClock() : QDateTime::currentDateTime();
    StatusPanels[2]->setText(ShortDateText(now.date()));
    StatusPanels[3]->setText(LongTimeText(now.time()));
    StatusPanels[4]->setText(FormatFloat(QStringLiteral("0.0"), GetFreeMemoryMB()) +
                             QStringLiteral(" MB"));
    // The elapsed time of a show followed in program mode or in the simulation.
    if (FormRemoteControl && FormRemoteControl->isVisible() && (IsScreenSimulationActive() || IsProgramModeRunning())) {
        const auto elapsed = FormRemoteControl->Stepping.Clock->Now() - RemoteControlState.StartTime;
        FormRemoteControl->EditSlideShowTimer->setText(
            ElapsedTimeText(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    }
}

void TCarvelin::StatusBarMouseMove(int x)
{
    std::array<int, 5> widths;
    for (int i = 0; i < 5; ++i)
        widths[i] = StatusPanels[i]->width() + 6;
    statusBar()->showMessage(StatusPanelHint(widths, x));
}

bool TCarvelin::event(QEvent* event)
{
    // The start-up benchmark asks for a line on the first paint, then the program ends.
    if (event->type() == QEvent::Paint && !firstPaintReported_ &&
        qEnvironmentVariableIsSet("CARVELIN_EXIT_AFTER_FIRST_PAINT")) {
        firstPaintReported_ = true;
        std::printf("first-paint\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    return QMainWindow::event(event);
}

bool TCarvelin::eventFilter(QObject* watched, QEvent* event)
{
    // The session's end: the session manager's last word is a Quit to the application, which then
    // closes every window. The program cannot stay: the projector is left first, and where
    // something runs out meanwhile, the Quit comes again after it.
    if (event->type() == QEvent::Quit && watched == qApp && !std::exchange(projectorLeftForQuit_, false) &&
        !LeaveProjector(TExitRoad::CannotStay, [this] {
            projectorLeftForQuit_ = true;
            QCoreApplication::quit();
            projectorLeftForQuit_ = false;
        })) {
        event->accept();
        return true;
    }
    // Key presses made before the last flush are dropped (shortcuts included); every key event
    // of the window system tells the backlog its clock.
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        const std::uint64_t stamp = static_cast<QKeyEvent*>(event)->timestamp();
        keyBacklog_.Seen(stamp, KeyClock());
        if (type != QEvent::KeyRelease && keyBacklog_.IsStale(stamp)) {
            event->accept();
            return true;
        }
    }
    // The client area changes its height when the font makes the menu, the tool bars or the
    // status bar taller: the editors fill it anew (an enlarged editor stays as it is).
    if (type == QEvent::Resize && watched == centralWidget() && GridEditors && GridEditors->MagazineEditorNormalSize &&
        GridEditors->SlideEditorNormalSize && GridEditors->TimelineEditorNormalSize) {
        LayoutEditors();
        GridEditors->KeepNormalBounds();
    }
    // The wheel anywhere in the window moves the active editor (FormMouseWheelUp/Down).
    if (type == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (widget && widget->window() == this && wheel->angleDelta().y() != 0) {
            const int notches = TakeWheelNotches(wheelRest_, wheel->angleDelta().y());
            if (notches > 0)
                FormMouseWheelUp(wheel->modifiers(), notches);
            else if (notches < 0)
                FormMouseWheelDown(wheel->modifiers(), -notches);
            wheel->accept();
            return true;
        }
    }
    // The window previews the keys of its controls: the multimedia keys for the show windows,
    // the editor keys Ctrl+1..3.
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && (widget == focus || (!focus && widget == this)) &&
            (HandMultimediaKeyToShowWindow(*this, key->key(), key->modifiers()) ||
             (GridEditors && GridEditors->FormKeyDown(key))))
            return true;
    }
    // Mouse over the status bar: the name of the panel under it shows as the hint.
    if (event->type() == QEvent::MouseMove) {
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (widget == statusBar() || widget->parentWidget() == statusBar())) {
            const QPoint pos = widget->mapTo(statusBar(),
                                             static_cast<QMouseEvent*>(event)->position().toPoint());
            StatusBarMouseMove(pos.x());
        }
    } else if (event->type() == QEvent::Leave && watched == statusBar()) {
        statusBar()->clearMessage();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- wheel and keys ----

void TCarvelin::FormMouseWheelUp(Qt::KeyboardModifiers shift, int notches)
{
    MoveActiveEditorBy(EditorWheelRows(notches, shift & Qt::ControlModifier));
}

void TCarvelin::FormMouseWheelDown(Qt::KeyboardModifiers shift, int notches)
{
    MoveActiveEditorBy(EditorWheelRows(-notches, shift & Qt::ControlModifier));
}

void TCarvelin::MoveActiveEditorBy(int rows)
{
    if (!GridEditors || !Session)
        return;
    TShowTables& tables = Session->ShowTables;
    TSQLMemTable* table = GridEditors->MagazineEditorActive ? &tables.TableMagazine
                          : GridEditors->SlideEditorActive  ? &tables.TableSlide
                          : GridEditors->TimelineEditorActive ? &tables.TableTimeline
                                                              : nullptr;
    if (!table || !table->Active())
        return;
    // The move posts a pending edit first; a rule that refuses it keeps the row.
    try {
        table->MoveBy(rows);
    } catch (const EDatabaseError& e) {
        MessageDlgEx(e.Message, mtError, mbOK);
    }
}

void TCarvelin::FlushKeyMessages()
{
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(nullptr, QEvent::ShortcutOverride);
    keyBacklog_.Flush(KeyClock());
}

// ---- exit ----

TCloseRefusal TCarvelin::QuitRefusal() const
{
    return FormRemoteControl ? FormRemoteControl->QuitRefusal() : TCloseRefusal::None;
}

bool TCarvelin::RefuseQuit()
{
    const TCloseRefusal why = QuitRefusal();
    if (why == TCloseRefusal::None)
        return false;
    if (!TellingQuitRefused) {
        TellingQuitRefused = true;
        MessageDlgEx(TRemoteControl::QuitRefusedText(why), mtWarning, mbOK);
        TellingQuitRefused = false;
    }
    return true;
}

bool TCarvelin::KeepSession(const std::function<bool()>& mayInteract)
{
    return QuitRefusal() != TCloseRefusal::None && mayInteract() && RefuseQuit();
}

bool TCarvelin::LeaveProjector(TExitRoad road, const std::function<void()>& goOn)
{
    if (road == TExitRoad::MayRefuse)
        return !RefuseQuit();
    if (!EndProjectorWork())
        return true;
    if (goOn)
        AwaitProjectorLeft(goOn, QDeadlineTimer(ExitWaitMs));
    return false;
}

bool TCarvelin::EndProjectorWork()
{
    // Nobody answers meanwhile; what stands closes, so that what waits under it runs on.
    SetMessagesUnattended(true);
    // An activation runs out too: its messages are answered as closed (no further search).
    const bool underWay = (FormRemoteControl && FormRemoteControl->EndForSessionEnd()) ||
                          (ProjectorActions && ProjectorActions->Activation.UnderWay());
    if (!underWay)
        SetMessagesUnattended(false);
    return underWay;
}

void TCarvelin::AwaitProjectorLeft(std::function<void()> goOn, QDeadlineTimer deadline)
{
    constexpr int sliceMs = 20;
    QTimer::singleShot(sliceMs, this, [this, goOn = std::move(goOn), deadline]() mutable {
        if (auto* asking = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            asking->reject();
        if (EndProjectorWork() && !deadline.hasExpired()) {
            AwaitProjectorLeft(std::move(goOn), deadline);
            return;
        }
        SetMessagesUnattended(false);
        goOn();
    });
}

void TCarvelin::CloseDown()
{
    if (FormRemoteControl && FormRemoteControl->isVisible())
        FormRemoteControl->Control.Undim();
    RemoteControlState.Connected = false;
    RemoteControlState.Serial = nullptr;
    if (SerialLink)
        ProjectorActions->UnwireSerialLink(*SerialLink);
    SerialLink.reset();
    TFilesAside::SetRecordFolder(QString());
    StopThreadsAndTimers();
}

void TCarvelin::FileExitExecute()
{
    // The program does not end under a showing that the remote control may not leave: the
    // projector would go on without the program following it. The user ends the run first.
    if (!LeaveProjector(TExitRoad::MayRefuse)) {
        Session->State.SetMayClose(false);
        return;
    }
    DocumentActions->FileCloseExecute();
    if (!Session->State.MayClose())
        return;
    ProjectorTypeNames.clear();
    NormalProgramTermination = true;
    if (Settings) {
        CollectWindowSettings();
        if (GammaRampValid && GammaSource && GammaSource->Read(DeviceGammaRamp))
            WindowSettings.DeviceGammaRamp = GammaRampToText(DeviceGammaRamp);
        WindowSettings.NormalProgramTermination = true;
        Settings->SaveAtExit(DefaultValues, WindowSettings);
        Settings.reset();
    }
    CloseDown();
    // The program ends here; no window is asked again.
    ExitedThroughExitAction = true;
    QCoreApplication::exit(0);
}

void TCarvelin::FormClose(bool& accept)
{
    if (ExitedThroughExitAction) {
        accept = true;
        return;
    }
    FileExitExecute();
    accept = Session->State.MayClose();
}

void TCarvelin::closeEvent(QCloseEvent* event)
{
    if (!ShellConstructed) {
        QMainWindow::closeEvent(event);
        return;
    }
    bool accept = true;
    FormClose(accept);
    if (accept)
        event->accept();
    else
        event->ignore();
}
