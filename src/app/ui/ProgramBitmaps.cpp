/*
 * Draws the program's own pictures in code and stores them as files below the bitmaps folder,
 * where the image lists and windows load them from. The tables fix each tool picture's name, glyph
 * and colour, and an entry's place in its table becomes the number at the front of its file name.
 * Writing goes through one helper that leaves existing files alone, so a changed drawing shows
 * only after its old file is gone. The tool pictures and graph markers carry their transparency as
 * a key colour in the top-left pixel. The splash picture is kept apart: it is read from its own
 * file or drawn when that does not fit.
 */
#include "app/ui/ProgramBitmaps.h"
#include "editing/LightTable.h"

#include "graph/LightFunctionPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The key colour: the top-left pixel of every tool-bar picture, transparent when loaded.
const QColor KeyColour(255, 0, 255);

// One tool picture. Its place in the table is its index in the image list, so inserting or moving
// an entry renumbers the files of those behind it, while files already written keep their old
// numbers.
struct TPicture {
    // Becomes part of the file name and is the key by which the loaded picture is found; plain
    // Latin-1 is expected.
    const char* name;
    const char* glyph;   // one to three letters or a symbol
    // Written as 0xRRGGBB with no alpha byte: QColor ignores the alpha of a QRgb and makes the
    // colour opaque, so 0x2e7d32 gives red 46, green 125, blue 50.
    QRgb colour;         // the picture's plate
};

// Main window: file, edit and help actions, the show and tool actions, then the editors'.
// The not-checked timeline picture must sort directly before the checked one.
const TPicture MainPictures[] = {
    {"FileNew", "+", 0x2e7d32},           {"FileOpen", "\u25B8", 0x1565c0},
    {"FileSave", "S", 0x1565c0},          {"FileSaveAs", "S\u2026", 0x1565c0},
    {"FileClose", "\u00D7", 0x6d4c41},    {"EditUndo", "\u21B6", 0x5e35b1},
    {"EditRedo", "\u21B7", 0x5e35b1},     {"EditSearch", "?", 0x00838f},
    {"EditGoto", "\u2192", 0x00838f},     {"HelpContents", "H", 0x455a64},
    {"SlideShowDescription", "B", 0xef6c00}, {"SlideShowDefaultValues", "V", 0xef6c00},
    {"SlideShowInfo", "i", 0xef6c00},     {"SlideShowReport", "R", 0xef6c00},
    {"SlideShowPicture", "\u25A3", 0xef6c00}, {"SlideShowWizard", "W", 0xef6c00},
    {"ProjectorActivate", "P", 0xc62828}, {"ProjectorRemoteControl", "FB", 0xc62828},
    {"LightTable", "L", 0xf9a825},        {"AudioPlayer", "\u266A", 0x6a1b9a},
    {"AudioRecorder", "\u25CF", 0x6a1b9a}, {"SlideShowHelpShortCuts", "T", 0x455a64},
    {"MagazineEditorInsert", "M+", 0x2e7d32}, {"MagazineEditorAppend", "M\u2193", 0x2e7d32},
    {"MagazineEditorDeleteActual", "M\u2212", 0xc62828},
    {"MagazineEditorHelpShortCuts", "T", 0x455a64},
    {"SlideEditorShiftToFront", "\u2191", 0x1565c0}, {"SlideEditorShiftToRear", "\u2193", 0x1565c0},
    {"SlideEditorInsertToTimeline", "\u21E5", 0x2e7d32},
    {"SlideEditorAppendToTimeline", "\u21A7", 0x2e7d32},
    {"SlideEditorHelpShortCuts", "T", 0x455a64},
    {"TimelineEditorDeleteActualProgStep", "\u2212", 0xc62828},
    {"TimelineEditorGraph", "G", 0x00838f}, {"TimelineEditorPlayAudio", "\u25B6", 0x6a1b9a},
    {"TimelineEditorTimelineCheck", "\u2713", 0x9e9e9e},
    {"TimelineEditorTimelineCheckDone", "\u2713", 0x2e7d32},
    {"TimelineEditorHelpShortCuts", "T", 0x455a64},
    // Added later, so that the earlier pictures keep their file names and indexes.
    {"MagazineEditorDeleteSelected", "M\u2212", 0xc62828},
    {"MagazineEditorDeleteAll", "M\u00D7", 0xc62828},
    {"TimelineEditorDeleteSelectedProgSteps", "\u2212\u2212", 0xc62828},
    {"TimelineEditorDeleteAllProgSteps", "\u00D7", 0xc62828},
    {"SlideEditorCloseGaps", "\u21E4", 0x1565c0},
    {"SlideEditorMoveSlideGroup", "\u21C5", 0x1565c0},
};

// The pictures of the other windows' image lists (drawn the same way), each named after the
// action whose tool button shows it. The graph's player and recorder buttons switch between
// two pictures: places 8 and 9 (player off, on), 10 and 11 (recorder off, on); so does the
// player's sound button: places 8 and 9 (sound on, off).
struct TFolder {
    // Path below the bitmaps folder, without a slash at its end; the writer adds one, and
    // FolderImageNames compares the text exactly.
    const char* folder;
    // An initializer_list only refers to its elements. They live as long as the table here because
    // it is a namespace-scope object; a TFolder made in a function and copied out would refer to
    // elements that are gone.
    std::initializer_list<TPicture> pictures;
};
// The numbers start at 0 again in each folder, and names need to be unique only within one:
// "Pause", "Stop" and "Help" occur in more than one.
const TFolder OtherFolders[] = {
    {"TLG/ImageList", {{"DrawRectangle", "\u25AD", 0x00838f}, {"DrawPolygon", "\u25B3", 0x00838f},
                       {"ScreenSimulationShowHide", "LS", 0xef6c00}, {"ScreenSimulationPrev", "\u25C0", 0xef6c00},
                       {"ScreenSimulationNext", "\u25B6", 0xef6c00}, {"ScreenSimulationPause", "\u2016", 0xef6c00},
                       {"ScreenSimulationEnd", "\u25A0", 0xef6c00}, {"TimelineGraphShowLegend", "\u2261", 0x455a64},
                       {"TimelineGraphShowAudioPlayer", "\u266A", 0x6a1b9a},
                       {"TimelineGraphHideAudioPlayer", "\u266A", 0x2e7d32},
                       {"TimelineGraphShowAudioRecorder", "\u25CF", 0x6a1b9a},
                       {"TimelineGraphHideAudioRecorder", "\u25CF", 0xc62828}}},
    {"APP/ImageList", {{"OpenAudioFile", "\u25B8", 0x1565c0}, {"Play", "\u25B6", 0x6a1b9a},
                       {"Pause", "\u2016", 0x6a1b9a}, {"Stop", "\u25A0", 0x6a1b9a},
                       {"AudioStartPos", "[", 0x00838f}, {"AudioStopPos", "]", 0x00838f},
                       {"AudioFullTrackLength", "[\u2194]", 0x00838f}, {"AudioSyncPoint", "\u2691", 0xef6c00},
                       {"SoundOn", "\u266A", 0x2e7d32}, {"SoundOff", "\u266A", 0xc62828},
                       {"ID3Tags", "ID3", 0x455a64}, {"OpenAudioFileFromTimeline", "T\u25B8", 0x1565c0},
                       {"SaveAudioFileToTimeline", "\u2192T", 0x2e7d32}, {"CloseAudioFile", "\u00D7", 0x6d4c41},
                       {"EditPlayList", "\u2261", 0x1565c0}, {"LoadPlayList", "\u21E9", 0x6a1b9a}}},
    {"APL/ImageList", {{"NewPlayList", "+", 0x2e7d32}, {"OpenPlayList", "\u25B8", 0x1565c0},
                       {"SavePlayList", "S", 0x1565c0}, {"SaveAsPlayList", "S\u2026", 0x1565c0},
                       {"AddAudioFiles", "\u266A+", 0x2e7d32}, {"RemoveAudioFiles", "\u266A\u2212", 0xc62828},
                       {"ShiftUp", "\u2191", 0x1565c0}, {"ShiftDown", "\u2193", 0x1565c0},
                       {"PlayListLoad", "\u21E9", 0x6a1b9a}, {"PlayListPlay", "\u25B6", 0x6a1b9a},
                       {"PlayListEnd", "\u25A0", 0x6a1b9a}, {"Help", "H", 0x455a64}}},
    {"ARC/ImageList", {{"Record", "\u25CF", 0xc62828}, {"Pause", "\u2016", 0x6a1b9a},
                       {"Stop", "\u25A0", 0x6a1b9a}, {"Help", "H", 0x455a64}}},
};

// Fills the whole square with the key colour and paints the plate over it. At the usual size of 24
// the plate leaves a border of 2 pixels, which becomes transparent when the list masks the
// picture.
QImage DrawToolPicture(const TPicture& p, int size = 24)
{
    // The format has no alpha channel, so the key colour alone marks what is to be transparent.
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(KeyColour);
    QPainter painter(&image);
    PaintGlyphPlate(painter, size, QColor(p.colour), QString::fromUtf8(p.glyph), 15);
    painter.end();
    // the corner stays the key colour even where antialiasing touched it
    image.setPixelColor(0, 0, KeyColour);
    return image;
}

// The long-message window's icons; their corner colour is the key of that window's text box.
QImage DrawMessageIcon(QColor background, QColor plate, const QString& glyph)
{
    QImage image(32, 32, QImage::Format_RGB888);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(plate);
    // The outline is 1 pixel wide and centred on the path, so the half-pixel start at 2.5 lets it
    // cover whole pixels at its outermost points: 2 to 3 on the left, 29 to 30 on the right.
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, glyph);
    painter.end();
    // The loader of such a picture finds its key in this pixel, so it is set once more after
    // painting.
    image.setPixelColor(0, 0, background);
    return image;
}

// The timeline graph's sync markers: black, anti-aliased, on the key colour, so that the graph
// recolours them like the curve they belong to. The wait marker is an hourglass (the run waits
// there), the sync point a flag on its pole (where the run goes on).
QImage DrawSyncMarker(bool waitPoint)
{
    QImage image(11, 13, QImage::Format_RGB888);
    image.fill(KeyColour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (waitPoint) {
        // Both triangles have their tip at (5.5, 6.5), the middle of the 11 x 13 picture, which
        // makes the waist of the hourglass.
        painter.drawPolygon(QPolygonF({{1.0, 1.0}, {10.0, 1.0}, {5.5, 6.5}}));
        painter.drawPolygon(QPolygonF({{5.5, 6.5}, {10.0, 12.0}, {1.0, 12.0}}));
    } else {
        // The pole reaches from x = 2 to 3.5, and the flag starts at 3.5, so that no gap shows
        // between them.
        painter.drawRect(QRectF(2.0, 1.0, 1.5, 11.5));
        painter.drawPolygon(QPolygonF({{3.5, 1.0}, {10.5, 3.5}, {3.5, 6.5}}));
    }
    painter.end();
    image.setPixelColor(0, 0, KeyColour);
    return image;
}

// The graph's pause marker: a black bar pair (the projector stands) on the key colour.
QImage DrawPauseMarker()
{
    QImage image(11, 13, QImage::Format_RGB888);
    image.fill(KeyColour);
    QPainter painter(&image);
    // Whole-pixel bars without antialiasing: columns 2 to 4 and 7 to 9, rows 1 to 11. No black
    // mixes with the key colour and the corner is not touched, so it needs no resetting.
    painter.fillRect(QRect(2, 1, 3, 11), Qt::black);
    painter.fillRect(QRect(7, 1, 3, 11), Qt::black);
    painter.end();
    return image;
}

// The graph's audio-function pictures, black on the key colour: a loudspeaker, with a rising or
// falling wedge for fades and volume changes, a cross for an end, a bar pair for a pause. The
// lower left is left free for the volume number the graph writes there.
QImage DrawAudioFunctionPicture(int index)
{
    QImage image(32, 24, QImage::Format_RGB888);
    image.fill(KeyColour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The loudspeaker.
    painter.drawRect(QRectF(1, 4, 4, 6));
    // The cone is centred on y = 7, halfway between 0.5 and 13.5; the sound arcs below share that
    // centre.
    painter.drawPolygon(QPolygonF({{5, 4}, {10, 0.5}, {10, 13.5}, {5, 10}}));
    QPen pen(Qt::black, 1.6);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The index is the place in the audioFunctions list of WriteProgramBitmaps: 4, 6 and 8 are the
    // two fade-ins and the louder step, 5, 7 and 9 the two fade-outs and the softer step. A change
    // of order there has to be made in these tests too.
    const bool fadeIn = index == 4 || index == 6 || index == 8;
    const bool fadeOut = index == 5 || index == 7 || index == 9;
    const bool off = index == 1 || index == 3 || index == 5 || index == 7;
    const bool afterPause = index == 2 || index == 6;
    const bool beforePause = index == 3 || index == 7;
    // The order of the tests matters: 5 and 7 count as off as well, but are caught as fades first,
    // so the cross is drawn only for 1 and 3. Sound waves are left for 0 and 2.
    if (fadeIn)
        painter.drawPolyline(QPolygonF({{13, 13}, {30, 1}, {30, 13}, {13, 13}}));
    else if (fadeOut)
        painter.drawPolyline(QPolygonF({{13, 1}, {30, 13}, {13, 13}, {13, 1}}));
    else if (off) {
        painter.drawLine(QPointF(14, 3), QPointF(22, 11));
        painter.drawLine(QPointF(22, 3), QPointF(14, 11));
    } else {
        // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock: from -60 over
        // 120 degrees the arc bulges to the right, away from the loudspeaker.
        painter.drawArc(QRectF(8, 2, 8, 10), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(8, -1, 14, 16), -60 * 16, 120 * 16);
    }
    if (afterPause || beforePause) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Two bars, each 2 wide with a gap of 2, in the lower right: 25 to 27 and 29 to 31 before
        // a pause, one pixel further left after it.
        const qreal x = beforePause ? 25 : 24;
        painter.drawRect(QRectF(x, 15, 2, 8));
        painter.drawRect(QRectF(x + 4, 15, 2, 8));
    }
    painter.end();
    image.setPixelColor(0, 0, KeyColour);
    return image;
}

// Draws a picture only when its file is missing: later starts only look.
template <typename Draw>
bool WriteIfMissing(const QString& path, Draw draw, const char* format = "BMP")
{
    // Only the existence counts. A file with other content, be it replaced by hand or damaged,
    // stays as it is and is reported as success.
    if (QFileInfo::exists(path))
        return true;
    // Saving does not create folders, so the path is made first; if that fails, nothing is drawn.
    // The 90 is the quality, which matters for the JPG pictures.
    return QDir().mkpath(QFileInfo(path).path()) && draw().save(path, format, 90);
}

// Pads the index to three digits, so that sorting by file name gives the table's order up to 999:
// index 7 with "EditSearch" becomes "007_EditSearch.bmp".
QString IndexedName(int index, const char* name)
{
    return QStringLiteral("%1_%2.bmp").arg(index, 3, 10, QLatin1Char('0')).arg(QLatin1String(name));
}

} // namespace

// The list is built on the first call and kept until the program ends, so the reference stays
// valid and callers may hold it.
const QStringList& MainImageNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TPicture& p : MainPictures)
            list.append(QString::fromLatin1(p.name));
        return list;
    }();
    return names;
}

// Gives the place in the table, or -1 for an unknown name; upper and lower case count. It matches
// a loaded image list only when no file was skipped or added there, since a skipped one moves the
// later pictures up.
int MainImageIndex(const QString& name)
{
    return int(MainImageNames().indexOf(name));
}

// An unknown folder gives an empty list. The main window's pictures are not among these folders;
// MainImageNames has them.
QStringList FolderImageNames(const QString& folder)
{
    QStringList names;
    for (const TFolder& f : OtherFolders)
        if (folder == QLatin1String(f.folder))
            for (const TPicture& p : f.pictures)
                names.append(QString::fromLatin1(p.name));
    return names;
}

// The folder path must end with a slash, because the sub-paths are joined to it directly. The
// result is false as soon as one picture could not be written, but the others are still tried.
bool WriteProgramBitmaps(const QString& bitmapsDir)
{
    // The &= evaluates its right side even when ok is already false; with a short-circuiting &&
    // the first failure would keep all later pictures from being written.
    bool ok = true;
    int index = 0;
    // The index is counted up while the path is built, thus also for files that exist already; it
    // must not move into the drawing function, which runs only for missing files.
    for (const TPicture& p : MainPictures)
        ok &= WriteIfMissing(bitmapsDir + QStringLiteral("CVN/ImageListMain/") +
                                 IndexedName(index++, p.name),
                             [&] { return DrawToolPicture(p); });
    for (const TFolder& folder : OtherFolders) {
        index = 0;
        for (const TPicture& p : folder.pictures)
            ok &= WriteIfMissing(bitmapsDir + QLatin1String(folder.folder) + QLatin1Char('/') +
                                     IndexedName(index++, p.name),
                                 [&] { return DrawToolPicture(p); });
    }
    // The grey of the first call is the icon's background and so its corner pixel, the second
    // colour fills the disc. The warning and error icons have backgrounds of their own.
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("LongMsg/000_Info.bmp"),
                         [] { return DrawMessageIcon(QColor(192, 192, 192),
                                                     QColor(0x90, 0xca, 0xf9), QStringLiteral("i")); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("LongMsg/001_Warning.bmp"),
                         [] { return DrawMessageIcon(QColor(0, 255, 255),
                                                     QColor(0xff, 0xe0, 0x82), QStringLiteral("!")); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("LongMsg/002_Error.bmp"),
                         [] { return DrawMessageIcon(QColor(255, 255, 0),
                                                     QColor(0xef, 0x9a, 0x9a), QStringLiteral("\u00D7")); });
    // The update window's connection states.
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("Srch4Updt/000_Network-Idle.bmp"),
                         [] { return DrawMessageIcon(QColor(192, 192, 192),
                                                     QColor(0xa5, 0xd6, 0xa7), QStringLiteral("\u2713")); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("Srch4Updt/001_Network-Offline.bmp"),
                         [] { return DrawMessageIcon(QColor(192, 192, 192),
                                                     QColor(0xff, 0xe0, 0x82), QStringLiteral("\u00D7")); });
    // The numbers of these icons are part of the written names and not counted, hence the step
    // from 001 to 005.
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("Srch4Updt/005_Network-Transmit-Receive.bmp"),
                         [] { return DrawMessageIcon(QColor(192, 192, 192),
                                                     QColor(0x90, 0xca, 0xf9), QStringLiteral("\u21C5")); });
    // The light table's slide mount (its pixel (0, 0) is the background of pages and strip).
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("Ltbl/Images/LTBL_000_Slide.bmp"),
                         [] { return DefaultLightTableMount(); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("TLG/Marker/000_PauseMarker.bmp"),
                         [] { return DrawPauseMarker(); });
    // These names stand in the order of the indexes that DrawAudioFunctionPicture tests; the loop
    // below takes exactly ten.
    static const char* const audioFunctions[] = {
        "SoundOn", "SoundOff", "SoundOnAfterPause", "SoundOffBeforePause", "SoundFadeIn",
        "SoundFadeOut", "SoundFadeInAfterPause", "SoundFadeOutBeforePause", "SoundIncreaseVolume",
        "SoundDecreaseVolume"};
    for (int i = 0; i < 10; ++i)
        ok &= WriteIfMissing(bitmapsDir + QStringLiteral("TLG/AudioFunctions/") +
                                 IndexedName(i, audioFunctions[i]),
                             [i] { return DrawAudioFunctionPicture(i); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("TLG/Marker/001_SyncPauseMarker.bmp"),
                         [] { return DrawSyncMarker(true); });
    ok &= WriteIfMissing(bitmapsDir + QStringLiteral("TLG/Marker/002_SyncPoint.bmp"),
                         [] { return DrawSyncMarker(false); });
    ok &= WriteLightFunctionPictures(bitmapsDir);
    ok &= WriteRemoteControlBitmaps(bitmapsDir);
    // The faces are numbered from 0, and the same number picks file name, colour and label. They
    // are stored as JPG, the format LoadTextureFromJPEGFile reads.
    for (int face = 0; face < CubeFaceCount; ++face)
        ok &= WriteIfMissing(bitmapsDir + QStringLiteral("Info/Cube/") + QLatin1String(CubeFaceFileName(TCubeFace(face))),
                             [face] { return DrawCubeFacePicture(TCubeFace(face)); }, "JPG");
    return ok;
}

// The face is used as an array index without a check, so it must lie between 0 and CubeFaceCount -
// 1. If the count grew without a new colour here, the added face would be black.
QColor CubeFaceColour(TCubeFace face)
{
    static const QRgb colours[CubeFaceCount] = {0xc83c3c, 0x3ca03c, 0x3c5ac8, 0xdcb428, 0x9646aa, 0xe6781e};
    return QColor(colours[int(face)]);
}

QImage DrawCubeFacePicture(TCubeFace face)
{
    // In the same face order as the colours of CubeFaceColour; the two lists must be changed
    // together.
    static const char* const names[CubeFaceCount] = {"Links", "Rechts", "Unten", "Oben", "Hinten", "Vorne"};
    const int size = 256;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(CubeFaceColour(face));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A white rim, an arrow pointing up and a corner mark at the lower left: the picture's
    // orientation shows on the turning cube, mirrored or not.
    painter.setPen(QPen(Qt::white, 6));
    painter.setBrush(Qt::NoBrush);
    // The pen of 6 is centred on the rectangle's line, so the rim covers 3 to 9 and leaves 3
    // pixels of the face's colour outside it.
    painter.drawRect(QRectF(6, 6, size - 12, size - 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(128, 22), QPointF(168, 76), QPointF(88, 76)}));
    painter.drawRect(QRectF(18, size - 58, 40, 40));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The label starts at x = 64, 6 pixels to the right of the corner mark, which ends at 58, and
    // both end at y = 238.
    painter.drawText(QRect(64, size - 78, size - 80, 60), Qt::AlignCenter, QString::fromLatin1(names[int(face)]));
    painter.end();
    return image;
}

// Paints the splash from back to front: sky, beams, projectors, screen, then the texts.
// LoadSplashPicture compares stored files with this size, so both places must change together.
QImage DrawSplashPicture(const QString& version)
{
    QImage image(731, 244, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 244);
    sky.setColorAt(0, QColor(0x10, 0x1c, 0x33));
    sky.setColorAt(1, QColor(0x2a, 0x3f, 0x6b));
    // A new QImage holds undefined pixels; this fill covers the whole picture and so has to come
    // first.
    painter.fillRect(image.rect(), sky);
    // two projector beams crossing on a screen: the twin dissolve
    painter.setPen(Qt::NoPen);
    // Each beam is a triangle from its projector to the full height of the screen, y from 40 to
    // 200. With an alpha of 60 the sky shines through, and where the two overlap the picture gets
    // brighter.
    for (int beam = 0; beam < 2; ++beam) {
        QPainterPath path;
        const qreal y = beam == 0 ? 150 : 190;
        path.moveTo(40, y);
        path.lineTo(250, 40);
        path.lineTo(250, 200);
        path.closeSubpath();
        painter.setBrush(QColor(255, 240, 200, 60));
        painter.drawPath(path);
        painter.setBrush(QColor(0x90, 0x90, 0x90));
        // The housing is 28 high around the beam's start: 136 to 164 for the first, 176 to 204 for
        // the second.
        painter.drawRoundedRect(QRectF(18, y - 14, 30, 28), 4, 4);
    }
    painter.setBrush(QColor(250, 246, 235));
    painter.drawRect(QRectF(250, 40, 10, 160));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(64);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(250, 246, 235));
    painter.drawText(QRect(290, 50, 430, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Carvelin"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(17);
    painter.setFont(sub);
    painter.drawText(QRect(292, 130, 430, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("Steuerprogramm für Rolleivision Twin Projektoren"));
    painter.setPen(QColor(0xb0, 0xbe, 0xd8));
    painter.drawText(QRect(292, 165, 430, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Version ") + version);
    painter.end();
    return image;
}

// The version is part of the name, so a new version finds no stored file and gets a splash of its
// own instead of one with the old number.
QString SplashPictureFile(const QString& bitmapsDir, const QString& version)
{
    return bitmapsDir + QStringLiteral("Splash/Splash_") + version + QStringLiteral(".ppm");
}

// Takes the stored picture if it has the right size, else draws one and tries to store it. An
// empty file name means drawing without reading or writing.
QImage LoadSplashPicture(const QString& fileName, const QString& version)
{
    const QSize size(731, 244);
    if (!fileName.isEmpty()) {
        QImage stored(fileName, "PPM");
        // A missing or unreadable file gives a null image of size 0 x 0, which fails this test
        // like a picture of another size and is drawn anew.
        if (stored.size() == size)
            return stored;
    }
    QImage picture = DrawSplashPicture(version);
    // The result of saving is not looked at: the drawn picture is returned even where the folder
    // cannot be written, and the next start draws it again.
    if (!fileName.isEmpty() && QDir().mkpath(QFileInfo(fileName).path()))
        picture.save(fileName, "PPM");
    return picture;
}

// Paints a rounded plate with a centred white glyph at the painter's origin. Pen, brush, font and
// the antialiasing hint stay changed afterwards; a caller that goes on painting has to set its own
// or save the painter first.
void PaintGlyphPlate(QPainter& painter, int size, QColor colour, const QString& glyph, int glyphPixels)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 4, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Glyphs of more than one character get 10 pixels whatever glyphPixels says, so that they fit:
    // "FB" is drawn at 10, "S" at the 15 of the tool pictures. The size counts UTF-16 units, so a
    // symbol made of a surrogate pair counts as two.
    font.setPixelSize(glyph.size() > 1 ? 10 : glyphPixels);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
}
