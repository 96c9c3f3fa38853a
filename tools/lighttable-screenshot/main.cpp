// Fills a magazine with drawn pictures, opens the light table on it with a strip and the pointer
// on a slot, and saves the screen: lighttable-screenshot <folder> writes light-table.png. Run it
// under xvfb-run.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "common/TestPictures.h"
#include "editing/ui/FormLightTable.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

// A stored picture of the slot's format.
QByteArray StoredScene(TSlideFormat format, int seed)
{
    const QSize size = format == 1 ? QSize(240, 360) : format == 2 ? QSize(240, 240) : QSize(360, 240);
    return JpegBytes(ScenePicture(size.width(), size.height(), seed % 6), 85);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    // Slot 7 is occupied without a picture (grey), 9 and 10 are empty.
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; empty: 1/9-10; formats: 1/3=1 1/7=2 1/12=1 1/16=2; "
                                         "steps: 1/1 1/2 1/3 1/5 1/4 1/12 2/1"));
    for (int s = 1; s <= 30; ++s) {
        const TSlidePos pos(1, s);
        if (s == 7 || !t.GetOccupied(pos))
            continue;
        t.SetSlideField(QStringLiteral("Picture"), false, StoredScene(t.GetSlideFormat(pos), s), pos);
    }
    t.SetSlideField(QStringLiteral("SlideComment"), false, QStringLiteral("Hafen am Morgen"), TSlidePos(1, 3));
    t.SetMagazineField(1, QStringLiteral("MagComment"), false, QStringLiteral("Sommerreise"));
    window.Session->State.SetDocumentOpen(true);
    window.resize(1500, 950);
    window.move(100, 60);
    window.show();
    t.GotoMagazine(1, true, false);
    window.GridEditors->DBGridMagazineEnter();
    window.UpdateActionStates(true);
    window.DefaultValues.LightTableRowCount = 4;
    window.DefaultValues.LightTableColCount = 6;

    TFormLightTable& form = *window.FormLightTable;
    QTimer::singleShot(300, [&] {
        form.LightTableExecute();
        // A slot dropped on the strip, and the pointer resting on slot 3.
        form.CurrentSlot = 5;
        form.DragSource = TFormLightTable::dsPage;
        form.DropOnStrip(2);
        form.DragSource = TFormLightTable::dsNone;
        QWidget* page = form.PaintBoxSlideSet[0];
        const QPoint at = form.Pages.ThumbPos(2) + QPoint(50, 50);
        QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    });
    QTimer::singleShot(1400, [&] {
        form.grab().save(folder + QStringLiteral("/light-table.png"));
        window.screen()->grabWindow(0).save(folder + QStringLiteral("/light-table-screen.png"));
        form.close();
        app.quit();
    });
    return app.exec();
}
