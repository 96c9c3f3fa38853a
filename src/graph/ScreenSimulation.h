#pragma once
// TScreenSimulation: the screen simulation without its window. It holds the square screen's
// geometry, the two lamps' pictures, the per-mode resources and the frame state, and does what
// "Leinwand-Simulation" does per frame (ShowFrame), per selected step (ShowStep) and when it is
// cleared (ClearScreen). Blend modes 0 and 1 are composed here into `Image`, the picture the
// window shows; mode 2 (OpenGL) hands its textures and its composition to the view, which the
// window implements with a GL widget.

#include "app/DefaultValues.h"
#include "app/ViewRef.h"
#include "graph/ScreenBlend.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

class TShowTables;
class TTimelineGraph;

// What the simulation needs of its window and of the graph window; every member answers as a
// program without those windows would (no run, nothing drawn).
class TScreenSimulationView {
public:
    virtual ~TScreenSimulationView() = default;
    // The graph's simulated run is active.
    virtual bool SimulationRunActive() const { return false; }
    virtual void SetCaption(const QString& /*caption*/) {}
    // Modes 0 and 1: `Image` changed and is to be shown.
    virtual void RefreshImage() {}
    // Mode 2 (OpenGL): exchange the two texture names; upload the picture as texture A or B;
    // compose and show a frame; clear the colour buffer and show it.
    virtual void ExchangeTextures() {}
    virtual void UploadTexture(bool /*textureB*/, const QImage& /*scratch*/) {}
    virtual void ComposeGL(bool /*additive*/, int /*brightnessA*/, int /*brightnessB*/) {}
    virtual void ClearGL() {}
};

// The slot colour table: a slot without picture and placeholder shows colour SlideNo mod 16.
QColor SlotColor(int slideNo);

// The placeholder name suffixes by slide format: "_qf" landscape, "_hf" portrait, "_mf" square.
QString PlaceholderSuffix(int slideFormat);
// The number written with at least three digits (001, 012, 1234).
QString PlaceholderNumber(int n);
// How many placeholders of the suffix the folder holds: n = 1, 2, ... as long as
// "Slide_" + n + suffix + ".jpg", ".jpeg" or ".bmp" exists.
int CountPlaceholders(const QString& folder, const QString& suffix);
// The placeholder of a slot: empty when count is 0; n = 0 for ProgNo or SlideNo below 1, else
// ((SlideNo - 1) mod count) + 1; the first existing file of the three extensions, else empty.
QString GetPlaceholderFileName(const QString& folder, int progNo, int slideNo, int count, int slideFormat);
// The name is not empty, the file exists and its lower-cased extension is ".jpg"/".jpeg"
// (".bmp").
bool IsJPEGFile(const QString& fileName);
bool IsBitmapFile(const QString& fileName);

// "Leinwand-Simulation" + " aktiv: " or " inaktiv: " + "Null-Zeile" or "Magazin " + MagNo
// (+ " (" + MagNoArch + ")" when it is at least 1) + ", Dia " + SlideNo.
QString ScreenSimulationCaption(bool runActive, bool nullRow, int magNo, int magNoArch, int slideNo);

class TScreenSimulation {
public:
    TScreenSimulation(TShowTables& tables, TDefaultValues& settings, const TTimelineGraph& graph);

    TShowTables& Tables;
    TDefaultValues& Settings;
    const TTimelineGraph& Graph;
    TViewRef<TScreenSimulationView> View;
    QString PlaceHolderDir;

    // Set at each showing.
    std::uint8_t WindowFormat = 0;
    // The blend mode the window composes with: "BlendMode", or 0 while mode 2 has no OpenGL.
    std::uint8_t BlendMode = 0;
    TScreenGeometry Geometry;

    QImage Image;            // what modes 0 and 1 show (S x S); ShowStep's still picture
    QImage PictureA, PictureB;
    QImage Scratch;          // modes 0 and 2
    TBlendLayers Layers;     // mode 1
    // Mode 1's blend; tests put in a failing one.
    TAlphaBlend AlphaBlend = PainterAlphaBlend;

    // Frame state.
    int LastColumn = 0;
    std::uint8_t LastMode = 0;
    int StepA = 0, StepB = 0;
    std::uint8_t BrightnessA = 0, BrightnessB = 0;
    // The last shown step pair; the graph sets both to -1 when a run starts or ends.
    int LastStepA = 0, LastStepB = 0;
    bool Additive = false;
    TPictureOrientation OrientationA = poLandscape, OrientationB = poLandscape;
    // Set by the audio player's sync-point work just before it advances the run: the next frame
    // request only clears it.
    bool SkipNextFrame = false;
    bool ForcedRepaint = false;
    int PlaceholderCounts[3] = {0, 0, 0};
    // Frames composed since the showing (drawn, not skipped or unchanged).
    int FramesDrawn = 0;

    // The showing's set-up: format (the remote control's visibility decides 0), the side,
    // the pictures, the mode's resources, the placeholder counts. openGL: the window could make
    // its GL view (otherwise mode 2 composes as mode 0, the setting unchanged).
    void Prepare(std::uint8_t windowFormat, int side, bool openGL);
    // The close: the pictures and the mode's resources go.
    void Release();

    // Draws frame `column` of the graph's frame table; mode 0 normal, 1 lamp A suppressed,
    // 2 lamp B suppressed. False when nothing was drawn.
    bool ShowFrame(int column, std::uint8_t mode);
    // The caption for the step and, with no run active, its still picture.
    void ShowStep(int progNo);
    void ClearScreen();
    // A repaint: the last frame again, or the cleared screen.
    void Paint();

    // The step's slide picture into the target, sized by the slide format.
    void LoadStepPicture(int progNo, QImage& target);

private:
    void ComposeFrame();
    void PresentFrame();
    void LoadTexture(bool textureB, const QImage& picture, TPictureOrientation orientation);
    QImage LoadFilePicture(const QString& fileName) const;
    void DrawLabel(QImage& target, int progNo, int slideNo);
};
