// The remote-control window's direct controls: the projector buttons, the option boxes that
// write their settings at once, the key handler with the multimedia keys, the mouse on the
// remote-control picture, help; and its part of the timeline graph's simulation run. What the
// keys and the mouse do is decided in projector/RemoteControlInput.h.

#include "projector/ui/FormRemoteControl.h"

#include "app/NumberEditRules.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/MultimediaKeys.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

namespace {

// The number in an edit when it is one the edit accepts.
std::optional<int> AcceptedNumber(const TEditInteger* edit)
{
    int n = 0;
    // Text that is no number and a number outside the edit's own limits both give nullopt. The
    // callers then keep the setting they had: with limits 1 to 50, a typed 60 changes nothing.
    if (ParseIntegerText(edit->text(), &n) != TNumberText::Number || IntegerOutOfRange(edit->MinValue, edit->MaxValue, n))
        return std::nullopt;
    return n;
}

std::optional<double> AcceptedNumber(const TEditFloat* edit)
{
    double x = 0;
    // Whether a limit itself is allowed is up to the edit, so the two Included flags travel with
    // the limits.
    const TFloatRange range{edit->MinValue, edit->MaxValue, edit->MinValueIncluded, edit->MaxValueIncluded,
                            edit->DisplayMask};
    if (ParseFloatText(edit->text(), &x) != TNumberText::Number || FloatOutOfRange(range, x))
        return std::nullopt;
    return x;
}

} // namespace

// Wires the controls to their handlers and puts this window's event filter on them. Call it once,
// after the controls are built: a second call would connect each handler twice, and a child
// created later would not have its keys previewed.
void TFormRemoteControl::ConnectInput()
{
    // Passing the window as the context object makes Qt drop the connection when the window is
    // destroyed, so the captured pointer is not used after that.
    const auto button = [this](QPushButton* b, void (TFormRemoteControl::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(ButtonProjectorReset, &TFormRemoteControl::ButtonProjectorResetClick);
    button(ButtonProjectorPCModeOff, &TFormRemoteControl::ButtonProjectorPCModeOffClick);
    button(ButtonProjectorStatus, &TFormRemoteControl::ButtonProjectorStatusClick);
    button(ButtonActivateAutofocus, &TFormRemoteControl::ButtonActivateAutofocusClick);
    button(ButtonDeactivateAutofocus, &TFormRemoteControl::ButtonDeactivateAutofocusClick);
    button(ButtonStandard, &TFormRemoteControl::ButtonStandardClick);
    // A group box that is not checkable emits no clicked signal, so eventFilter watches for the
    // mouse release on it and calls GroupBoxOperationModeClick.
    GroupBoxOperationMode->installEventFilter(this);

    // clicked comes only from the user, not from setChecked. Code that sets a box therefore has to
    // call the handler itself, as SetStandardOption does.
    const auto box = [this](QCheckBox* b, void (TFormRemoteControl::*handler)()) {
        connect(b, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
    };
    box(CheckBoxDispMagChangeDlg, &TFormRemoteControl::CheckBoxDispMagChangeDlgClick);
    box(CheckBoxDispMagChangeHint, &TFormRemoteControl::CheckBoxDispMagChangeHintClick);
    box(CheckBoxDispScreenSimulation, &TFormRemoteControl::CheckBoxDispScreenSimulationClick);
    box(CheckBoxShowSlidesWithText, &TFormRemoteControl::CheckBoxShowSlidesWithTextClick);
    box(CheckBoxShowTimelineGraph, &TFormRemoteControl::CheckBoxShowTimelineGraphClick);
    box(CheckBoxShowTimelineInfo, &TFormRemoteControl::CheckBoxShowTimelineInfoClick);
    box(CheckBoxTimelineInfoBoldFont, &TFormRemoteControl::CheckBoxTimelineInfoBoldFontClick);
    box(CheckBoxTimelineInfoSoftScrolling, &TFormRemoteControl::CheckBoxTimelineInfoSoftScrollingClick);
    box(CheckBoxHideMainForm, &TFormRemoteControl::CheckBoxHideMainFormClick);
    box(CheckBoxShowBlink, &TFormRemoteControl::CheckBoxShowBlinkClick);
    box(CheckBoxDisableScreenSaver, &TFormRemoteControl::CheckBoxDisableScreenSaverClick);
    box(CheckBoxStartAudioAfterSlideEntry, &TFormRemoteControl::CheckBoxStartAudioAfterSlideEntryClick);
    box(CheckBoxCOMPortMonitoring, &TFormRemoteControl::CheckBoxCOMPortMonitoringClick);
    box(CheckBoxDeactivateEndButton, &TFormRemoteControl::CheckBoxDeactivateEndButtonClick);
    box(CheckBoxShowGeneralDialogs, &TFormRemoteControl::CheckBoxShowGeneralDialogsClick);
    box(CheckBoxRememberDialogPositions, &TFormRemoteControl::CheckBoxRememberDialogPositionsClick);
    connect(EditTimelineInfoFontSize, &QLineEdit::editingFinished, this, [this] { EditTimelineInfoFontSizeExit(); });
    // textEdited follows each keystroke but not setText. The change handler marks the graph while
    // the user types, and the exit handler stores the number when editing is finished.
    connect(EditFadingFrameCount, &QLineEdit::textEdited, this, [this] { EditFadingFrameCountChange(); });
    connect(EditFadingFrameCount, &QLineEdit::editingFinished, this, [this] { EditFadingFrameCountExit(); });
    connect(EditGlobalBrightness, &QLineEdit::editingFinished, this, [this] { EditGlobalBrightnessExit(); });

    // The window sees the keys of its controls first; the picture reports every move.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Without mouse tracking Qt reports moves only while a button is held down, and the hints and
    // the hand cursor would not follow the pointer.
    ImageRemoteControl->setMouseTracking(true);
    setMouseTracking(true);
    // Keys pressed on the ticker band act as here.
    if (Window.FormTimelineInfo)
        Window.FormTimelineInfo->FormKeyDown = [self = QPointer<TFormRemoteControl>(this)](QKeyEvent* event) {
            // The ticker belongs to the main window and may outlive this one. The QPointer turns
            // null when the remote control is destroyed, and the key is then ignored.
            if (self)
                self->FormKeyDown(event->key(), event->modifiers());
        };
}

// Null when there is no graph, so each caller tests the result before using it. The main window
// keeps the ownership.
TFormTimelineGraph* TFormRemoteControl::TimelineGraph() const { return Window.FormTimelineGraph.get(); }

// Ends the handlers that show or hide other windows, so that the next key reaches the remote
// control again.
void TFormRemoteControl::FocusBack() { TakeFocus(); }

// ---- projector buttons ----

void TFormRemoteControl::ButtonProjectorResetClick() { Control.ProjectorReset(); }
void TFormRemoteControl::ButtonProjectorPCModeOffClick() { Control.PCModeOff(); }
void TFormRemoteControl::ButtonProjectorStatusClick() { Control.ShowProjectorStatus(); }
void TFormRemoteControl::ButtonActivateAutofocusClick() { Control.SetAutofocus(true); }
void TFormRemoteControl::ButtonDeactivateAutofocusClick() { Control.SetAutofocus(false); }

void TFormRemoteControl::GroupBoxOperationModeClick()
{
    // With neither radio button checked, nothing is sent and the mode stays as it is.
    if (RadioButtonOperationModeManual->isChecked())
        Control.SetOperationMode(false);
    else if (RadioButtonOperationModeTest->isChecked())
        Control.SetOperationMode(true);
}

// ---- options ----

void TFormRemoteControl::CheckBoxDispMagChangeDlgClick()
{
    Window.DefaultValues.ShowDialogMagazineChange = CheckBoxDispMagChangeDlg->isChecked();
}

void TFormRemoteControl::CheckBoxDispMagChangeHintClick()
{
    Window.DefaultValues.ShowHintMagazineChange = CheckBoxDispMagChangeHint->isChecked();
}

void TFormRemoteControl::CheckBoxDispScreenSimulationClick()
{
    const bool checked = CheckBoxDispScreenSimulation->isChecked();
    Window.DefaultValues.ShowDialogScreenSimulation = checked;
    // The box alone does not decide: the connection and the finished timeline check count too. The
    // setting above keeps what the user chose, even when the simulation cannot show now.
    State.SimulateScreen = SimulateScreenOf(State.Connected, Window.Session->State.TimelineCheckDone(), checked);
    ProcessMessages();
    if (State.SimulateScreen)
        ShowScreenSimulationWithBorder();
    else if (ScreenSimulationWindow && ScreenSimulationWindow->isVisible())
        ScreenSimulationWindow->close();
    EnableControls();
    FocusBack();
}

void TFormRemoteControl::CheckBoxShowSlidesWithTextClick()
{
    Window.DefaultValues.ShowSlidesWithText = CheckBoxShowSlidesWithText->isChecked();
}

void TFormRemoteControl::CheckBoxShowTimelineGraphClick()
{
    const bool checked = CheckBoxShowTimelineGraph->isChecked();
    Window.DefaultValues.ShowTimelineGraph = checked;
    // Hidden, not closed: the graph stays built, and it refuses to close while this window is open.
    if (QWidget* graph = TimelineGraphWindow) {
        if (checked && !graph->isVisible())
            ShowWithoutTakingFocus(graph, this);
        else
            graph->hide();
    }
    TickerToFront();
    FocusBack();
}

void TFormRemoteControl::CheckBoxShowTimelineInfoClick()
{
    // The box has three states, which are stored as two flags: whether the ticker shows, and
    // whether it shows with the preview.
    const TTimelineInfoSettings settings = TimelineInfoSettings(TimelineInfoOption());
    Window.DefaultValues.ShowTimelineInfo = settings.Show;
    Window.DefaultValues.ShowTimelineInfoPreview = settings.Preview;
    UpdateTimelineInfoHint();
    if (TFormTimelineInfo* ticker = Window.FormTimelineInfo.get()) {
        // The ticker is hidden in every case and comes back only if it is wanted and the timeline
        // check is done. Before that check the choice is stored, but no ticker appears.
        ticker->hide();
        if (settings.Show && Window.Session->State.TimelineCheckDone()) {
            ticker->show();
            ticker->SetTimelineInfo(State.ProgNo, false);
        }
        ticker->FormPaint();
    }
    // Only the ticker comes or goes: the windows that still fit stay where they stand (the
    // remote control moved under the pointer, and the next click missed).
    ArrangeWindows(true);
    EnableControls();
    FocusBack();
}

void TFormRemoteControl::CheckBoxTimelineInfoBoldFontClick()
{
    Window.DefaultValues.TimelineInfoBoldFont = CheckBoxTimelineInfoBoldFont->isChecked();
    if (TFormTimelineInfo* ticker = Window.FormTimelineInfo.get()) {
        // The ticker may be hidden at this point. It is repainted all the same, and the
        // information of the current step is set again in the new font.
        ticker->FormPaint();
        ticker->SetTimelineInfo(State.ProgNo, true);
    }
}

void TFormRemoteControl::CheckBoxTimelineInfoSoftScrollingClick()
{
    Window.DefaultValues.TimelineInfoSoftScrolling = CheckBoxTimelineInfoSoftScrolling->isChecked();
    if (TFormTimelineInfo* ticker = Window.FormTimelineInfo.get()) {
        ticker->FormPaint();
        ticker->SetTimelineInfo(State.ProgNo, true);
    }
}

void TFormRemoteControl::EditTimelineInfoFontSizeExit()
{
    const std::optional<int> size = AcceptedNumber(EditTimelineInfoFontSize);
    // The size has to pass two tests, the limits of the edit and the ticker's own rule for font
    // sizes. If either fails, the stored size stays and the typed text is left standing.
    if (!size || !IsTimelineInfoFontSize(*size))
        return;
    Window.DefaultValues.TimelineInfoFontSize = *size;
    if (TFormTimelineInfo* ticker = Window.FormTimelineInfo.get()) {
        ticker->FormPaint();
        ticker->SetTimelineInfo(State.ProgNo, true);
    }
    // The windows are arranged anew only while the graph is visible. With a hidden graph or none,
    // a new font size moves nothing.
    if (TimelineGraphWindow && TimelineGraphWindow->isVisible())
        ArrangeWindows();
}

void TFormRemoteControl::CheckBoxHideMainFormClick()
{
    const bool hide = CheckBoxHideMainForm->isChecked();
    Window.DefaultValues.HideMainForm = hide;
    // Acts only where the window's state differs from the choice. When the box is cleared, a
    // maximized main window goes back to normal size as well as a minimized one, and the top-most
    // windows are restored only in that branch.
    if (hide && !Window.isMinimized()) {
        Window.showMinimized();
    } else if (!hide && (Window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        Window.showNormal();
        Window.Action(TActionId::RestoreTopMostForms)->trigger();
    }
    FocusBack();
}

void TFormRemoteControl::CheckBoxShowBlinkClick()
{
    Window.DefaultValues.ShowBlink = CheckBoxShowBlink->isChecked();
    if (!Window.DefaultValues.ShowBlink) {
        // Blinking can be switched off in either phase. Clearing the phase and setting the steady
        // colour keeps the ticker from staying in the blink colour.
        State.BlinkPhase = false;
        TickerSteadyColour();
    }
    EnableControls();
}

void TFormRemoteControl::CheckBoxDisableScreenSaverClick()
{
    Window.DefaultValues.DisableScreenSaver = CheckBoxDisableScreenSaver->isChecked();
    // Passed on at once, so the change takes effect during the show and not just at the next
    // start.
    Control.DisableScreenSaverChanged(Window.DefaultValues.DisableScreenSaver);
}

void TFormRemoteControl::CheckBoxStartAudioAfterSlideEntryClick()
{
    Window.DefaultValues.StartAudioAfterSlideEntry = CheckBoxStartAudioAfterSlideEntry->isChecked();
}

void TFormRemoteControl::CheckBoxCOMPortMonitoringClick()
{
    const bool on = CheckBoxCOMPortMonitoring->isChecked();
    Window.DefaultValues.COMPortMonitoring = on;
    // The link writes its lines only while monitoring is on.
    if (State.Serial)
        State.Serial->Settings.COMPortMonitoring = on;
    // Without a connection only the setting and the link's flag change. The monitor window is
    // neither opened nor closed, and no window moves.
    if (!State.Connected)
        return;
    if (QWidget* monitor = Window.FormCOMPortMonitor.get()) {
        if (on && !monitor->isVisible())
            monitor->show();
        else if (!on && monitor->isVisible())
            monitor->close();
    }
    ArrangeWindows();
    FocusBack();
}

void TFormRemoteControl::CheckBoxDeactivateEndButtonClick()
{
    Window.DefaultValues.DeactivateEndButton = CheckBoxDeactivateEndButton->isChecked();
}

void TFormRemoteControl::CheckBoxShowGeneralDialogsClick()
{
    Window.DefaultValues.ShowGeneralDialogs = CheckBoxShowGeneralDialogs->isChecked();
}

void TFormRemoteControl::CheckBoxRememberDialogPositionsClick()
{
    Window.DefaultValues.RememberDialogPositions = CheckBoxRememberDialogPositions->isChecked();
}

void TFormRemoteControl::EditFadingFrameCountChange()
{
    // Only marks the graph as out of date and does not rebuild it, so typing a number of three
    // digits costs three flag settings. The number itself is stored by EditFadingFrameCountExit.
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->RebuildNeeded = true;
}

void TFormRemoteControl::EditFadingFrameCountExit()
{
    // A number that is not accepted leaves the last good count in the settings.
    if (const std::optional<int> count = AcceptedNumber(EditFadingFrameCount))
        Window.DefaultValues.FadingFrameCount = *count;
}

void TFormRemoteControl::EditGlobalBrightnessExit()
{
    if (const std::optional<double> factor = AcceptedNumber(EditGlobalBrightness))
        Window.DefaultValues.GlobalBrightness = *factor;
}

// For boxes with two states. The handler reads the box, so the box has to be set before the call:
// if it is on and the standard is off, it is cleared first and the handler then stores false.
void TFormRemoteControl::SetStandardOption(QCheckBox* box, bool checked, void (TFormRemoteControl::*handler)())
{
    // An option that already has its standard value is left alone, which spares the side effects
    // of its handler, such as windows opening, closing or being arranged.
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    (this->*handler)();
}

// Puts the options back to the values of StandardRemoteControlOptions. Most go through their own
// click handler, so each change is stored and takes effect just as if the user had clicked the
// box.
void TFormRemoteControl::ButtonStandardClick()
{
    using T = TFormRemoteControl;
    const TRemoteControlOptions& o = StandardRemoteControlOptions;
    SetStandardOption(CheckBoxDispMagChangeDlg, o.ShowDialogMagazineChange, &T::CheckBoxDispMagChangeDlgClick);
    SetStandardOption(CheckBoxDispMagChangeHint, o.ShowHintMagazineChange, &T::CheckBoxDispMagChangeHintClick);
    SetStandardOption(CheckBoxDispScreenSimulation, o.ShowDialogScreenSimulation,
                      &T::CheckBoxDispScreenSimulationClick);
    SetStandardOption(CheckBoxShowSlidesWithText, o.ShowSlidesWithText, &T::CheckBoxShowSlidesWithTextClick);
    const QString frames = QString::number(o.FadingFrameCount);
    if (EditFadingFrameCount->text() != frames) {
        EditFadingFrameCount->setText(frames);
        // setText does not emit textEdited, so the graph has to be marked by hand, and only when
        // the number really changed.
        EditFadingFrameCountChange();
    }
    SetStandardOption(CheckBoxShowTimelineGraph, o.ShowTimelineGraph, &T::CheckBoxShowTimelineGraphClick);
    EditTimelineInfoFontSize->setText(QString::number(o.TimelineInfoFontSize));
    // Checked stands for the ticker with preview, partially checked for the ticker without it, and
    // unchecked for no ticker. SetStandardOption cannot do this, because isChecked is also true
    // for a partially checked box.
    const Qt::CheckState info = o.TimelineInfo == TTimelineInfoOption::WithPreview      ? Qt::Checked
                                : o.TimelineInfo == TTimelineInfoOption::WithoutPreview ? Qt::PartiallyChecked
                                                                                        : Qt::Unchecked;
    if (CheckBoxShowTimelineInfo->checkState() != info) {
        CheckBoxShowTimelineInfo->setCheckState(info);
        CheckBoxShowTimelineInfoClick();
    }
    SetStandardOption(CheckBoxTimelineInfoBoldFont, o.TimelineInfoBoldFont, &T::CheckBoxTimelineInfoBoldFontClick);
    SetStandardOption(CheckBoxTimelineInfoSoftScrolling, o.TimelineInfoSoftScrolling,
                      &T::CheckBoxTimelineInfoSoftScrollingClick);
    SetStandardOption(CheckBoxHideMainForm, o.HideMainForm, &T::CheckBoxHideMainFormClick);
    SetStandardOption(CheckBoxShowBlink, o.ShowBlink, &T::CheckBoxShowBlinkClick);
    SetStandardOption(CheckBoxDisableScreenSaver, o.DisableScreenSaver, &T::CheckBoxDisableScreenSaverClick);
    SetStandardOption(CheckBoxStartAudioAfterSlideEntry, o.StartAudioAfterSlideEntry,
                      &T::CheckBoxStartAudioAfterSlideEntryClick);
    SetStandardOption(CheckBoxCOMPortMonitoring, o.COMPortMonitoring, &T::CheckBoxCOMPortMonitoringClick);
    SetStandardOption(CheckBoxDeactivateEndButton, o.DeactivateEndButton, &T::CheckBoxDeactivateEndButtonClick);
    SetStandardOption(CheckBoxShowGeneralDialogs, o.ShowGeneralDialogs, &T::CheckBoxShowGeneralDialogsClick);
    SetStandardOption(CheckBoxRememberDialogPositions, o.RememberDialogPositions,
                      &T::CheckBoxRememberDialogPositionsClick);
    // setText on the font size edit runs no handler, so the size is stored here. The handlers
    // above may already have painted the ticker with the old size, hence one more paint.
    Window.DefaultValues.TimelineInfoFontSize = o.TimelineInfoFontSize;
    if (TFormTimelineInfo* ticker = Window.FormTimelineInfo.get())
        ticker->FormPaint();
    if (TimelineGraphWindow && TimelineGraphWindow->isVisible())
        ArrangeWindows();
}

// ---- keys ----

void TFormRemoteControl::MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift) { ::MapMultimediaKeys(key, shift); }

// Keys from eventFilter, keyPressEvent and the ticker band all arrive here. The method gathers the
// present state into one input, lets DecideRemoteControlKey choose and then carries out the
// decision. The result tells the caller whether the key is used up.
bool TFormRemoteControl::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // A hidden remote control takes no keys, so they stay with whoever passed them on.
    if (!isVisible())
        return false;
    TRemoteKeyInput in;
    in.Key = key;
    in.Modifiers = shift;
    in.Mode = State.Mode;
    in.ShowState = State.ShowState;
    // Buttons are numbered from 1, and both arrays use that number as the index. 0 means "no
    // button", as in the result of ButtonAt.
    for (int i = 1; i <= RCButtonCount; ++i)
        in.HotSpots[size_t(i)] = Buttons[i].Enabled;
    in.PlayerVisible = AudioPlayerVisible();
    in.NextRefused = Controls.NextRefused;
    in.PriorRefused = Controls.PriorRefused;
    in.DocumentOpen = Control.Document.DocumentOpen();
    in.ProgramIncomplete = State.ProgramIncomplete();
    const TRemoteKeyDecision d = DecideRemoteControlKey(in);
    switch (d.Command) {
    case TRemoteKeyCommand::NoStart:
        ShowNoStartReason(d.Reason);
        break;
    case TRemoteKeyCommand::Send:
        Control.SendKeyCommand(d.ProjectorCommand);
        break;
    case TRemoteKeyCommand::ToggleCompactView:
        ToggleCompactView();
        break;
    case TRemoteKeyCommand::ToPlayer: {
        // Built from the decision's key and modifiers, not from the event that came in. It lives
        // on the stack, so the player has to be done with it when the call returns.
        QKeyEvent handed(QEvent::KeyPress, d.Key, d.Modifiers);
        FormAudioPlayerPro->FormKeyDown(&handed);
        break;
    }
    default:
        RunKeyCommand(d.Command, d.LiveEditCode);
        break;
    }
    // Consumed is separate from the command. When it is false the key goes on to the control, and
    // if that ignores it too, it travels up to keyPressEvent, which asks here again.
    return d.Consumed;
}

// Runs the commands that the keyboard and the picture share. The others, such as NoStart or Send,
// fall to the default and do nothing, so callers have to deal with them first.
void TFormRemoteControl::RunKeyCommand(TRemoteKeyCommand command, int liveEditCode)
{
    switch (command) {
    case TRemoteKeyCommand::GoNext: GoNext(); break;
    case TRemoteKeyCommand::StopGo: StopGo(); break;
    case TRemoteKeyCommand::GoPrior: GoPrior(); break;
    case TRemoteKeyCommand::EndSlideShow: EndSlideShow(); break;
    // The cast keeps only the low eight bits, so codes have to lie in 0 to 255; 256 would arrive
    // as 0.
    case TRemoteKeyCommand::LiveEdit: LiveEdit(std::uint8_t(liveEditCode)); break;
    default: break;
    }
}

void TFormRemoteControl::keyPressEvent(QKeyEvent* event)
{
    // Keys handed to the window itself (by the ticker, the graph, the main window), and keys
    // its controls left.
    if (FormKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // QDialog has its own use for keys left over: Escape rejects the dialog and Enter presses the
    // default button.
    QDialog::keyPressEvent(event);
}

// Sees the events of the child widgets before they do. Returning true stops an event there;
// whatever is not handled goes to QDialog's filter and then to the control.
bool TFormRemoteControl::eventFilter(QObject* watched, QEvent* event)
{
    // Presses and releases on the picture end here, while moves are only noted and go on.
    if (watched == ImageRemoteControl && PictureEvent(event))
        return true;
    // A release counts only with the left button and inside the box, so dragging out before
    // letting go cancels the click. The event itself is not stopped.
    if (watched == GroupBoxOperationMode && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        GroupBoxOperationMode->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        GroupBoxOperationModeClick();
    // The key preview: a key the remote control acted on goes no further. Space is the remote
    // control's also while it ignores the keys (program mode before the transfer): on the focused
    // button (OK, after the showing began) it would close the window.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched != this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the press runs a command. A release that did so too would carry out each key twice.
        if (event->type() == QEvent::KeyPress && FormKeyDown(key->key(), key->modifiers()))
            return true;
        // Press and release are both held back, because a Qt button goes down at the press of
        // Space and clicks at its release.
        if (key->key() == Qt::Key_Space && isVisible())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- pointer ----

bool TFormRemoteControl::PictureEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Mouse positions are relative to the widget. PicturePoint converts them to the picture's
        // coordinates, which the handlers pass to ButtonAt.
        const QPoint at = PicturePoint(static_cast<QMouseEvent*>(event)->position().toPoint());
        ImageRemoteControlMouseMove(at.x(), at.y());
        return false;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press. Without this case the second of two
    // quick clicks would have a release but no press.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = PicturePoint(mouse->position().toPoint());
        ImageRemoteControlMouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = PicturePoint(mouse->position().toPoint());
        ImageRemoteControlMouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
        // The click comes after the release has been handled, and for the left button only.
        if (mouse->button() == Qt::LeftButton)
            ImageRemoteControlClick();
        return true;
    }
    default:
        return false;
    }
}

void TFormRemoteControl::ImageRemoteControlMouseMove(int x, int y)
{
    // While a mouse button is held on the picture, the hint and the cursor stay as they are, even
    // if the pointer slides over another button.
    if (State.FocusKeyHeld)
        return;
    const int number = ButtonAt(x, y);
    const QString hint = number ? RCButtonHint(number, State.Mode, State.ShowState) : QString();
    // A hint already on screen does not change with setToolTip. It is therefore replaced when the
    // pointer moves to a button with another hint, and taken away when there is none.
    if (hint != ImageRemoteControl->toolTip() && QToolTip::isVisible()) {
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), hint, ImageRemoteControl);
    }
    ImageRemoteControl->setToolTip(hint);
    if (number) {
        ImageRemoteControl->setCursor(Qt::PointingHandCursor);
    } else {
        // Off a hot spot no hint shows, neither the picture's nor one the window would give.
        ShowHint = false;
        ImageRemoteControl->unsetCursor();
    }
}

// The counterpart to the picture's move handler: once the pointer is over the window's own area,
// hints are allowed again.
void TFormRemoteControl::FormMouseMove() { ShowHint = true; }

void TFormRemoteControl::mouseMoveEvent(QMouseEvent* event)
{
    // Moves its controls leave come here too; only the window's own area counts.
    if (!childAt(event->position().toPoint()))
        FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

// A widget without a hint of its own ignores the tool tip event, and Qt passes it to the parent.
// Off the buttons the picture's request thus ends here, and ShowHint decides whether the window
// may answer it.
bool TFormRemoteControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !ShowHint) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void TFormRemoteControl::ImageRemoteControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!RCButtonPressCounts(button, shift))
        return;
    // Set for a press anywhere on the picture, also beside the buttons. It freezes hints and
    // cursor until ImageRemoteControlMouseUp clears it.
    State.FocusKeyHeld = true;
    const int number = ButtonAt(x, y);
    if (number)
        Buttons[number].Pressed = true;
    // Drawn before the focus starts to move, so that the key already looks pressed.
    DrawRemoteControl();
    // Only the two focus keys act on the press, for as long as they are held. The other buttons
    // act on the release.
    if (number == rcFocusForward)
        RepeatFocusForward();
    else if (number == rcFocusBackward)
        RepeatFocusBackward();
}

void TFormRemoteControl::ImageRemoteControlMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // The button under the pointer at the release counts, not the one that was pressed. Letting go
    // beside the buttons gives 0.
    const int number = ButtonAt(x, y);
    // The Next key where it cannot be pressed: why no run can start, as Space tells it.
    TNoStartReason refusedNext = TNoStartReason::None;
    if (number == 0 && Buttons[rcNext].Contains(x, y))
        refusedNext = NoStartReason(State.Mode, State.ShowState, Control.Document.DocumentOpen(), State.ProgramIncomplete());
    const TRCButtonRelease r = DecideRCButtonRelease(number, State.Mode, button, shift, refusedNext);
    // A release that does not count leaves the held state and the pressed buttons untouched.
    if (!r.Released)
        return;
    // Cleared before the command runs, so that whatever the command sets off no longer finds a key
    // held.
    State.FocusKeyHeld = false;
    // Every pressed key goes up, also one that was disabled while it was held.
    for (int i = 1; i <= RCButtonCount; ++i)
        Buttons[i].Pressed = false;
    DrawRemoteControl();
    // RunKeyCommand ignores NoStart, so the reason has to be shown here.
    if (r.Command == TRemoteKeyCommand::NoStart)
        ShowNoStartReason(r.Reason);
    else
        RunKeyCommand(r.Command, r.LiveEditCode);
    // The first drawing showed the keys going up; this one shows what the command has changed,
    // such as buttons now enabled or disabled.
    DrawRemoteControl();
}

void TFormRemoteControl::ImageRemoteControlClick()
{
    if (ButtonHelp->isVisible() && !ButtonHelp->hasFocus())
        ButtonHelp->setFocus();
}

// ---- the audio player ----

void TFormRemoteControl::PauseTrack(int track)
{
    // Pausing needs the player to be visible. The two methods below need only that it exists.
    if (AudioPlayerVisible() && track >= 0 && track < 2)
        FormAudioPlayerPro->PauseExecute(FormAudioPlayerPro->ToolButtonPause[size_t(track)]);
}

bool TFormRemoteControl::TrackFollowsRun(int track)
{
    // Tracks are 0 and 1. Another number, or no player, gives false without reading the channel.
    return FormAudioPlayerPro && track >= 0 && track < 2 && FormAudioPlayerPro->Channels[track].FollowsRun != 0;
}

void TFormRemoteControl::ResetRunPosition(int track)
{
    if (FormAudioPlayerPro && track >= 0 && track < 2)
        FormAudioPlayerPro->Channels[track].RunPos = 0;
}

// ---- the timeline graph's simulation run ----

void TFormRemoteControl::GraphSelectStep(int n)
{
    // Without a graph this does nothing, and the same holds for the simulation calls below.
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->SelectStep(n, false);
}

bool TFormRemoteControl::SimulationRunActive()
{
    const TFormTimelineGraph* graph = TimelineGraph();
    return graph && graph->RunStarted;
}

void TFormRemoteControl::StartSimulationRun(int n)
{
    TFormTimelineGraph* graph = TimelineGraph();
    if (!graph)
        return;
    // The order matters: the simulation is switched on and the start step set before the Next
    // call, which sets the run going. SimulationNext uses the same call to move on.
    graph->ScreenSimulationShowHideExecute(TShowHideSender::On);
    graph->StartProgNo = n;
    graph->ScreenSimulationNextExecute();
}

void TFormRemoteControl::SimulationNext()
{
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->ScreenSimulationNextExecute();
}

void TFormRemoteControl::SimulationPrev()
{
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->ScreenSimulationPrevExecute();
}

void TFormRemoteControl::SimulationPause()
{
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->ScreenSimulationPauseExecute();
}

bool TFormRemoteControl::SimulationFramePauses()
{
    const TFormTimelineGraph* graph = TimelineGraph();
    if (!graph)
        return false;
    const Vector<FadeStep>& frames = graph->Graph.FadeSteps;
    const int column = graph->CursorColumn;
    // The tests run from left to right, and the frame is read only when the list is allocated and
    // the cursor column lies inside it. Both ends count as inside: with columns 0 to 9, column 10
    // gives false and nothing is read.
    return frames.IsAllocated() && column >= frames.Low() && column <= frames.High() && frames[column].PauseFrame;
}

void TFormRemoteControl::EndSimulationRun()
{
    if (TFormTimelineGraph* graph = TimelineGraph())
        graph->ScreenSimulationEndExecute();
}
