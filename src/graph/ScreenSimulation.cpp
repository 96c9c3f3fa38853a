/*
 * Turns the graph's fade steps into pictures on a simulated screen and hands them to View. Prepare
 * must run first: it sets the geometry, picks the blend mode and allocates the buffers that mode
 * needs. ShowFrame then looks up a column, loads or exchanges the two lamps' pictures when their
 * steps change, and passes on to ComposeFrame and PresentFrame. LastStepA and LastStepB record
 * which steps PictureA and PictureB were last matched to, so they must change together with the
 * pictures. ShowStep is the separate path for a still picture while no run is active.
 */
#include "graph/ScreenSimulation.h"

#include "graph/TimelineGraph.h"
#include "model/ShowTables.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <utility>

namespace {

// The order is a priority: where several files share a base name, GetPlaceholderFileName takes the
// first extension that exists.
const char* const PlaceholderExtensions[] = {".jpg", ".jpeg", ".bmp"};

// Number 1 with suffix "_qf" gives "Slide_001_qf" in the folder; callers append the extension.
QString PlaceholderBase(const QString& folder, int n, const QString& suffix)
{
    return QDir(folder).filePath(QStringLiteral("Slide_") + PlaceholderNumber(n) + suffix);
}

// Anything outside 0 to 2 becomes 0, so the result can index the suffixes and PlaceholderCounts
// and can be cast to TPictureOrientation.
int ClampFormat(int slideFormat) { return slideFormat >= 0 && slideFormat <= 2 ? slideFormat : 0; }

// A new QImage has undefined pixels until it is filled. The 24-bit format matters because
// BlendRegion steps three bytes per pixel.
QImage Black(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

} // namespace

QColor SlotColor(int slideNo)
{
    static const QColor table[16] = {
        {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},     {128, 0, 128}, {0, 128, 128},
        {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0}, {0, 0, 255},
        {255, 0, 255}, {0, 255, 255}, {192, 192, 192}, {128, 128, 128}};
    // The second modulo brings negative numbers into range: -1 gives 15, and 17 gives 1, the same
    // colour as slide 1.
    return table[((slideNo % 16) + 16) % 16];
}

QString PlaceholderSuffix(int slideFormat)
{
    static const char* const suffixes[3] = {"_qf", "_hf", "_mf"};
    return QString::fromLatin1(suffixes[ClampFormat(slideFormat)]);
}

// Pads to three digits but never cuts: 7 becomes "007" and 1000 stays "1000".
QString PlaceholderNumber(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Counts upwards from 1 and stops at the first gap, so files 1, 2 and 4 count as 2. File 0 is not
// looked at, and any one of the extensions is enough.
int CountPlaceholders(const QString& folder, const QString& suffix)
{
    if (folder.isEmpty())
        return 0;
    int n = 0;
    for (;;) {
        const QString base = PlaceholderBase(folder, n + 1, suffix);
        bool found = false;
        for (const char* ext : PlaceholderExtensions)
            found = found || QFileInfo::exists(base + QLatin1String(ext));
        if (!found)
            return n;
        ++n;
    }
}

QString GetPlaceholderFileName(const QString& folder, int progNo, int slideNo, int count, int slideFormat)
{
    if (count <= 0 || folder.isEmpty())
        return QString();
    // Slide numbers wrap around the available files: with a count of 5, slide 7 uses file 2. File
    // 0 stands in for a step or slide below 1, but a count of 0 has already returned an empty name
    // by then.
    const int n = (progNo < 1 || slideNo < 1) ? 0 : ((slideNo - 1) % count) + 1;
    const QString base = PlaceholderBase(folder, n, PlaceholderSuffix(slideFormat));
    for (const char* ext : PlaceholderExtensions)
        if (QFileInfo::exists(base + QLatin1String(ext)))
            return base + QLatin1String(ext);
    return QString();
}

// Judges by name alone, ignoring case, and does not look into the file. An empty name, a folder or
// a file that does not exist gives false.
static bool HasExtension(const QString& fileName, std::initializer_list<const char*> extensions)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    const QString suffix = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    for (const char* ext : extensions)
        if (suffix == QLatin1String(ext))
            return true;
    return false;
}

bool IsJPEGFile(const QString& fileName) { return HasExtension(fileName, {".jpg", ".jpeg"}); }
bool IsBitmapFile(const QString& fileName) { return HasExtension(fileName, {".bmp"}); }

// A run showing magazine 3 with archive number 12 and slide 5 reads "Leinwand-Simulation aktiv:
// Magazin 3 (12), Dia 5". An archive number below 1 is left out, and a null row names neither
// magazine nor slide.
QString ScreenSimulationCaption(bool runActive, bool nullRow, int magNo, int magNoArch, int slideNo)
{
    QString caption = QStringLiteral("Leinwand-Simulation") +
                      (runActive ? QStringLiteral(" aktiv: ") : QStringLiteral(" inaktiv: "));
    if (nullRow)
        return caption + QStringLiteral("Null-Zeile");
    caption += QStringLiteral("Magazin ") + QString::number(magNo);
    if (magNoArch >= 1)
        caption += QStringLiteral(" (") + QString::number(magNoArch) + QStringLiteral(")");
    return caption + QStringLiteral(", Dia ") + QString::number(slideNo);
}

TScreenSimulation::TScreenSimulation(TShowTables& tables, TDefaultValues& settings, const TTimelineGraph& graph)
    : Tables(tables), Settings(settings), Graph(graph)
{
}

// Resets the playback state and builds the buffers for a screen of the given side. It ends in
// ClearScreen, which calls View, so View has to be set beforehand; PlaceHolderDir is read here
// too.
void TScreenSimulation::Prepare(std::uint8_t windowFormat, int side, bool openGL)
{
    LastColumn = 0;
    ForcedRepaint = false;
    FramesDrawn = 0;
    WindowFormat = windowFormat;
    Geometry = TScreenGeometry::OfSide(side);
    const int S = Geometry.S;
    Image = Black(S, S);
    // The pictures are made anew, so the next frame loads both.
    PictureA = Black(S, Geometry.p);
    PictureB = Black(S, Geometry.p);
    LastStepA = LastStepB = -1;
    BlendMode = Settings.BlendMode <= 2 ? Settings.BlendMode : 0;
    // Without OpenGL the mode drops to software for this showing but the setting is kept, unlike a
    // failed layer blend, which overwrites it.
    if (BlendMode == 2 && !openGL)
        BlendMode = 0;
    Layers.Release();
    Scratch = QImage();
    // Mode 1 works in the layers alone. Modes 0 and 2 need Scratch: the first composes in it, the
    // second prepares its textures there.
    if (BlendMode == 1)
        Layers.Make(S);
    else
        Scratch = Black(S, S);
    // Counted once per showing, so placeholder files added later are not noticed until the next
    // Prepare.
    for (int format = 0; format < 3; ++format)
        PlaceholderCounts[format] = CountPlaceholders(PlaceHolderDir, PlaceholderSuffix(format));
    ClearScreen();
}

// Image is kept, so ShowStep can still draw a still picture afterwards.
void TScreenSimulation::Release()
{
    PictureA = QImage();
    PictureB = QImage();
    Scratch = QImage();
    Layers.Release();
}

// Returns true when a frame was drawn, and false when it was skipped, out of range or unchanged.
// Column and mode are remembered even then.
bool TScreenSimulation::ShowFrame(int column, std::uint8_t mode)
{
    LastColumn = column;
    LastMode = mode;
    // The flag works once: it swallows a single frame and clears itself.
    if (SkipNextFrame) {
        SkipNextFrame = false;
        return false;
    }
    const Vector<FadeStep>& frames = Graph.FadeSteps;
    if (!frames.IsAllocated() || column < frames.Low() || column > frames.High() || Image.isNull())
        return false;
    const FadeStep& f = frames[column];
    StepA = f.StepA;
    StepB = f.StepB;
    BrightnessA = f.BrightnessA;
    BrightnessB = f.BrightnessB;
    // Mode 1 leaves lamp B alone on the screen. Mode 2 shows a single lamp through A: if A is dark
    // and B stands at 180, B's step and its 180 move over to A and B goes dark.
    if (mode == 1) {
        StepA = 0;
        BrightnessA = 0;
    } else if (mode == 2) {
        if (BrightnessA == 0) {
            StepA = StepB;
            BrightnessA = BrightnessB;
        }
        StepB = 0;
        BrightnessB = 0;
    }

    // Unchanged brightnesses draw nothing, whatever the steps; columns up to step 1's first
    // column always draw.
    const bool curves = Graph.LightCurves.IsAllocated() && Graph.LastProgNo >= 1;
    const int firstColumn = curves ? Graph.LightCurves[1].CurvePoints[1].X : 0;
    // ForcedRepaint switches this shortcut off. Returning here leaves LastStepA and LastStepB
    // untouched, so a step change in a skipped column is still found by the next frame that is
    // drawn.
    if (column > firstColumn && column - 1 >= frames.Low() && !ForcedRepaint) {
        const FadeStep& before = frames[column - 1];
        if (before.BrightnessA == BrightnessA && before.BrightnessB == BrightnessB)
            return false;
    }

    if (StepA != LastStepA || StepB != LastStepB) {
        // The old steps are saved first because the comparisons below need them after the members
        // have been overwritten.
        const int shownA = LastStepA, shownB = LastStepB;
        LastStepA = StepA;
        LastStepB = StepB;
        // Lamp A takes over lamp B's slide by exchanging the pictures; a slide that was on
        // neither lamp (a run's start, an embedding step coming back) is loaded.
        if (StepA > 0 && StepA == shownB) {
            // Going from steps 3 and 4 to 4 and 5, the picture of 4 moves to A and step 5 is then
            // loaded over the old picture of 3. The exchange has to come before B is loaded, or
            // the new picture would end up on lamp A.
            std::swap(PictureA, PictureB);
            if (BlendMode == 2)
                View->ExchangeTextures();
        } else if (StepA > 0 && StepA != shownA) {
            LoadStepPicture(StepA, PictureA);
            if (BlendMode == 2)
                LoadTexture(false, PictureA, GetPictureOrientation(PictureA));
        }
        // B is loaded whenever either step changed, even if its own did not, because an exchange
        // may just have put A's old picture there.
        if (StepB > 0) {
            LoadStepPicture(StepB, PictureB);
            if (BlendMode == 2)
                LoadTexture(true, PictureB, GetPictureOrientation(PictureB));
        }
        // Read from the pictures themselves after any exchange or load, so the orientation follows
        // the real bitmap size and not the slide's format number.
        OrientationA = GetPictureOrientation(PictureA);
        OrientationB = GetPictureOrientation(PictureB);
    }
    ComposeFrame();
    PresentFrame();
    ++FramesDrawn;
    return true;
}

// Blends the two current pictures in the active mode. The curve of step B decides whether the
// light adds up; a step B outside the curve table counts as not additive.
void TScreenSimulation::ComposeFrame()
{
    const bool curves = Graph.LightCurves.IsAllocated() && StepB >= Graph.LightCurves.Low() &&
                        StepB <= Graph.LightCurves.High();
    Additive = curves && Graph.LightCurves[StepB].CurveKind == 2;
    const TPlacedPicture a{&PictureA, OrientationA}, b{&PictureB, OrientationB};
    if (BlendMode == 1) {
        if (ComposeLayers(Layers, Geometry, a, BrightnessA, b, BrightnessB, Additive, AlphaBlend))
            return;
        // The layer blend failed: software blending from now on, also for later showings.
        Settings.BlendMode = 0;
        BlendMode = 0;
        Layers.Release();
        // Prepare made no Scratch for mode 1, so it is created here. The mode is now 0, and the
        // frame whose layer blend failed is still composed by the software path below.
        Scratch = Black(Geometry.S, Geometry.S);
    }
    if (BlendMode == 0)
        ComposeSoftware(Scratch, Geometry, a, BrightnessA, b, BrightnessB);
    else
        View->ComposeGL(Additive, BrightnessA, BrightnessB);
}

void TScreenSimulation::PresentFrame()
{
    if (BlendMode == 2)
        return; // the GL view shows what ComposeGL drew
    // Second is 32-bit while Image is kept at 24 bits. The copy gives Image its own pixels, so the
    // next frame can go on composing in Scratch.
    Image = BlendMode == 1 ? Layers.Second.convertToFormat(QImage::Format_RGB888) : Scratch.copy();
    View->RefreshImage();
}

// In mode 2 only the GL view is cleared and Image keeps its content.
void TScreenSimulation::ClearScreen()
{
    if (BlendMode == 2) {
        View->ClearGL();
        return;
    }
    if (!Image.isNull())
        Image.fill(Qt::black);
    View->RefreshImage();
}

// Scratch serves as a staging area: the picture is stretched to its band on a black S x S square,
// so a texture carries the position as well as the image.
void TScreenSimulation::LoadTexture(bool textureB, const QImage& picture, TPictureOrientation orientation)
{
    Scratch.fill(Qt::black);
    {
        // The block ends the painter before Scratch is handed to the view.
        QPainter painter(&Scratch);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Geometry.Area(orientation), picture);
    }
    View->UploadTexture(textureB, Scratch);
}

// Other file types, missing files and unreadable ones give a null image, which the callers take as
// the sign to try their next source.
QImage TScreenSimulation::LoadFilePicture(const QString& fileName) const
{
    QImage image;
    if (IsJPEGFile(fileName))
        image.load(fileName, "JPEG");
    else if (IsBitmapFile(fileName))
        image.load(fileName, "BMP");
    return image;
}

// The caption is updated in either case, but during a run the method stops there so that it does
// not draw over the running frames.
void TScreenSimulation::ShowStep(int progNo)
{
    const int magNo = Tables.GetMagNoOfProgNo(progNo);
    const int slideNo = Tables.GetSlideNoOfProgNo(progNo);
    const bool curve = Graph.LightCurves.IsAllocated() && progNo >= Graph.LightCurves.Low() &&
                       progNo <= Graph.LightCurves.High();
    // The graph's flag takes precedence; the tables are asked for steps that have no light curve.
    const bool nullRow = curve ? Graph.LightCurves[progNo].NullRowFlag != 0 : Tables.IsNullRow(progNo);
    const bool runActive = View->SimulationRunActive();
    View->SetCaption(ScreenSimulationCaption(runActive, nullRow, magNo, Tables.GetMagNoArch(magNo), slideNo));
    if (runActive)
        return;
    // Cleared before the checks, so a step without a picture leaves a black screen rather than the
    // previous slide.
    ClearScreen();
    const TSlidePos pos(magNo, slideNo);
    if (Image.isNull() || !Tables.HasPicture(pos))
        return;
    // The orientation comes from the slide's format here, whereas ShowFrame reads it from the
    // bitmap.
    const auto orientation = TPictureOrientation(ClampFormat(Tables.GetSlideFormat(pos)));
    QImage picture;
    if (WindowFormat != 0 && Settings.UseOriginalPictureFiles)
        picture = LoadFilePicture(Tables.GetPictureFileName(magNo, slideNo));
    // Reached when original files are not wanted or could not be loaded; the picture stored in the
    // tables then takes their place.
    if (picture.isNull())
        picture = Tables.GetSlideJPEGImage(TShowTables::jsFullSize, pos);
    if (picture.isNull())
        return;
    {
        QPainter painter(&Image);
        // Window format 0 draws the picture unscaled at fixed offsets of 60; other formats stretch
        // it into the band given by Geometry.
        if (WindowFormat == 0) {
            const QPoint at = orientation == poLandscape ? QPoint(0, 60)
                              : orientation == poPortrait ? QPoint(60, 0)
                                                          : QPoint(60, 60);
            painter.drawImage(at, picture);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(Geometry.Area(orientation), picture);
        }
    }
    // In mode 2 the still picture lands on the hidden image; the GL screen stays cleared.
    if (BlendMode != 2)
        View->RefreshImage();
}

// Fills target with the step's slide. A slide with a picture tries the original file and then the
// stored image; one without tries a placeholder. If that yields nothing, a plain colour is used,
// so target always ends up with an image.
void TScreenSimulation::LoadStepPicture(int progNo, QImage& target)
{
    const int magNo = Tables.GetMagNoOfProgNo(progNo);
    const int slideNo = Tables.GetSlideNoOfProgNo(progNo);
    const int format = ClampFormat(Tables.GetSlideFormatOfProgNo(progNo));
    const TScreenGeometry& g = Geometry;
    // For side 600 the sizes are 600 x 400, 400 x 600 and 400 x 400.
    const QSize size = format == 0 ? QSize(g.S, g.p) : format == 1 ? QSize(g.p, g.S) : QSize(g.p, g.p);
    const TSlidePos pos(magNo, slideNo);
    const bool hasPicture = slideNo >= 1 && Tables.HasPicture(pos);

    QImage picture;
    if (hasPicture) {
        if (WindowFormat != 0 && Settings.UseOriginalPictureFiles)
            picture = LoadFilePicture(Tables.GetPictureFileName(magNo, slideNo));
        if (picture.isNull())
            picture = Tables.GetSlideJPEGImage(TShowTables::jsFullSize, pos);
    } else {
        const QString placeholder =
            GetPlaceholderFileName(PlaceHolderDir, progNo, slideNo, PlaceholderCounts[format], format);
        picture = LoadFilePicture(placeholder);
    }

    if (picture.isNull()) {
        // No picture, no placeholder (or one that cannot be read): one colour.
        target = QImage(size, QImage::Format_RGB888);
        target.fill(progNo < 1 || slideNo < 1 ? QColor(Qt::black) : SlotColor(slideNo));
    } else if (WindowFormat == 0) {
        // Keeps the picture's own size, which may differ from the computed one; BlendRegion treats
        // what it does not cover as black.
        target = picture.convertToFormat(QImage::Format_RGB888);
    } else {
        // Stretches to the exact size without keeping the proportions, then converts to the
        // three-byte pixels the software blend reads.
        target = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB888);
    }
    // The label is painted into the picture itself and therefore fades with it. A changed setting
    // shows once a picture is loaded again.
    if (Settings.ShowSlidesWithText)
        DrawLabel(target, progNo, slideNo);
}

// Writes the slide number on a grey box at the bottom of the picture, on the left unless the
// step's light function is 1, 3 or 4. A step without a light curve also gets the left side.
void TScreenSimulation::DrawLabel(QImage& target, int progNo, int slideNo)
{
    const QString text = QStringLiteral(" Dia ") + QString::number(slideNo) + QStringLiteral(" ");
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text), height = metrics.height();
    bool right = false;
    if (Graph.LightCurves.IsAllocated() && progNo >= Graph.LightCurves.Low() && progNo <= Graph.LightCurves.High()) {
        const TLightFunction l = Graph.LightCurves[progNo].LightFunction;
        right = l == 1 || l == 3 || l == 4;
    }
    // Keeps a margin of 10 pixels: a box 50 wide on a picture 400 wide starts at 340 on the right,
    // or at 10 on the left.
    const int x = right ? target.width() - width - 10 : 10;
    const int y = target.height() - height - 10;
    QPainter painter(&target);
    painter.setFont(font);
    painter.fillRect(QRect(x, y, width, height), QColor(192, 192, 192));
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
}
