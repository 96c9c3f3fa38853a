#pragma once
// TProgStepActions: the timeline editor's actions on program steps: shifting the selected steps
// one place towards the start or the end (also with the up-down control of the timeline tool
// bar), deleting the current, the selected or all steps, and the dialog that sets the dissolve
// properties of the selected steps (made on first use). The operations are the table rules'
// (model/TableRules.h) and the dialog's core (model/DissolveProperties.h); this class only
// connects them.

#include <QObject>
#include <QPointer>

class TCarvelin;
class TFormDissolveProperties;

class TProgStepActions : public QObject {
public:
    explicit TProgStepActions(TCarvelin& window);
    ~TProgStepActions() override;

    TCarvelin& Window;

    TFormDissolveProperties* FormDissolveProperties();
    // "&Überblend-Eigenschaften editieren": the dialog, modally.
    int TimelineEditDissolvePropertiesExecute();

private:
    QPointer<TFormDissolveProperties> dissolve_;
};
