#pragma once
// TShowInfoActions: the main window's actions on the show's running time: "Dia-Show-&Info" (the
// information text in the long-message window), "D&ia-Show skalieren" (the scaling window) and
// "Dia-&Reihenfolge anzeigen" (the slide-order chart). It keeps both windows, made on first use,
// and is the view of the session's TShowInformation (reports/ShowInformation.h).

#include "reports/ShowInformation.h"

#include <QObject>
#include <QPointer>

class TCarvelin;
class TShowSession;
class TFormScaleSlideShow;
class TFormSlideOrder;

class TShowInfoActions : public QObject, public TShowInformationView {
public:
    // Connects the three actions (their enabled states stay the window's) and sets itself as
    // the view of the show information.
    explicit TShowInfoActions(TCarvelin& window);
    ~TShowInfoActions() override;

    TCarvelin& Window;
    TShowSession& Session;

    TFormScaleSlideShow* FormScaleSlideShow();
    TFormSlideOrder* FormSlideOrder();

    // The information text in the long-message window, modal.
    void SlideShowInfoExecute();
    // The warning on sync points, then the scaling window, modal; its result.
    int TimelineScaleSlideShowExecute();
    // The slide-order chart, modal, with the timeline grid's selection cleared first; afterwards
    // a visible remote control has the keyboard again. Its result.
    int TimelineShowSlideOrderExecute();

    // The remote-control window the keyboard goes back to (tests put a plain window); none: the
    // program's.
    QPointer<QWidget> RemoteControlWindow;

    // TShowInformationView
    void UpdateActionStates(bool all) override;

private:
    QPointer<TFormScaleSlideShow> scale_;
    QPointer<TFormSlideOrder> order_;
};
