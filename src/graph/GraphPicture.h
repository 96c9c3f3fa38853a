#pragma once
// TGraphPicture: steps 4 and 5 of the graph build and the drawing around them, on the graph's
// picture (TGraphCanvas). Top to bottom: the light band (one polyline per program step) with its
// step labels, the marker row (pause markers with "P" and "P/E"), the sync-point row, the time
// axis, the slide thumbnails with their comments, and one band per audio track with its
// sections, volume lines, audio-function pictures and file texts; a ready recorder's range in
// cyan. The window runs the steps in order (FormShow); tests run them on a picture in memory.

#include "graph/GraphDrawing.h"
#include "graph/TimelineGraph.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TTableRules;

// Every channel of the colour value inverted; black when that gives a middle grey
// (0x7F7F7F, 0x808080), which would not stand out.
std::uint32_t ContrastColor(std::uint32_t colour);

// The picture's rows (pixels from the top). h is the text height of the graph font ("Q").
struct TGraphRows {
    int TextHeight = 0;
    int BaseLine = LightRowDark + 3;  // 68
    int MarkerRow = LightRowDark + 7; // 72: pause and sync-pause markers
    int SyncPointRow = 0;             // 72 + h
    int TimeAxis = 0;                 // 72 + 2h
    int LabelRow = LightRowDark - 20; // 45: labels of normal curves
    int LabelRowMid = LightRowMid;    // labels of light functions 1, 3, 4, 5: the mid row (35)
                                      // or higher, a whole line above LabelRow
    int ThumbnailTop = 0;             // axis + h + 6
    int ThumbnailLine = 0;            // thumbnail top + h + 90 + 2
    int BandTop[2] = {0, 0};          // = full-volume row
    int ZeroVolumeRow[2] = {0, 0};
    int TextRow[2] = {0, 0};
    int TrackLine = 0;                // between the tracks

    // From the text height and the heights of the two tracks' audio pictures.
    static TGraphRows Of(int textHeight, int pictureHeight1, int pictureHeight2);
};

// The four colours of the settings the picture is drawn in.
struct TGraphColours {
    std::uint32_t Background = 0xFFFFFF;         // "ColorBackground"
    std::uint32_t LightcurveOne = 0xFF0000;      // "ColorLightcurveOne"
    std::uint32_t LightcurveTwo = 0x008000;      // "ColorLightcurveTwo"
    std::uint32_t LightcurveEmbedded = 0x0000FF; // "ColorLightcurveEmbedded"
};

// A run whose audio ends before its terminating function: the question the build asks and where
// the function would go.
struct TTerminatingMove {
    int Track = 0;
    int FirstStep = 0;
    int AudioEndStep = 0;
    int EndFunctionStep = 0;
    int Target = 0;
    QString Question() const;
};

// The audio-function pictures below the Bitmaps folder, by code (empty for none), and where a
// code's volume number goes (a fraction of the picture's width; 0 for no number).
QString AudioFunctionPictureFile(int code);
double AudioFunctionVolumeColumn(int code);
extern const QString PauseMarkerFile; // "TLG/Marker/000_PauseMarker.bmp"

// A thumbnail's comment: whole when it is at most `limit` pixels wide, else its shortest leading
// part wider than that with "..." appended.
QString ShortenedComment(const QString& comment, const QFont& font, double limit);

class TGraphPicture {
public:
    TGraphPicture(TTimelineGraph& graph, TGraphDrawing& drawing);

    using TProgress = TTimelineGraph::TProgress;

    TGraphColours Colours;
    QFont Font;              // the graph font: the window's family, "FontSizeTimelineGraph"
    QString BitmapsDir;      // ends with '/'
    double BitmapScale = 1.0;
    TGraphRows Rows;
    std::uint32_t Contrast = 0;
    QImage AudioPicture[2];  // the current audio-function picture per track
    QImage MarkerPicture;    // the pause marker

    // Loads the pictures, takes the contrast colour, lays out the rows and hands them, the font
    // and the colours to the graph (the bands' rows) and to the drawing (its look).
    void Prepare();
    // Light-band looks: each step's colour (consecutive normal steps alternate, embedded fade-ins
    // and their kin in the embedded colour) and the dotted segments where the projector waits.
    void ApplyLooks();
    // The picture's width: the end of the last curve or of the last audio run, plus the margin;
    // the client width + 50 when the client is at least as wide.
    int PictureWidth(int clientWidth) const;
    // Down to the track 2 text row + h + 5 when track 2 has audio files or is recorded, else track
    // 1's likewise, else 5 below the thumbnail line.
    int PictureHeight() const;

    // Step 4: the ground, the lines, every step's curve, markers, label, thumbnail and comment.
    void DrawLightBand(const TProgress& progress = {});
    // The time axis: a tick and "hh:mm:ss" every 5 seconds up to the last point's time.
    void DrawTimeAxis();
    // The black lines across at the time axis, the thumbnail line and between the tracks.
    void DrawCrossLines();

    // Step 5, part by part: the ground of the bands and every section with its volume line; the
    // recording range; the runs whose audio ends away from their terminating function; the
    // audio-function pictures with their volume numbers and the file texts.
    void DrawAudioSections();
    TRecordingRange DrawRecordingRange();
    std::vector<TTerminatingMove> TerminatingMoves();
    void DrawAudioFunctionPictures(const TProgress& progress = {});
    // Where step n's audio-file text stands on the track: the column of the curve's first point,
    // the track's text row.
    QPoint AudioFileTextAt(int n, int track) const;
    // Step n's audio-file text written anew after its positions were stored: its box below the
    // band is cleared to the ground first, so that nothing of the text before stays. Nothing
    // outside the build's track range.
    void RedrawAudioFileText(int n, int track, const QString& text);

    // The step's colour and whether a curve is normal or embedded (the label row).
    std::uint32_t CurveColour(int n) const;

private:
    void DrawStep(int n, std::uint32_t& textColour);
    void DrawThumbnail(int n, std::uint32_t colour);
    TGraphCanvas& Canvas() const { return *drawing_.Canvas; }
    bool TrackShown(int track) const;

    TTimelineGraph& graph_;
    TGraphDrawing& drawing_;
};

// Moves each run's terminating function to its target with its fade time: the code and the fade
// time there, 0 for both where it was, written field by field without the table rules, as one
// undo step that marks the show modified. True when anything was written.
bool MoveTerminatingAudioFunctions(TTableRules& rules, const std::vector<TTerminatingMove>& moves);
