/*
 * Draws a textured cube with fixed-pipeline OpenGL. initializeGL sets the context's lasting state
 * and loads one texture per face, resizeGL sets the projection, and paintGL turns the cube by the
 * angles the animation holds at that moment. The animation is kept by reference, so it must
 * outlive the view. Low and High, handed to the loader for each face, give paintGL its texture
 * coordinates.
 */
#include "app/ui/CubeView.h"

#include "app/ui/OpenGLTools.h"

#include <QKeyEvent>
#include <QOpenGLContext>

#include <GL/glu.h>

TCubeView::TCubeView(const TCubeAnimation& animation, const QString& faceFolder)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), animation_(animation), faceFolder_(faceFolder)
{
    setFormat(SetupPixelFormat());
    setFlag(Qt::WindowDoesNotAcceptFocus);
}

TCubeView::~TCubeView()
{
    // Texture names belong to their context, which must be current to delete them; a view that was
    // never initialised has none.
    if (texturesMade_ && context()) {
        makeCurrent();
        FreeTextures();
        doneCurrent();
    }
}

void TCubeView::FreeTextures()
{
    glDeleteTextures(CubeFaceCount, textures_);
    texturesMade_ = false;
}

void TCubeView::initializeGL()
{
    // A new context (the view moved to another window) starts without the old textures.
    texturesMade_ = false;
    glClearColor(0.6f, 0.6f, 1.0f, 1.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // GL_DECAL puts the picture's colour in place of the current one; the default, GL_MODULATE,
    // would multiply it by the black set above.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glGenTextures(CubeFaceCount, textures_);
    texturesMade_ = true;
    for (int face = 0; face < CubeFaceCount; ++face) {
        // With an empty folder the loader is not called: the texture has no image and its face
        // comes out in the plain current colour, black.
        FaceLoaded[face] = !faceFolder_.isEmpty() &&
                           LoadTextureFromJPEGFile(faceFolder_ + QLatin1String(CubeFaceFileName(TCubeFace(face))),
                                                   textures_[face], Low[face], High[face]);
    }
}

void TCubeView::resizeGL(int width, int height)
{
    const qreal ratio = devicePixelRatio();
    // Sizes arrive in device-independent pixels, the viewport wants real ones: a width of 200 at
    // ratio 1.5 gives 300.
    glViewport(0, 0, int(width * ratio), int(height * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, height > 0 ? double(width) / double(height) : 1.0, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void TCubeView::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // Applied to the corners in reverse: turned about Y, then about X, then moved 6 units back,
    // between the clipping planes at 1 and 20.
    glTranslatef(0.0f, 0.0f, -6.0f);
    glRotatef(animation_.AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(animation_.AngleY, 0.0f, 1.0f, 0.0f);
    const auto& faces = CubeFaceCorners();
    for (int face = 0; face < CubeFaceCount; ++face) {
        glBindTexture(GL_TEXTURE_2D, textures_[face]);
        glBegin(GL_QUADS);
        for (const TCubeCorner& c : faces[size_t(face)]) {
            glTexCoord2f(c.HighS ? High[face] : Low[face], c.HighT ? High[face] : Low[face]);
            glVertex3f(c.X, c.Y, c.Z);
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    glFlush();
    ++FramesDrawn;
}

void TCubeView::keyPressEvent(QKeyEvent* event)
{
    if (KeyPressed)
        KeyPressed(event);
    else
        QOpenGLWindow::keyPressEvent(event);
}

QImage TCubeView::DrawnFrame()
{
    if (!isValid())
        return QImage();
    makeCurrent();
    // Called directly, so that no buffer swap comes between drawing and reading; the frame counts
    // in FramesDrawn as well.
    paintGL();
    QImage frame = grabFramebuffer();
    doneCurrent();
    return frame;
}
