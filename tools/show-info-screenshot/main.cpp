// Shows the scaling window and the slide-order chart over a fixture show as a user sees them
// and saves a picture of each: show-info-screenshot <folder> writes scale-slide-show.png,
// slide-order.png (as opened) and slide-order-zoomed.png (after a zoom drag). Run it under
// xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "reports/ui/FormScaleSlideShow.h"
#include "reports/ui/FormSlideOrder.h"
#include "reports/ui/ShowInfoActions.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTest>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    // Two magazines of 50 slots, mostly in order, with a few jumps forward and back.
    QString steps;
    const int order[] = {1,  2,  3,  4,  5,  6,  7,  8,  20, 21, 22, 9,  10, 11, 12, 13, 14, 40, 41, 15,
                         16, 17, 18, 19, 23, 24, 25, 26, 2,  27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    for (int s : order)
        steps += QStringLiteral(" 1/%1").arg(s);
    steps += QStringLiteral(" -");
    for (int s = 1; s <= 30; ++s)
        steps += QStringLiteral(" 2/%1").arg(s == 12 ? 45 : s == 25 ? 3 : s);
    TShowBuilder(t).Build(QStringLiteral("mags: 1 1; steps:") + steps);
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();
    TShowInfoActions& actions = *window.ShowInfoActions;

    QTimer::singleShot(300, [&] {
        TFormScaleSlideShow* f = actions.FormScaleSlideShow();
        f->show();
        f->CheckBoxDissolveSpecialFunction->setChecked(false);
        f->EditDesiredDurationMin->setText(QStringLiteral("25"));
        f->EditDesiredDurationMin->setFocus();
    });
    QTimer::singleShot(900, [&] {
        TFormScaleSlideShow* f = actions.FormScaleSlideShow();
        f->grab().save(folder + QStringLiteral("/scale-slide-show.png"));
        f->reject();
        actions.FormSlideOrder()->show();
    });
    QTimer::singleShot(1500, [&] {
        TFormSlideOrder* f = actions.FormSlideOrder();
        f->grab().save(folder + QStringLiteral("/slide-order.png"));
        TSlideOrderChartView* chart = f->ChartSlideOrder;
        auto pixel = [chart](double x, double y) {
            return chart->mapFromScene(chart->chart()->mapToPosition(QPointF(x, y), chart->Series));
        };
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, pixel(5, 25));
        QTest::mouseMove(chart->viewport(), pixel(20, 0));
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, pixel(35, -25));
    });
    QTimer::singleShot(2500, [&] {
        TFormSlideOrder* f = actions.FormSlideOrder();
        f->grab().save(folder + QStringLiteral("/slide-order-zoomed.png"));
        f->accept();
        app.quit();
    });
    return app.exec();
}
