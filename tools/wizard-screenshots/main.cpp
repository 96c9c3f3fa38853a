// Walks the slide show wizard as a new user would, in the program's own main window on a
// fresh home folder: a new show of two 50-slot magazines, then finishing it (all slides into
// the timeline, the check) and presenting it in the screen simulation. Saves the pages and the
// screen afterwards into the folder given: wizard-screenshots <folder>. The messages are
// answered as a user would (take the slides over: yes; save: no) and printed. Run it under
// xvfb-run.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/VelComboBox.h"
#include "common/ui/ShellHome.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"
#include "reports/ui/FormTimelineCheckDissolve.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>

namespace {

// One step of the walk: it runs once its condition holds (polled from the running event loop).
struct TStep {
    std::function<bool()> ready;
    std::function<void()> run;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallGermanTranslations(app);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir home;
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));
    window.DefaultValues.ShowGeneralDialogs = false;
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.DefaultValues.ShowSchedule = window.DefaultValues.ShowNews = false;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();

    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        int answer = r.Buttons & mbOK ? mrOk : mrNo;
        if (r.Text.contains(QStringLiteral("Sollen die Dias aller Magazine")))
            answer = mrYes;
        std::printf("[%s] %s -> %d\n", qPrintable(MessageDlgCaption(r.Type)), qPrintable(r.Text), answer);
        return answer;
    });

    TFormWizard& wizard = *window.FormWizard;
    bool ok = true;
    auto save = [&](QWidget* w, const char* name) {
        ok &= w->grab().save(folder.filePath(QString::fromLatin1(name)));
    };
    auto saveScreen = [&](const char* name) {
        ok &= QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(QString::fromLatin1(name)));
    };
    auto wizardUp = [&] { return wizard.isVisible() && QApplication::activeModalWidget() == &wizard; };
    auto page = [&](TWizardPage p) { return [&, p] { return wizardUp() && wizard.Wizard.Page == p; }; };
    auto always = [] { return true; };
    // The action's modal run; the next one starts only once the last has returned.
    bool running = false;
    auto runWizard = [&] {
        running = true;
        window.Action(TActionId::SlideShowWizard)->trigger();
        running = false;
    };

    std::deque<TStep> steps{
        {always, runWizard},
        {page(wpAction),
         [&] {
             save(&wizard, "wizard-1-action.png");
             wizard.RadioButtonCreateNewSlideShow->click();
             wizard.ButtonNext->click();
         }},
        {page(wpDefaults),
         [&] {
             save(&wizard, "wizard-2-defaults.png");
             wizard.ButtonNext->click();
         }},
        {page(wpMagazineCount),
         [&] {
             wizard.ComboBoxMagazineType->setCurrentIndex(1);
             wizard.ComboBoxMagazineCount->setCurrentIndex(1);
             save(&wizard, "wizard-3-magazines.png");
             wizard.ButtonNext->click();
         }},
        {page(wpInsertMagazines),
         [&] {
             save(&wizard, "wizard-4-insert.png");
             wizard.ButtonFinish->click();
         }},
        {[&] { return !running; },
         [&] {
             saveScreen("wizard-new-show.png");
             runWizard();
         }},
        {page(wpAction),
         [&] {
             save(&wizard, "wizard-1-action-magazines.png");
             wizard.RadioButtonFinishExistingSlideShow->click();
             wizard.ButtonNext->click();
         }},
        {page(wpTimelineCheck),
         [&] {
             wizard.CheckBoxScaleSlideShow->setChecked(false);
             save(&wizard, "wizard-5-timeline-check.png");
             wizard.ButtonNext->click();
         }},
        {page(wpSendSlideShow),
         [&] {
             wizard.RadioButtonSendSlideShowToTimelineGraph->click();
             save(&wizard, "wizard-6-hand-over.png");
             wizard.ButtonFinish->click();
         }},
        // The check's finishing options, as offered.
        {[&] { return FormTimelineCheckDissolve && FormTimelineCheckDissolve->isVisible(); },
         [&] { FormTimelineCheckDissolve->ButtonOK->click(); }},
        {[&] { return !running && window.Session->State.TimelineCheckDone(); },
         [&] {
             QTimer::singleShot(2500, [&] {
                 saveScreen("wizard-presented.png");
                 // The wizard's action waits until the graph is closed again.
                 window.FormTimelineGraph->close();
                 QApplication::processEvents();
                 window.UpdateActionStates(true);
                 runWizard();
             });
         }},
        // The checked show once more, now to the remote control, without a projector link: the
        // transfer goes into the simulated projector memory.
        {page(wpAction),
         [&] {
             save(&wizard, "wizard-1-action-checked.png");
             wizard.RadioButtonPresentSlideShow->click();
             wizard.ButtonNext->click();
         }},
        {page(wpSendSlideShow),
         [&] {
             wizard.RadioButtonSendSlideShowToRemoteControl->click();
             wizard.ButtonFinish->click();
         }},
        {[&] { return !running; },
         [&] {
             QTimer::singleShot(2500, [&] {
                 saveScreen("wizard-remote-control.png");
                 window.FormRemoteControl->close();
                 QTimer::singleShot(500, &app, &QApplication::quit);
             });
         }},
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!steps.empty() && steps.front().ready()) {
            // Run outside the poll: a step that opens a modal window must not hold the poll's
            // timer, which would not fire again inside that window's loop.
            QTimer::singleShot(0, steps.front().run);
            steps.pop_front();
        }
    });
    QTimer::singleShot(1500, [&] { poll.start(50); });
    QTimer::singleShot(60000, [&] {
        std::fprintf(stderr, "wizard-screenshots: stuck with %d steps left\n", int(steps.size()));
        saveScreen("wizard-stuck.png");
        ok = false;
        app.exit(1);
    });
    app.exec();
    std::printf("magazines %d, steps %d, checked %d\n", window.Session->ShowTables.TableMagazineHidden.RecordCount(),
                window.Session->ShowTables.TableTimelineHidden.RecordCount(),
                int(window.Session->State.TimelineCheckDone()));
    return ok ? 0 : 1;
}
