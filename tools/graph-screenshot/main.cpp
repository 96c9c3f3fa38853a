// Shows the timeline graph window over a fixture show with pictures and audio on both tracks and
// saves its picture: graph-screenshot <folder> writes timeline-graph.png, and with step 4 selected
// in the timeline editor (the highlight over its curve, its status panels)
// timeline-graph-highlight.png. Run it under xvfb-run.

#include "graph/GraphWindowShow.h"

#include "app/MessageDlg.h"
#include "common/ui/Settle.h"
#include "graph/ui/FormTimelineGraph.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // Questions are answered No, messages OK: the picture shows the show as it is.
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        return r.Type == mtConfirmation ? int(mrNo) : int(mrOk);
    });
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    window.BitmapsDir = bitmaps.path() + QLatin1Char('/');
    WriteProgramBitmaps(window.BitmapsDir);
    window.LoadImageLists();
    window.PrepareShowTables();
    BuildGraphWindowShow(window, audio.path(), true, true);
    window.resize(1280, 800);
    window.show();
    Settle();
    window.MenuUseBalloonTips->setChecked(false);
    TFormTimelineGraph& graph = *window.FormTimelineGraph;
    graph.show();
    graph.resize(1600, graph.height());
    Settle();
    graph.grab().save(folder + QStringLiteral("/timeline-graph.png"));
    window.Session->ShowTables.GotoProgStep(4, true, false);
    Settle();
    graph.grab().save(folder + QStringLiteral("/timeline-graph-highlight.png"));
    return 0;
}
