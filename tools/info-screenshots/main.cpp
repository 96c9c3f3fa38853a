// Saves pictures of the info window with its turning cube (memo folded and unfolded) and of the
// projection calculator, each opened through its action as the user opens it:
// info-screenshots <folder>. Run it under xvfb-run with QT_QPA_PLATFORM=xcb for the cube.

#include "app/ui/Carvelin.h"
#include "common/ui/ShellHome.h"
#include "app/ui/CubeView.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormScreenCalculator.h"
#include "app/ui/VelEdits.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

// The info window as it shows on the screen: the cube's surface is a window of its own, which
// grabbing the dialog leaves out.
QImage InfoWindowPicture(TFormInfo& info)
{
    QImage picture = info.grab().toImage();
    if (info.CubeView) {
        QPainter painter(&picture);
        painter.drawImage(info.CubeContainer->mapTo(&info, QPoint(0, 0)), info.CubeView->DrawnFrame());
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    QTemporaryDir home;
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));

    int status = 0;
    QTimer::singleShot(200, [&] {
        // The info window, its cube turning for 1.2 s, then with the OpenGL lines unfolded.
        QTimer::singleShot(1200, [&] {
            TFormInfo* info = window.FormInfo.get();
            if (!info || !info->isVisible()) {
                std::printf("the info window did not open\n");
                status = 1;
                return;
            }
            const QImage picture = InfoWindowPicture(*info);
            picture.save(folder.filePath(QStringLiteral("info-window.png")));
            // What the display shows at the cube's centre, beside the picture.
            if (info->CubeContainer) {
                const QPoint centre = info->CubeContainer->geometry().center();
                const QPoint global = info->PanelCube->mapToGlobal(centre);
                const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                const QPoint inDialog = info->PanelCube->mapTo(info, centre);
                std::printf("cube centre on the display #%06x, in the picture #%06x\n",
                            screen.pixel(global) & 0xffffff, picture.pixel(inDialog) & 0xffffff);
            }
            std::printf("cube: %s, %d frames, angles %.1f / %.1f\n", info->CubeView ? "OpenGL" : "plain panel",
                        info->CubeView ? info->CubeView->FramesDrawn : 0, info->Animation.AngleX,
                        info->Animation.AngleY);
            info->SpeedButtonToggleMemoSize->click();
            QTimer::singleShot(300, [&, info] {
                InfoWindowPicture(*info).save(folder.filePath(QStringLiteral("info-window-opengl-lines.png")));
                info->accept();
            });
        });
        window.Action(TActionId::Info)->trigger();

        // The calculator in the focal-length mode.
        QTimer::singleShot(300, [&] {
            TFormScreenCalculator* calc = window.FormScreenCalculator.get();
            if (!calc || !calc->isVisible()) {
                std::printf("the calculator did not open\n");
                status = 1;
                return;
            }
            calc->RadioButtonFocalLength->click();
            calc->EditScreenSize->setText(QStringLiteral("1,50"));
            calc->EditDistance->setText(QStringLiteral("4,00"));
            calc->ButtonCalculate->click();
            QTimer::singleShot(200, [&, calc] {
                calc->grab().save(folder.filePath(QStringLiteral("screen-calculator.png")));
                std::printf("calculator: %s mm, %s m, %s m\n", qPrintable(calc->EditFocalLength->text()),
                            qPrintable(calc->EditScreenSize->text()), qPrintable(calc->EditDistance->text()));
                calc->accept();
            });
        });
        window.Action(TActionId::ScreenCalculator)->trigger();
        app.quit();
    });
    app.exec();
    return status;
}
