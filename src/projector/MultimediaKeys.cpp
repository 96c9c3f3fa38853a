#include "projector/MultimediaKeys.h"

void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift)
{
    switch (key) {
    case Qt::Key_VolumeMute:
        key = Qt::Key_F8;
        break;
    case Qt::Key_VolumeDown:
        key = Qt::Key_F9;
        break;
    case Qt::Key_VolumeUp:
        key = Qt::Key_F10;
        break;
    case Qt::Key_MediaNext:
        key = Qt::Key_F12;
        shift = Qt::ControlModifier;
        break;
    case Qt::Key_MediaPrevious:
        key = Qt::Key_F11;
        shift = Qt::ControlModifier;
        break;
    case Qt::Key_MediaStop:
        key = Qt::Key_End;
        break;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        key = Qt::Key_Space;
        break;
    default:
        break;
    }
}
