#include "editing/ui/ProgStepActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/UpDown.h"
#include "editing/ui/FormDissolveProperties.h"
#include "files/ShowSession.h"

#include <QAction>

TProgStepActions::TProgStepActions(TCarvelin& window) : Window(window)
{
    using A = TActionId;
    TTableRules& rules = Window.Session->TableRules;
    const struct {
        TActionId id;
        const char* hint;
        std::function<void()> handler;
    } actions[] = {
        {A::TimelineShiftProgStepsToFront,
         "Selektierte Programm-Schritte nach vorn (zu kleineren Programm-Nummern) verschieben",
         [&rules] { rules.TimelineShiftProgStepsToFrontExecute(); }},
        {A::TimelineShiftProgStepsToRear,
         "Selektierte Programm-Schritte nach hinten (zu größeren Programm-Nummern) verschieben",
         [&rules] { rules.TimelineShiftProgStepsToRearExecute(); }},
        {A::TimelineDeleteActualProgStep, "Aktuellen Programm-Schritt löschen",
         [&rules] { rules.TimelineDeleteActualProgStepExecute(); }},
        {A::TimelineDeleteSelectedProgSteps, "Selektierte Programm-Schritte löschen",
         [&rules] { rules.TimelineDeleteSelectedProgStepsExecute(); }},
        {A::TimelineDeleteAllProgSteps, "Alle Programm-Schritte löschen",
         [&rules] { rules.TimelineDeleteAllProgStepsExecute(); }},
        {A::TimelineEditDissolveProperties, "Die Überblend-Eigenschaften der selektierten Programm-Schritte editieren",
         [this] { TimelineEditDissolvePropertiesExecute(); }},
    };
    for (const auto& a : actions) {
        QAction* action = Window.Action(a.id);
        action->setStatusTip(QString::fromUtf8(a.hint));
        action->setToolTip(QString::fromUtf8(a.hint));
        Window.ConnectAction(a.id, this, a.handler);
    }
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
    if (!dissolve_)
        dissolve_ = new TFormDissolveProperties(Window);
    return dissolve_;
}

int TProgStepActions::TimelineEditDissolvePropertiesExecute() { return FormDissolveProperties()->exec(); }
