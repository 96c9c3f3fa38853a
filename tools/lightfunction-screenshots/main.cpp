// Shows the six light-function windows and the picture window over a small fixture show and
// saves a picture of each: lightfunction-screenshots <folder> writes lightfunction-<name>.png.
// Run it under xvfb-run for the real window system.

#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "common/ui/Settle.h"
#include "files/ShowSession.h"
#include "graph/LightFunctionPictures.h"
#include "graph/ui/FormLightFunctionParams.h"
#include "graph/ui/FormShowImage.h"
#include "graph/ui/LightFunctionWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    QTemporaryDir bitmaps;
    TCarvelin window;
    window.BitmapsDir = bitmaps.path() + QLatin1Char('/');
    WriteLightFunctionPictures(window.BitmapsDir);
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/5 1/6 1/7 1/8 -"));
    // One step of each window: normal, fade-in, freeze, flash, swing with its second step,
    // fade-out/in with pause, and the closing null row.
    const char* codes[] = {"0", "1", "2", "4", "5", "0", "0", "7", "0", "0"};
    for (int n = 1; n <= 10; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QString::fromLatin1(codes[n - 1]));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    }
    t.SetProgStepField(5, QStringLiteral("Timer"), true, 0.1);
    t.SetProgStepField(2, QStringLiteral("Timer"), true, 0.0);
    window.Session->State.SetDocumentOpen(true);
    window.resize(1280, 800);
    window.show();
    Settle();

    TLightFunctionWindows& windows = *window.LightFunctionWindows;
    struct Shot {
        int ProgNo;
        TLightFunctionForm Form;
        const char* Name;
    };
    for (const Shot& s : {Shot{1, TLightFunctionForm::Normal, "normal"}, Shot{2, TLightFunctionForm::FadeIn, "fadein"},
                          Shot{3, TLightFunctionForm::Freeze, "freeze"}, Shot{4, TLightFunctionForm::BlinkFlash, "flash"},
                          Shot{5, TLightFunctionForm::Swing, "swing"}, Shot{8, TLightFunctionForm::FadeOutIn, "fadeoutin"},
                          Shot{10, TLightFunctionForm::Normal, "nullrow"}}) {
        t.GotoProgStep(s.ProgNo, true, false);
        TFormLightFunctionParams* f = windows.Form(s.Form);
        f->show();
        f->raise();
        f->activateWindow();
        Settle();
        f->grab().save(folder + QStringLiteral("/lightfunction-%1.png").arg(QLatin1String(s.Name)));
        f->hide();
    }
    t.GotoProgStep(4, true, false);
    TFormShowImage* image = windows.FormShowImage();
    image->show();
    Settle();
    image->grab().save(folder + QStringLiteral("/lightfunction-picture.png"));
    image->hide();
    return 0;
}
