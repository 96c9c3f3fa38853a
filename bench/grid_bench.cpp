// The timeline grid on a full show (16 magazines x 100 slots, 999 steps): the time to fill the
// grid (bind the table and paint the first screen) and to repaint after one edit typed into a
// cell (through the field rules, one undo step each), next to a plain QTableView over a
// QStandardItemModel holding the same texts.
// Goals: a repaint after an edit under 16 ms, filling under 200 ms.

#include "BenchAim.h"
#include "app/ui/Carvelin.h"
#include "FullShowWindow.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 7;

double BestOf(const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// Paints the view's visible cells now.
void Paint(QAbstractItemView* view)
{
    (void)view->viewport()->grab();
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    TCarvelin window;
    OpenFullShow(window);
    TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
    TSQLMemTable& steps = window.Session->ShowTables.TableTimeline;

    // Fill: bind the table and paint the first screen.
    const double fill = BestOf([&] { grid->SetDataSet(nullptr); },
                               [&] {
                                   grid->SetDataSet(&steps);
                                   Paint(grid);
                               });
    // Edit: one brightness typed into the current step, posted, then the repaint.
    const QModelIndex cell = grid->model()->index(500, grid->FindColumn("Brightness"));
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell);
    int value = 50;
    const double edit = BestOf({}, [&] {
        grid->model()->setData(cell, QString::number(++value));
        if (steps.State() != dsBrowse)  // the field rule posts at once
            steps.Post();
        Paint(grid);
    });

    // The same texts in a plain model.
    QTableView plain;
    plain.resize(grid->size());
    plain.show();
    const int rows = grid->model()->rowCount(), columns = grid->model()->columnCount();
    QStandardItemModel* model = nullptr;
    const double plainFill = BestOf(
        [&] {
            plain.setModel(nullptr);
            delete model;
            model = nullptr;
        },
        [&] {
            model = new QStandardItemModel(rows, columns);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    model->setItem(r, c, new QStandardItem(grid->model()->index(r, c).data().toString()));
            plain.setModel(model);
            Paint(&plain);
        });
    const QModelIndex plainCell = model->index(500, grid->FindColumn("Brightness"));
    plain.scrollTo(plainCell);
    const double plainEdit = BestOf({}, [&] {
        model->setData(plainCell, QString::number(++value));
        Paint(&plain);
    });

    std::printf("timeline grid, 999 steps, %d columns (best of %d, ms)\n", columns, Runs);
    std::printf("  fill:                TDbAltGrid %7.2f   QStandardItemModel %7.2f   (goal < 200)\n",
                fill, plainFill);
    std::printf("  repaint after edit:  TDbAltGrid %7.2f   QStandardItemModel %7.2f   (goal < 16)\n",
                edit, plainEdit);
    delete model;
    ReportAim(BenchText("timeline grid's fill %.2f ms", fill), "under 200 ms", fill < 200);
    ReportAim(BenchText("timeline grid's repaint after an edit %.2f ms", edit), "under 16 ms, a frame", edit < 16);
    return 0;
}
