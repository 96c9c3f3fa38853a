#pragma once
// What the picture window shows for the current record of an editor's table, free of widgets:
// the image area's size by the record's slide format, the caption naming the editor, the
// magazine (with its archive number) and the slot, the decoded picture and its format, and
// whether the slot's format is to follow its picture (only from the slide editor). The window
// (editing/ui/FormShowPicture.h) applies it and places itself with PictureWindowPosition.

#include "model/ShowTables.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

enum class TPictureTable { Magazine, Slide, Timeline };

struct TPictureOfRecord {
    int MagNo = 0, MagNoArch = 0, SlideNo = 0, SlideFormat = 0;
    QSize ImageSize;   // the image area
    QString Caption;
    QImage Picture;    // null: the area is black
    int PictureFormat = 0;
    // The slot's format differs from its picture's (slide editor only): the window corrects it.
    bool CorrectFormat = false;
};

// The image area of a record: 360 x 240 for the magazine table and a landscape record, 240 x 360
// for a portrait one, 240 x 240 for a square one, `current` for any other code.
QSize PictureImageSize(TPictureTable table, int slideFormat, QSize current);
// "Magazin-Editor"; "Dia-Editor: Magazin " m [" (" archive ")"] ", Dia " s; the same with
// "Timeline-Editor: " for a step.
QString PictureWindowCaption(TPictureTable table, int magNo, int magNoArch, int slideNo);
// The current record of the visible table. A slot's picture is decoded at full size (the decoder
// reports a damaged one and the area stays black); without a picture the record's own format
// counts. `current` is the image area's present size.
TPictureOfRecord ReadPictureOfRecord(TShowTables& tables, TPictureTable table, QSize current);
// The window's top-left corner: its right edge at `right`, its bottom edge at `bottom` (screen
// coordinates), kept inside the screen's available area (left and top first, so that the window
// never leaves the screen to the left or the top).
QPoint PictureWindowPosition(int right, int bottom, QSize frame, const QRect& screen);
