// On a desktop (X11 with a window manager: tests/desktop-run) every window and dialog of the
// program, opened as the program opens it (the walk of tests/common/ui/WindowWalk.h, the
// accelerator walk's, with the messages it meets shown as boxes), stands in front once it is open:
// above every other window of the program in the window manager's stacking order, its centre
// covered by no other window of the program, its frame whole on the screen. The help window
// stands open from the start, as it does after "Neu": a stay-on-top window that is no dialog's
// owner. At the font sizes 8 and 16; ctest runs this on the desktops of 1366 x 768, 1280 x 1024
// and 1920 x 1080 (app_ui_desktop_walk_*); elsewhere it is skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/Desktop.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WindowWalk.h"
#include "files/ShowSession.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

struct TDesktopWalk : TShellAtFontSize {
    void Prepare() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        // The news page opens where the walk opens the help, not a second after the start.
        window->DefaultValues.ShowNews = false;
        TShowTables& t = window->Session->ShowTables;
        TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
        window->Session->State.SetDocumentOpen(true);
        window->UpdateActionStates(true);
    }
};

TEST_P(TDesktopWalk, EveryWindowStandsInFrontOnceItIsOpen)
{
    if (IsSkipped())
        return;
    ScriptedDialogs dialogs;
    QStringList faults;
    const auto look = [&](QWidget* w, const char* name) {
        // The help window that a modal window opens stands before it; a window that is no
        // dialog (the main window, a show window) may lie below the help window it did not open.
        QList<const QWidget*> above;
        if (window->FormHelp && !w->isModal())
            above << window->FormHelp;
        const QString title = QString::fromUtf8(name) + QStringLiteral(" ") + desktop::NameOf(w);
        for (const QString& fault : WaitInFront(w, above))
            faults << title + QStringLiteral(": ") + fault;
        const QRect frame = DesktopFrame(w);
        std::cout << "desktop walk: " << title.toStdString() << " frame " << frame.x() << ',' << frame.y() << ' '
                  << frame.width() << 'x' << frame.height() << '\n';
    };
    ShowMessagesAsBoxes(dialogs, [&](QWidget* box) { look(box, "Meldung"); });
    // The schedule's help page, as after "Neu": open, not active.
    window->ShowHelp(HelpContents, 0, false);
    ASSERT_TRUE(window->FormHelp);

    TWindowWalk walk(*window, dialogs);
    walk.ActLikeTheUser = true;
    walk.Look = look;
    walk.Run();

    EXPECT_GE(walk.Walked.size(), 50u);
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDesktopWalk, ::testing::Values(8, 16));

} // namespace
