// The info window's cube with a real OpenGL context (Xvfb, llvmpipe): the textures the loaders
// upload, the cube's picture at rest, and the frames that run only while the window is open.

#include "app/Clock.h"
#include "app/CubeAnimation.h"
#include "app/ui/Carvelin.h"
#include "common/ui/ShellHome.h"
#include "common/WaitFor.h"
#include "app/ui/CubeView.h"
#include "app/ui/FormInfo.h"
#include "app/ui/OpenGLTools.h"
#include "app/ui/ProgramBitmaps.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

// A current context of the views' format on an offscreen surface.
struct GLContext {
    QOpenGLContext context;
    QOffscreenSurface surface;
    // The checks are EXPECT because a fatal ASSERT returns from its function, which a constructor
    // cannot do. The order counts: the format is set before create(), and the surface has to exist
    // before makeCurrent.
    GLContext()
    {
        context.setFormat(SetupPixelFormat());
        EXPECT_TRUE(context.create());
        // Taken from the created context, whose format() now tells what the driver really gave, so
        // surface and context match.
        surface.setFormat(context.format());
        surface.create();
        EXPECT_TRUE(context.makeCurrent(&surface));
    }
};

// Level 0 of a texture as RGB bytes, and its side.
std::vector<std::uint8_t> ReadTexture(GLuint texture, int* side)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Not fatal, since ASSERT needs a function that returns void.
    EXPECT_EQ(width, height);
    *side = width;
    std::vector<std::uint8_t> bytes(size_t(width) * size_t(height) * 3);
    // The default alignment of 4 would pad rows: at side 5 a row of 15 bytes would take 16,
    // shifting the rows and writing past the 75 bytes of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return bytes;
}

// Red changes with the column and green with the row, so a shifted or flipped picture shows. At 3
// x 3 red runs 0, 40, 80 and green 0, 60, 120.
QImage Coded(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, 200));
    return image;
}

// Compares channel by channel, the tolerance included; alpha is ignored.
bool Near(QRgb a, QColor b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

TEST(OpenGLTextures, UploadsReadBackAsBuilt)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    GLContext gl;
    GLuint texture = 0;
    glGenTextures(1, &texture);

    // a bitmap uploaded twice gives the same colours, RGB, bottom row first; sides whose rows
    // are no multiple of four bytes arrive unshifted
    for (const auto& [size, side] : {std::pair{QSize(200, 200), 256}, std::pair{QSize(1, 1), 2}, std::pair{QSize(3, 3), 5}}) {
        SCOPED_TRACE(side);
        const QImage bitmap = Coded(size.width(), size.height());
        // The loader fills this buffer with the texels it uploads, three bytes each, so the caller
        // has to size it for the full side and not for the bitmap.
        std::vector<std::uint8_t> buffer(size_t(side) * size_t(side) * 3);
        ASSERT_TRUE(LoadTextureFromBitmap(bitmap, texture, buffer.data(), side));
        int readSide = 0;
        const std::vector<std::uint8_t> first = ReadTexture(texture, &readSide);
        ASSERT_EQ(readSide, side);
        EXPECT_EQ(first, buffer);
        ASSERT_TRUE(LoadTextureFromBitmap(bitmap, texture, buffer.data(), side));
        EXPECT_EQ(ReadTexture(texture, &readSide), first);
        // Margin around the centred bitmap: 28 for 200 in 256, 0 for 1 in 2, 1 for 3 in 5. In the
        // last case the bitmap's first texel starts at byte (1 * 5 + 1) * 3 = 18.
        const int o = (side - size.width()) / 2;
        const std::uint8_t* p = &first[(size_t(o) * size_t(side) + size_t(o)) * 3];  // bottom left
        // QImage counts rows from the top, the texture from the bottom, so the texture's first
        // bitmap row is the image's last one.
        const QRgb expected = bitmap.pixel(0, size.height() - 1);
        EXPECT_EQ(qRgb(p[0], p[1], p[2]), expected);
    }
    // larger than the side: nothing uploaded, the texture keeps its picture
    std::vector<std::uint8_t> small(4 * 4 * 3);
    EXPECT_FALSE(LoadTextureFromBitmap(Coded(5, 5), texture, small.data(), 4));
    int readSide = 0;
    ReadTexture(texture, &readSide);
    // Still the side from the last round of the loop; an upload would have made it 4.
    EXPECT_EQ(readSide, 5);

    // a JPEG file: power-of-two side and the coordinates of its square
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("p.jpg");
    ASSERT_TRUE(Coded(800, 600).save(jpeg, "JPG", 95));
    float low = -1, high = -1;
    ASSERT_TRUE(LoadTextureFromJPEGFile(jpeg, texture, low, high));
    // 800 pixels centred in 1024 leave 112 on each side: 112 / 1024 = 0.109375 and 912 / 1024 =
    // 0.890625.
    EXPECT_FLOAT_EQ(low, 0.109375f);
    EXPECT_FLOAT_EQ(high, 0.890625f);
    ReadTexture(texture, &readSide);
    EXPECT_EQ(readSide, 1024);
    // missing or unreadable: texture and outputs untouched
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("JFIF?");
    broken.close();
    for (const QString& name : {dir.filePath("missing.jpg"), broken.fileName()}) {
        // -1 lies outside the texture coordinates 0 to 1, so a write to either output would be
        // noticed.
        low = high = -1;
        EXPECT_FALSE(LoadTextureFromJPEGFile(name, texture, low, high));
        EXPECT_EQ(low, -1);
        EXPECT_EQ(high, -1);
        ReadTexture(texture, &readSide);
        EXPECT_EQ(readSide, 1024);
    }
    glDeleteTextures(1, &texture);
    // OpenGL keeps an error until it is read, so this also catches one left by an earlier call.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(CubeView, AtRestTheFrontFacesTheViewer)
{
    QTemporaryDir dir;
    const QString faces = dir.filePath("Info/Cube/");
    // Has to come before the view, which loads its faces from this directory.
    ASSERT_TRUE(WriteProgramBitmaps(dir.path() + '/'));
    // Nothing advances this clock, so the angles set below are the ones drawn.
    TManualClock clock;
    TCubeAnimation animation(clock);
    animation.AngleX = 0;
    animation.AngleY = 0;
    QWidget top;
    // The container takes ownership of the view and belongs to top, which is destroyed before the
    // animation the view refers to.
    auto* view = new TCubeView(animation, faces);
    QWidget::createWindowContainer(view, &top)->setGeometry(0, 0, 494, 325);
    top.resize(494, 325);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const QImage frame = view->DrawnFrame();
    for (int face = 0; face < CubeFaceCount; ++face)
        EXPECT_TRUE(view->FaceLoaded[face]) << face;
    // The frame is in device pixels, the widget sizes in logical ones.
    ASSERT_EQ(frame.size(), QSize(494, 325) * view->devicePixelRatio());
    const QImage front(faces + "Front.jpg");
    // Read from the file and not from the constant, because JPEG compression shifts colours
    // slightly.
    const QColor frontColour = front.pixelColor(front.width() / 2, front.height() / 2);
    EXPECT_TRUE(Near(frontColour.rgb(), CubeFaceColour(TCubeFace::Front), 6));
    const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
    EXPECT_TRUE(Near(centre, frontColour, 6)) << std::hex << centre;
    // The cube leaves the corners free, so the background shows there.
    EXPECT_TRUE(Near(frame.pixel(2, 2), QColor(153, 153, 255), 1)) << std::hex << frame.pixel(2, 2);
    EXPECT_TRUE(Near(frame.pixel(frame.width() - 3, frame.height() - 3), QColor(153, 153, 255), 1));

    // turned a quarter about Y, the left face comes round to the front
    animation.AngleY = 90;
    const QRgb turned = view->DrawnFrame().pixel(frame.width() / 2, frame.height() / 2);
    EXPECT_TRUE(Near(turned, CubeFaceColour(TCubeFace::Left), 10)) << std::hex << turned;
}

TEST(InfoWindow, FramesRunWhileOpen)
{
    // Declared before the window, so the directory is removed only after the window is gone.
    QTemporaryDir home;
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));

    TFormInfo form(&window);
    ASSERT_NE(form.CubeView, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList lines = form.MemoOpenGLInfo->toPlainText().split('\n');
    // Fatal, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 7);
    // Longer than the bare label means that the driver's text follows it.
    EXPECT_GT(lines[1].size(), QString("Autor der Implementation: ").size());
    EXPECT_GT(lines[3].size(), QString("Version: ").size());
    EXPECT_TRUE(form.FrameTimer->isActive());
    ASSERT_TRUE(WaitFor([&] { return form.CubeView->FramesDrawn >= 5; }));
    for (int face = 0; face < CubeFaceCount; ++face)
        EXPECT_TRUE(form.CubeView->FaceLoaded[face]) << face;

    // a key that reaches the surface itself is the window's
    QTest::keyClick(form.CubeView, Qt::Key_Right);
    EXPECT_FLOAT_EQ(form.Animation.SpeedY, 0.2f);
    QTest::keyClick(form.CubeView, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.FrameTimer->isActive());
    // Delivers what was already queued when the window closed, so that a late frame is not counted
    // as a new one.
    QCoreApplication::processEvents();
    const int frames = form.CubeView->FramesDrawn;
    // qWait keeps the event loop running, so a timer still active could draw and raise the count.
    QTest::qWait(100);
    EXPECT_EQ(form.CubeView->FramesDrawn, frames);
}

} // namespace
