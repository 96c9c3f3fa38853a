#pragma once
// TGraphDrawing: what the timeline graph draws on its picture from the built records: the
// sync-point markers with their "ASP-WZ: " and "ASP: " labels (drawn when the audio player sets a
// sync point during a run, erased when one is removed), and the audio bands, section by section:
// the waveform from the audio file's waveform cache, the copies of a looping file with red seams,
// red where a file runs out, green where a section runs into a pause of the show, white with green
// hatching where the audio pauses, and the volume line on top.
//
// It reads the records and the queries of a TTimelineGraph (tests fill the records by hand), draws
// through the graph's drawing interface (Canvas, the graph picture; nothing is drawn while it is
// null) and tells the graph window through the graph's view (a fresh picture, the selected step).

#include "audio/WaveFormCache.h"
#include "graph/GraphCanvas.h"
#include "graph/WaveformPicture.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class TTimelineGraph;
struct AudioTrack;

// How the graph looks: the settings it was built with and the rows the build laid out.
struct TGraphLook {
    std::uint32_t Background = 0xFFFFFF;         // "ColorBackground"
    std::uint32_t LightcurveEmbedded = 0x0000FF; // "ColorLightcurveEmbedded": the volume lines
    std::uint32_t TrackBackColor = 0xFFDDDD;     // the waveform's ground (the player's)
    QFont Font;                                  // the graph's font
    int PauseMarkerRow = 0;                      // the wait markers and their labels
    int SyncMarkerRow = 0;                       // the sync-point markers and their labels
};

// The marker pictures below the Bitmaps folder: black on a ground whose colour is the picture's
// top-left pixel (the transparent colour).
extern const QString SyncPauseMarkerFile; // "TLG/Marker/001_SyncPauseMarker.bmp": the wait point
extern const QString SyncPointMarkerFile; // "TLG/Marker/002_SyncPoint.bmp": the jump target

// Sets every pixel whose colour (its low 24 bits) differs from the transparent colour to the
// colour value (0x00BBGGRR), anti-aliased ones included; the picture becomes Format_RGB32.
void RecolorBitmap(QImage& bitmap, std::uint32_t colour);
// The picture with its transparent-colour pixels transparent (Format_ARGB32).
QImage TransparentPicture(const QImage& bitmap);

class TGraphDrawing {
public:
    explicit TGraphDrawing(TTimelineGraph& graph);

    TGraphCanvas* Canvas = nullptr; // the graph picture
    TGraphLook Look;
    QString BitmapsDir;             // ends with '/'
    double BitmapScale = 1.0;       // the screen's scale of the program's pictures
    // Reads a waveform cache file whole (the program's reader is ReadWaveFormCache, which the
    // audio library holds); without one no waveform is drawn.
    std::function<std::optional<TWaveFormCache>(const QString& path)> WaveFormReader;

    // ---- sync-point markers --------------------------------------------------------------------
    // When curve n waits for the sync point of step n + 1 on the track: the wait marker at n's
    // wait point and the sync marker at the jump target, each recoloured like its curve, and the
    // labels "ASP-WZ: " + the waiting time and "ASP: " + the sync point (red and bold when the
    // waiting time is an error, else black). Always: a fresh picture and step n + 1 selected;
    // screenPoint gets where the sync marker's row meets the jump target on the screen. False
    // when the waiting-time text is an error.
    bool DrawSyncPointMarkers(int n, int track, QPoint* screenPoint = nullptr);
    // Removes both markers and labels (read from the frame table: erase before the frame marks
    // are cleared); a fresh picture and step n + 1 selected.
    void EraseSyncPointMarkers(int n, int track);
    // A marker picture scaled to the screen; null when its file is missing.
    QImage LoadMarker(const QString& file) const;

    // ---- audio bands ----------------------------------------------------------------------------
    // Section a of run r on the track (the build draws every section of a run in order).
    void DrawAudioSection(int track, int r, int a);
    // The section's volume line, 2 pixels wide in "ColorLightcurveEmbedded".
    void DrawVolumeLine(int track, int r, int a);
    // The waveform of the audio that section a plays, stretched over columns xStart .. xEnd of
    // the band. Without a readable cache, with a silent one (peak 0) or a file length of 0 the
    // band gets only the waveform's ground.
    void DrawWaveform(int track, int r, int a, int xStart, int xEnd);

    // A looping file's tiling from one section to the next.
    std::optional<TWaveformPicture> BandLoopBitmap; // the waveform of one full loop
    double BandLoopLength = 0.0;    // seconds of one loop
    double BandLoopOffset = 0.0;    // seconds to finish the loop the previous section cut off
    int BandLoopRepeatCount = 0;    // full loops in the current section
    double BandLoopRemainder = 0.0; // seconds of the loop begun when the current section ends
    int BandLoopCopyStart = 0;      // columns of the last copy drawn
    int BandLoopCopyEnd = 0;

private:
    struct TLabels {
        QPoint Wait, Sync;
    };
    TLabels LabelPlaces(int n, int waitWidth, int syncWidth);
    void EraseLabels(const TLabels& labels);
    void TileLoop(int top, int height, int xStart, int xEnd, bool lastSection, double duration);
    void CopyLoop(int top, int height, int columns, int sourceColumn, int xEnd);
    // The waveform cache of step n's audio copy on the track; kept while the file is unchanged
    // (looked at again when recheck is set).
    const TWaveFormCache* WaveFormOf(int n, int track, bool recheck);
    TWaveformPicture WaveformOf(int track, const AudioTrack& run, double begin, double end,
                                int width, int height, bool recheck);

    // The caches read, by path, with the file's time and size when it was read.
    struct TCacheFile {
        QDateTime Time;
        qint64 Size = -1;
        std::optional<TWaveFormCache> Cache;
    };
    TTimelineGraph& graph_;
    std::map<QString, TCacheFile> caches_;
    QString cachePath_;             // the last one asked for
    const TCacheFile* cache_ = nullptr;
};
