/*
 * Links the timeline's program-step actions to the code that carries them out. The constructor
 * does all the wiring once: five actions and the up-down control lead to the session's table
 * rules, and one opens the dissolve dialog, which is made at first use.
 */
#include "editing/ui/ProgStepActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/UpDown.h"
#include "editing/ui/FormDissolveProperties.h"
#include "files/ShowSession.h"

#include <QAction>

TProgStepActions::TProgStepActions(TCarvelin& window) : Window(window)
{
    using A = TActionId;
    // The lambdas below capture this reference, which binds them to the session's own object and
    // not to a local. They stay valid after the constructor returns, for as long as the session
    // lives.
    TTableRules& rules = Window.Session->TableRules;
    const struct {
        TActionId id;
        std::function<void()> handler;
    } actions[] = {
        {A::TimelineShiftProgStepsToFront, [&rules] { rules.TimelineShiftProgStepsToFrontExecute(); }},
        {A::TimelineShiftProgStepsToRear, [&rules] { rules.TimelineShiftProgStepsToRearExecute(); }},
        {A::TimelineDeleteActualProgStep, [&rules] { rules.TimelineDeleteActualProgStepExecute(); }},
        {A::TimelineDeleteSelectedProgSteps, [&rules] { rules.TimelineDeleteSelectedProgStepsExecute(); }},
        {A::TimelineDeleteAllProgSteps, [&rules] { rules.TimelineDeleteAllProgStepsExecute(); }},
        {A::TimelineEditDissolveProperties, [this] { TimelineEditDissolvePropertiesExecute(); }},
    };
    for (const auto& a : actions)
        Window.ConnectAction(a.id, this, a.handler);
    // The control may be null, and then only the menu actions shift steps. It has to exist before
    // this object is made to be connected.
    if (Window.UpDownShiftProgSteps)
        connect(Window.UpDownShiftProgSteps, &TUpDown::Click, this,
                [&rules](bool upper) { rules.UpDownShiftProgStepsClick(upper); });
}

TProgStepActions::~TProgStepActions()
{
    // The dialog is the main window's child; it goes before the session it shows.
    delete dissolve_;
}

TFormDissolveProperties* TProgStepActions::FormDissolveProperties()
{
    // The QPointer turns null by itself if the main window deletes the dialog first, so neither
    // this test nor the destructor meets a dangling pointer.
    if (!dissolve_)
        dissolve_ = new TFormDissolveProperties(Window);
    return dissolve_;
}

int TProgStepActions::TimelineEditDissolvePropertiesExecute() { return FormDissolveProperties()->exec(); }
