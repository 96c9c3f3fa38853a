// The windows and dialogs of the menus, tool bars, editors and show windows that no other screen
// test looks at, at the font sizes 8 and 16 chosen in the settings, over the main window that
// fills its screen's work area: each opened as its action or the window that owns it opens it,
// every text whole (CutControls), the frame inside the work area, and a click at each button's
// centre reaching that button. On a desktop the dialogs of fixed size are offered neither resizing
// nor maximising by the window manager. ctest runs these on a laptop's 1366 x 768, on 1280 x 1024,
// 1920 x 1080 and 2880 x 1800 (app_ui_other_windows_*), and on a desktop
// (app_ui_other_windows_desktop_*); on a smaller screen they are skipped.
#include "app/ui/Carvelin.h"
#include "app/ui/FormScreenCalculator.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/FormWait.h"
#include "app/ui/FormHelp.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioChannelInfo.h"
#include "audio/ui/FormAudioProperties.h"
#include "audio/ui/FormID3TagInfo.h"
#include "audio/ui/FormSelectAudioChannel.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/Desktop.h"
#include "common/ui/OnScreen.h"
#include "common/ui/StartedShell.h"
#include "editing/ui/FormDissolveProperties.h"
#include "editing/ui/FormGoto.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormLightTableComment.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormSelectMagType.h"
#include "editing/ui/FormShiftProtocol.h"
#include "editing/ui/FormShiftSlides.h"
#include "editing/ui/FormShowPicture.h"
#include "editing/ui/FormSlideShowDescription.h"
#include "editing/ui/ProgStepActions.h"
#include "editing/ui/RecordDialogs.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "files/ui/FormFileInfo.h"
#include "files/ui/FormSplitSlideShow.h"
#include "files/ui/SplitJoinActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/FormShowImage.h"
#include "graph/ui/LightFunctionWindows.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormCOMPortConfiguration.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormScreenBrightness.h"
#include "projector/ui/FormSlidePropertiesLiveMode.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "reports/ui/FormReportParams.h"
#include "reports/ui/FormScaleSlideShow.h"
#include "reports/ui/FormSlideOrder.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/ShowInfoActions.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Runs one long test body per font size against a single main window with a small show loaded.
// Windows whose opening call blocks go through Modal(), which lets a timer hand them to Look()
// from inside their own event loop; windows that are merely shown are passed to Look() directly.
// The name given with a window labels its failures and also decides, through FixedSize, whether
// the resizing check applies. The main window and its tables are shared by the whole body, so a
// window is closed before the next one opens, and the light table, which needs the magazine grid
// entered first, comes last.
struct TOtherWindowsOnScreen : TShellAtFontSize {
    // The dialogs of fixed size.
    const QStringList FixedSize = {QStringLiteral("Leinwand-Rechner"), QStringLiteral("Display-Helligkeit"),
                                   QStringLiteral("Gehe zu"), QString::fromUtf8("Überblendung"),
                                   QStringLiteral("Berichte"), QStringLiteral("Skalieren"),
                                   QStringLiteral("Verschieben"), QStringLiteral("Dia-Gruppe verschieben"),
                                   QStringLiteral("Teilen"), QStringLiteral("Audio-Eigenschaften"),
                                   QStringLiteral("Live-Modus"), QString::fromUtf8("Übertragung"),
                                   QStringLiteral("Leuchtpult-Kommentar")};
    // Later steps address programme step 1 by number, so the show needs at least one step.
    void Prepare() override
    {
        TShowTables& t = window->Session->ShowTables;
        TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
        // The tables are filled before the show is marked open, and the action states are
        // refreshed last, so that they are worked out from the finished state.
        window->Session->State.SetDocumentOpen(true);
        window->UpdateActionStates(true);
    }
    // The window whole in the work area, its texts whole, its buttons reached at their centres.
    void Look(QWidget* w, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        // Positions and sizes are read below, so the window has to come to rest first.
        Settle();
        EXPECT_EQ(w->font().pointSize(), GetParam());
        // frameGeometry() includes the title bar and borders. A window whose contents fit but
        // whose title bar sticks out of the work area fails here.
        EXPECT_TRUE(Area.contains(w->frameGeometry()))
            << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        // Joining an empty list gives an empty text; otherwise the failure prints the cut controls
        // one per line.
        EXPECT_EQ(CutControls(w).join(u'\n').toStdString(), "");
        // The lookup compares the name letter for letter, so a caller has to pass exactly the text
        // listed in FixedSize or this check is skipped.
        if (FixedSize.contains(name) && OnDesktop()) {
            // An empty list counts as resizable: the window manager may not have published its
            // answer yet, and that must not pass for a refusal.
            const auto resizable = [w] {
                const QStringList actions = AllowedActions(w);
                return actions.isEmpty() || actions.contains(QStringLiteral("RESIZE")) ||
                       actions.contains(QStringLiteral("MAXIMIZE_HORZ")) ||
                       actions.contains(QStringLiteral("MAXIMIZE_VERT"));
            };
            // The window manager answers in its own time, so the condition is polled while events
            // run instead of being read once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !resizable(); }))
                << "offered: " << AllowedActions(w).join(u',').toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // Buttons on hidden pages cannot be clicked, and those of a child dialog belong to
            // another window, so both are left out. The casts keep push and tool buttons and drop
            // check boxes and radio buttons.
            if (!b->isVisibleTo(w) || b->window() != w || !(qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)))
                continue;
            // The centre is translated into the window's coordinates; a button laid out beyond the
            // edge fails even though it counts as visible.
            EXPECT_TRUE(w->rect().contains(b->mapTo(w, b->rect().center()))) << b->objectName().toStdString();
            EXPECT_EQ(ClickMisses(w, b).toStdString(), "");
        }
    }
    // exec() does not return until its window closes, so the check cannot follow it. A timer
    // started beforehand fires inside the nested event loop, finds the modal window, looks at it
    // and closes it, which lets open() return.
    void Modal(const std::function<void()>& open, const QString& name)
    {
        bool looked = false;
        auto* poll = new QTimer;
        poll->setInterval(5);
        // The locals are captured by reference, which holds because the timer is stopped or
        // deleted before this method returns.
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            // Look() runs the event loop while it waits; a timer still ticking would enter this
            // handler again for the same window.
            poll->stop();
            // The timer is inside its own signal here, so it may not be deleted on the spot.
            poll->deleteLater();
            // Set before looking, so a failed check is not also reported as a window that did not
            // open.
            looked = true;
            Look(m, name);
            // A window may decline close(); for a dialog, reject() then still ends exec(), without
            // which the test would hang.
            m->close();
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        });
        poll->start();
        open();
        // open() came back without a modal window. The timer is still running and would otherwise
        // fire during a later window, with references to locals that are gone.
        if (!looked) {
            ADD_FAILURE() << name.toStdString() << " did not open";
            delete poll;
        }
    }
};

TEST_P(TOtherWindowsOnScreen, EveryWindowShowsWholeWithItsButtonsInReach)
{
    // Lives to the end of the body, so that the warning raised by the scaling action finds its
    // prepared answer.
    ScriptedDialogs dialogs;
    // The menus' and tool bars' windows, opened by their actions.
    const struct {
        TActionId Id;
        // Held as UTF-8 because of the umlauts and converted with fromUtf8() before it is compared
        // with FixedSize.
        const char* Name;
    } actions[] = {
        {TActionId::ScreenCalculator, "Leinwand-Rechner"},
        {TActionId::SetScreenBrightness, "Display-Helligkeit"},
        {TActionId::EditGoto, "Gehe zu"},
        {TActionId::SlideShowDescription, "Beschreibung"},
        {TActionId::TimelineEditDissolveProperties, "Überblendung"},
        {TActionId::SlideShowReport, "Berichte"},
        {TActionId::TimelineScaleSlideShow, "Skalieren"},
        {TActionId::TimelineShowSlideOrder, "Dia-Reihenfolge"},
    };
    // The scaling warns first.
    dialogs.Answer(mrOk, QStringLiteral("Beim Skalieren"));
    for (const auto& a : actions)
        Modal(
            [&] {
                // trigger() does nothing on a disabled action, so it is enabled by force; what is
                // tested here is the window, not the action's state.
                window->Action(a.Id)->setEnabled(true);
                window->Action(a.Id)->trigger();
            },
            QString::fromUtf8(a.Name));
    // The windows that editors, grids and show windows open.
    Modal([&] { FormSelectMagTypeInstance()->exec(); }, "Magazin-Typ");
    {
        TFormMagazineChange* m = FormMagazineChangeInstance();
        // This call returns while the window stands, so it is looked at directly and closed by
        // hand.
        m->ShowPrompt(QString::fromUtf8("Bitte Magazin 2 ankoppeln und dann OK drücken!"), "VRC\\AVI\\AddMagazine.avi");
        Look(m, "Magazinwechsel");
        m->close();
    }
    Modal([&] { window->SlideShiftActions->FormShiftSlides()->exec(); }, "Verschieben");
    Modal([&] { window->SlideShiftActions->FormMoveSlideGroup()->exec(); }, "Dia-Gruppe verschieben");
    {
        auto* p = window->SlideShiftActions->FormShiftProtocol();
        p->show();
        Look(p, "Verschiebe-Protokoll");
        p->close();
    }
    Modal([&] { window->SplitJoinActions->FormSplitSlideShow().exec(); }, "Teilen");
    Modal([&] { window->FormTimelineGraph->FormAudioProperties()->exec(); }, "Audio-Eigenschaften");
    Modal([&] { window->FormRemoteControl->FormSlidePropertiesLiveMode()->exec(); }, "Live-Modus");
    {
        AudioChannelInfo track;
        // The dialog lives on the lambda's stack. It is destroyed after exec() returns, when the
        // timer has finished with it.
        Modal([&] { TFormID3TagInfo f(track, window.get()); f.exec(); }, "Audio-Info");
    }
    Modal([&] { TFormSelectAudioChannel f(window.get()); f.exec(); }, "Audio-Kanal");
    Modal([&] { window->FormCOMPortConfiguration->ShowModal(); }, "COM-Port");
    window->FormCOMPortMonitor->show();
    Look(window->FormCOMPortMonitor.get(), "COM-Port-Monitor");
    window->FormCOMPortMonitor->close();
    window->FormSlideShowTransfer->show();
    Look(window->FormSlideShowTransfer.get(), "Übertragung");
    window->FormSlideShowTransfer->close();
    Modal([&] { window->FormFileInfo->ShowModal(); }, "Datei-Info");
    {
        TFormSearchForUpdates& u = window->UpdateWindow();
        u.show();
        Look(&u, "Aktualisierung");
        u.close();
    }
    {
        // The constructor sets the global FormWait itself, which is why the result of new is not
        // kept; the main window is passed as its parent.
        if (!FormWait)
            new TFormWait(window.get());
        FormWait->ShowProgress(3, 10, QString::fromUtf8("Dateien werden archiviert ..."));
        FormWait->show();
        Look(FormWait, "Bitte warten");
        FormWait->close();
    }
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline}) {
        TFormGridDisplay* d = window->GridEditors->FormGridDisplay(kind);
        d->show();
        Look(d, QStringLiteral("Spalten %1").arg(int(kind)));
        d->close();
    }
    // The light-function windows of each kind, opened from the timeline's cell.
    TShowTables& t = window->Session->ShowTables;
    for (const char* code : {"0", "1", "2", "3", "5", "6"}) {
        // The click handler below takes no argument and works from the current step, so the code
        // is written into step 1 and that step made current before the call.
        t.SetProgStepField(1, "LightFunction", true, code);
        t.GotoProgStep(1, true, false);
        Modal([&] { window->LightFunctionWindows->DBGridTimelineEditButtonClick(); },
              QStringLiteral("Lichtfunktion %1").arg(QLatin1String(code)));
    }
    Modal([&] { window->LightFunctionWindows->FormShowImage()->ShowModal(); }, "Bild");
    // The light table from the magazine editor, and its comment editor.
    window->GridEditors->DBGridMagazineEnter();
    // Entering the magazine grid changes what is possible, so the states are worked out anew.
    // Unlike in the loop above, the action is not enabled by force: it has to be enabled by this
    // refresh, or the assertion below fails.
    window->UpdateActionStates(true);
    window->Action(TActionId::LightTable)->trigger();
    // Stops the test here, since the following lines use the pointer.
    ASSERT_TRUE(window->FormLightTable && window->FormLightTable->isVisible());
    Look(window->FormLightTable.get(), "Leuchtpult");
    // The comment editor is reached through the light table, which therefore stays open until this
    // is done.
    Modal([&] { window->FormLightTable->FormLightTableComment()->exec(); }, "Leuchtpult-Kommentar");
    window->FormLightTable->close();
}

// GetParam() yields these point sizes, so the whole body runs twice, with a new fixture each time.
INSTANTIATE_TEST_SUITE_P(FontSizes, TOtherWindowsOnScreen, ::testing::Values(8, 16));

} // namespace
