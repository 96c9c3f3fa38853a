#include "app/ui/Carvelin.h"
#include <chrono>

#include "app/FatalError.h"
#include "app/MessageDlg.h"
#include "app/ui/DefaultsFileActions.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "editing/ui/EditorViewActions.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormShowPicture.h"
#include "editing/ui/ProgStepActions.h"
#include "editing/ui/RecordDialogs.h"
#include "editing/ui/SlidePictureActions.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/StepAudioActions.h"
#include "model/ui/ActionStateRefresh.h"
#include "files/ui/FileToolActions.h"
#include "files/ui/FormFileInfo.h"
#include "files/ui/SplitJoinActions.h"
#include "files/ui/RozAzuvActions.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/FormScreenCalculator.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"
#include "projector/ScreenBrightness.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortConfiguration.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormTimelineInfo.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "projector/ui/ProjectorActions.h"
#include "projector/ui/ScreenBrightnessActions.h"
#include "reports/ui/CheckActions.h"
#include "reports/ui/ShowInfoActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "audio/ui/FormAudioRecorder.h"
#include "graph/ui/FormBlackScreen.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/LightFunctionWindows.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

TCarvelin* Carvelin = nullptr;

TCarvelin::TCarvelin(QWidget* parent) : QMainWindow(parent), Session(std::make_unique<TShowSession>(DefaultValues))
{
    Carvelin = this;
    setObjectName(QStringLiteral("Carvelin"));
    setWindowTitle(ApplicationTitle());
    resize(1280, 800);
    SetFatalErrorHandler([this](const QString& report) { HandleFatalError(report); });
    unknownAction_ = new QAction(this);
    KeyClock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    InitWindowServices();
    // The font that fitting the window to the screen gives it at the first show, set before
    // the controls exist: a font change then would go through every one of them.
    setFont(WindowFont(font()));
    BuildShellWindow();
    // The refresh comes before the topics, which add their parts to it.
    ActionStates = std::make_unique<TActionStateRefresh>(*this);
    // The topics, each with its actions and its view of the session.
    UndoActions = std::make_unique<TUndoActions>(*this);
    GridEditors = std::make_unique<TGridEditors>(*this);
    CheckActions = std::make_unique<TCheckActions>(*this);
    DocumentActions = std::make_unique<TDocumentActions>(*this);
    StepAudioActions = std::make_unique<TStepAudioActions>(*this);
    FormDefaultValues = std::make_unique<TFormDefaultValues>(*this);
    DefaultsFileActions = std::make_unique<TDefaultsFileActions>(*this);
    FormCOMPortMonitor = std::make_unique<TFormCOMPortMonitor>(*this);
    FormCOMPortConfiguration = std::make_unique<TFormCOMPortConfiguration>(*this);
    ProjectorActions = std::make_unique<TProjectorActions>(*this);
    ScreenBrightness = std::make_unique<TScreenBrightness>(GammaSource, DeviceGammaRamp, GammaRampValid,
                                                           GammaRampText, RemoteControlState.ScreenDimmed);
    ScreenBrightness->StoredGammaRampText = [this] {
        QString text;
        if (Settings)
            Settings->ReadString(QStringLiteral("DeviceGammaRamp"), text);
        return text;
    };
    ScreenBrightnessActions = std::make_unique<TScreenBrightnessActions>(*this);
    FormTimelineInfo = std::make_unique<TFormTimelineInfo>(*this);
    RecordDialogs = std::make_unique<TRecordDialogs>(*this);
    FormFileInfo = std::make_unique<TFormFileInfo>(*this);
    FileToolActions = std::make_unique<TFileToolActions>(*this);
    SplitJoinActions = std::make_unique<TSplitJoinActions>(*this);
    RozAzuvActions = std::make_unique<TRozAzuvActions>(*this);
    ShowInfoActions = std::make_unique<TShowInfoActions>(*this);
    FormShowPicture = std::make_unique<TFormShowPicture>(*this);
    SlidePictureActions = std::make_unique<TSlidePictureActions>(*this);
    LightFunctionWindows = std::make_unique<TLightFunctionWindows>(*this);
    FormRemoteControl = std::make_unique<TFormRemoteControl>(*this);
    FormSlideShowTransfer = std::make_unique<TFormSlideShowTransfer>(*this);
    ConnectAction(TActionId::Info, this, [this] { InfoExecute(); });
    ConnectAction(TActionId::ScreenCalculator, this, [this] { ScreenCalculatorExecute(); });
    SetActionEnabled(TActionId::Info, true);
    SetActionEnabled(TActionId::ScreenCalculator, true);
    ConnectAction(TActionId::SearchForUpdates, this, [this] { SearchForUpdatesExecute(); });
    ProgStepActions = std::make_unique<TProgStepActions>(*this);
    ReportActions = std::make_unique<TReportActions>(*this);
    FormTimelineGraph = std::make_unique<TFormTimelineGraph>(*this);
    EditorViewActions = std::make_unique<TEditorViewActions>(*this);
    FormRemoteControl->TimelineGraphWindow = FormTimelineGraph.get();
    FormBlackScreen = std::make_unique<TFormBlackScreen>();
    FormScreenSimulation = std::make_unique<TFormScreenSimulation>(*this);
    FormRemoteControl->ScreenSimulationWindow = FormScreenSimulation.get();
    SlideShiftActions = std::make_unique<TSlideShiftActions>(*this);
    FormLightTable = std::make_unique<TFormLightTable>(*this);
    FormWizard = std::make_unique<TFormWizard>(*this);
}

int TCarvelin::MonitorCount() const
{
    return MonitorCountSource ? MonitorCountSource() : int(QGuiApplication::screens().size());
}

TCarvelin::~TCarvelin()
{
    SetFatalErrorHandler({});
    RestoreApplicationFont();
    // Balloons close when the window they point into hides: those pointing into this one close
    // now, while their list is still there, not when the window hides on its way out.
    CloseBalloonTips(true);
    // The recorder records with the player's audio library: it goes before the player.
    AudioRecorderWindow.reset();
    // The audio player measures for the session and reads its tables: it goes first.
    AudioPlayerWindow.reset();
    // The wizard runs the other controllers' actions.
    FormWizard.reset();
    // The light table reads the tables and the editors while it closes.
    FormLightTable.reset();
    // The picture window goes while the editors it reads on hiding are still there.
    SlidePictureActions.reset();
    FormShowPicture.reset();
    // So does the graph window: the last active window's hiding refreshes the action states.
    if (FormRemoteControl)
        FormRemoteControl->TimelineGraphWindow = FormRemoteControl->ScreenSimulationWindow = nullptr;
    FormScreenSimulation.reset();
    FormBlackScreen.reset();
    FormTimelineGraph.reset();
    // The editors go first: their grids show the session's tables and call the controllers.
    delete takeCentralWidget();
    FormRemoteControl.reset();
    FormTimelineInfo.reset();
    ScreenBrightnessActions.reset();
    FormInfo.reset();
    FormScreenCalculator.reset();
    FormSearchForUpdates.reset();
    // The controllers go before the session they view; the link's wiring goes with the projector
    // actions, before the monitor it writes to.
    EditorViewActions.reset();
    LightFunctionWindows.reset();
    ProgStepActions.reset();
    ShowInfoActions.reset();
    ReportActions.reset();
    RecordDialogs.reset();
    RozAzuvActions.reset();
    SplitJoinActions.reset();
    FileToolActions.reset();
    FormFileInfo.reset();
    ProjectorActions.reset();
    StepAudioActions.reset();
    FormCOMPortConfiguration.reset();
    FormCOMPortMonitor.reset();
    DefaultsFileActions.reset();
    FormDefaultValues.reset();
    DocumentActions.reset();
    CheckActions.reset();
    GridEditors.reset();
    UndoActions.reset();
    ActionStates.reset();
    // A balloon the teardown itself showed would close when this window hides on its way out,
    // after its list is gone: the balloons go now.
    for (TBalloonWindow* balloon : findChildren<TBalloonWindow*>(Qt::FindDirectChildrenOnly)) {
        balloon->OnClosed = nullptr;
        delete balloon;
    }
    if (Carvelin == this)
        Carvelin = nullptr;
}

void TCarvelin::InfoExecute()
{
    if (!FormInfo)
        FormInfo = std::make_unique<TFormInfo>(this);
    FormInfo->exec();
}

TFormSearchForUpdates& TCarvelin::UpdateWindow()
{
    if (!FormSearchForUpdates)
        FormSearchForUpdates = std::make_unique<TFormSearchForUpdates>(this);
    return *FormSearchForUpdates;
}

void TCarvelin::SearchForUpdatesExecute()
{
    UpdateWindow().Execute();
}

void TCarvelin::ScreenCalculatorExecute()
{
    if (!FormScreenCalculator)
        FormScreenCalculator = std::make_unique<TFormScreenCalculator>(this);
    FormScreenCalculator->exec();
}

QString TCarvelin::ApplicationTitle()
{
    return QString::fromUtf8("Carvelin - Steuerprogramm für Rolleivision Twin Projektoren");
}

QString TCarvelin::ProgramVersion() { return QStringLiteral("5.1.7"); }

QAction* TCarvelin::Action(TActionId id) const
{
    const int i = int(id);
    QAction* action = i >= 0 && i < int(TActionId::Count) ? actions_[size_t(i)] : nullptr;
    Q_ASSERT_X(action, "TCarvelin::Action", ActionName(id));
    return action ? action : unknownAction_;
}

QAction* TCarvelin::ActionNamed(const QString& name) const
{
    const std::optional<TActionId> id = FindActionId(name);
    Q_ASSERT_X(id, "TCarvelin::ActionNamed", qPrintable(name));
    return id ? Action(*id) : unknownAction_;
}

std::vector<QAction*> TCarvelin::AllActions() const
{
    std::vector<QAction*> all;
    for (QAction* action : actions_)
        if (action)
            all.push_back(action);
    return all;
}

void TCarvelin::ConnectAction(TActionId id, const QObject* context, std::function<void()> handler)
{
    handled_[size_t(id)] = true;
    connect(Action(id), &QAction::triggered, context, [this, handler = std::move(handler)] {
        handler();
        // Whatever the action did has ended: its progress text goes.
        ClearProgressText();
    });
}

void TCarvelin::ShowProgressText(const QString& text)
{
    if (!StatusPanels[0])
        return;
    if (!panelTextBeforeProgress_)
        panelTextBeforeProgress_ = StatusPanels[0]->text();
    StatusPanels[0]->setText(text);
}

void TCarvelin::ClearProgressText()
{
    if (!panelTextBeforeProgress_)
        return;
    if (StatusPanels[0])
        StatusPanels[0]->setText(*panelTextBeforeProgress_);
    panelTextBeforeProgress_.reset();
}

void TCarvelin::SetActionEnabled(TActionId id, bool enabled)
{
    Action(id)->setEnabled(enabled && ActionHandled(id));
}

void TCarvelin::UpdateActionStates(bool navigatorsEnabled)
{
    // The states read the editors, which go with the client area while the window is torn down
    // (a window closed after them still deactivates).
    if (ActionStates && centralWidget())
        ActionStates->Run(navigatorsEnabled);
}

void TCarvelin::StopThreadsAndTimers()
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->Scans.StopAll();
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QTimer* timer : window->findChildren<QTimer*>())
            timer->stop();
}

void TCarvelin::HandleFatalError(const QString& report)
{
    FatalError = true;
    StopThreadsAndTimers();
    WriteEmergencyCopy();
    MessageDlgEx(report, mtError, mbOK, QStringLiteral("Carvelin"));
    MessageDlgEx(QString::fromUtf8(FatalErrorFinalMessage), mtError, mbOK,
                 QStringLiteral("Carvelin"));
    QCoreApplication::exit(1);
}
