// The editors' select actions on a full show (16 magazines x 100 slots, 999 steps): selecting
// all 999 steps in the timeline editor and all 1,600 slots in the slide editor (all magazines
// shown), with the grids shown, each including the scroll handler, footers and action states
// the action runs once. Goal: under 100 ms, the limit a user takes as instant.

#include "BenchAim.h"
#include "BenchTiming.h"
#include "FullShowWindow.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QCheckBox>
#include <cstdio>

int main(int argc, char** argv)
{
    UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    TCarvelin window;
    OpenFullShow(window);
    // "&Alle Magazine" (its click handler: the box is the slide editor's and may be disabled).
    window.CheckBoxShowSlidesInAllMagazines->setChecked(true);
    window.GridEditors->CheckBoxShowSlidesInAllMagazinesClick();
    QApplication::processEvents();

    const struct {
        const char* Name;
        TEditorGrid Kind;
    } runs[] = {{"select all 999 steps", egTimeline}, {"select all 1,600 slots", egSlide}};
    for (const auto& r : runs) {
        TDbAltGrid* grid = window.GridEditors->EditorGrid(r.Kind);
        const double ms = BestOfRuns(5, [&] {
            grid->ClearRowSelection();
            window.GridEditors->SelectRows(r.Kind, TGridEditors::rcAll);
            QApplication::processEvents();
        });
        std::printf("%-24s %8.2f ms (%d rows selected; limit 100 ms)\n", r.Name, ms, grid->SelectedCount());
        ReportAim(BenchText("%s %.2f ms", r.Name, ms), "under 100 ms", ms < 100);
    }
    return 0;
}
