// Pictures of the magazine windows as a user meets them: magazine-screenshots <folder>. Writes
// magazine-type.png (the type window, all types, "80-er-LKM-Magazin" preselected),
// magazine-change.png and magazine-change.gif (the prompt while its clip plays) and
// magazine-append.png (the screen after "Magazin anfügen", with its balloon). Run it under
// xvfb-run: the balloon is a window of its own, so the screen is grabbed.

#include "app/GifWriter.h"
#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "editing/MagazineChangeClips.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormSelectMagType.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

void Wait(int ms) { QTest::qWait(ms); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")) + u'/';
    QDir().mkpath(folder);
    QTemporaryDir bitmaps;
    WriteMagazineChangeClips(bitmaps.path() + u'/');

    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 1 1 1; empty: 3/30-50; steps: 1/1 1/2 1/3 2/1 2/2 3/1"));
    t.SetMagazineField(1, QStringLiteral("MagComment"), false, QStringLiteral("Nordsee ... Watt"));
    window.Session->State.SetDocumentOpen(true);
    // Room on the left for the balloon, which opens to the left of its button.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(360, 0, 0, -300));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    Wait(300);
    window.GridEditors->EditorGrid(egMagazine)->setFocus();
    window.GridEditors->MagazineEditorActive = true;
    window.UpdateActionStates(true);
    window.MenuUseBalloonTips->setChecked(true);
    window.DefaultValues.MagazineType = 1;
    window.DefaultValues.SlideTrayUsed = false;
    window.Action(TActionId::MagazineAppend)->trigger();
    Wait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("magazine-append.png"));

    TFormSelectMagType* type = FormSelectMagTypeInstance();
    type->SelectMagTypeMode = 1;
    type->SelectMagTypeDefault = 4;
    QTimer::singleShot(0, type, [&] {
        (void)QTest::qWaitForWindowExposed(type);
        Wait(300);
        type->grab().save(folder + QStringLiteral("magazine-type.png"));
        type->ButtonOKClick();
    });
    type->exec();

    TFormMagazineChange* prompt = FormMagazineChangeInstance();
    prompt->ShowPrompt(QStringLiteral("Bitte neues Magazin ankoppeln!"),
                       bitmaps.path() + QStringLiteral("/VRC\\AVI\\AddMagazine.avi"));
    (void)QTest::qWaitForWindowExposed(prompt);
    std::vector<QImage> frames;
    for (int i = 0; i < 40; ++i) {
        Wait(MagazineClipFrameMs);
        frames.push_back(prompt->grab().toImage());
        if (i == 15)
            frames.back().save(folder + QStringLiteral("magazine-change.png"));
    }
    WriteAnimatedGif(folder + QStringLiteral("magazine-change.gif"), frames, MagazineClipFrameMs);
    prompt->close();
    return 0;
}
