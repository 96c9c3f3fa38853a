/*
 * Hands a multimedia key from the main window to one of three show windows: the visibility and
 * focus of each go to RouteMultimediaKey, and the chosen one is activated and given the key.
 */
#include "projector/ui/ShowWindowKeys.h"

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/MultimediaKeys.h"
#include "projector/ui/FormRemoteControl.h"

#include <QApplication>
#include <QKeyEvent>

bool HandMultimediaKeyToShowWindow(TCarvelin& window, int key, Qt::KeyboardModifiers shift)
{
    if (!IsMultimediaKey(key))
        return false;
    TFormRemoteControl* remote = window.FormRemoteControl.get();
    TFormTimelineGraph* graph = window.FormTimelineGraph.get();
    TFormAudioPlayerPro* player = FormAudioPlayerPro;
    const QWidget* active = QApplication::activeWindow();
    // A window that was never created is null and counts as neither visible nor focused. The cases
    // below use their pointer unchecked and so rely on the router choosing only a visible window.
    const auto focus = [active](const QWidget* w) {
        return TShowWindowFocus{w && w->isVisible(), w && w == active};
    };
    switch (RouteMultimediaKey(focus(remote), focus(graph), focus(player))) {
    case TMultimediaKeyTarget::RemoteControl:
        remote->activateWindow();
        remote->FormKeyDown(key, shift);
        return true;
    case TMultimediaKeyTarget::TimelineGraph:
        graph->activateWindow();
        graph->FormKeyDown(key, shift);
        return true;
    case TMultimediaKeyTarget::AudioPlayer: {
        player->activateWindow();
        // The player's handler takes an event, not key and modifiers; this one lives only for the
        // call.
        QKeyEvent handed(QEvent::KeyPress, key, shift);
        player->FormKeyDown(&handed);
        return true;
    }
    case TMultimediaKeyTarget::None:
        break;
    }
    return false;
}
