/*
 * Blends two square pictures with fixed-function OpenGL inside a Qt widget. The public setters
 * only store state; Compose, Clear and SetSide also ask for a repaint, and the drawing waits for
 * paintGL, where the context is current. paintGL rebuilds the set-up if the side has changed, then
 * uploads pending pictures, then draws. A rebuild deletes both textures, so pictures uploaded
 * before a change of side must be given again.
 */
#include "graph/ui/FormScreenGLView.h"

#include "app/ui/OpenGLTools.h"

#include <GL/gl.h>

#include <utility>

TScreenGLView::TScreenGLView(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("ScreenGLView"));
    setFormat(SetupPixelFormat());
}

TScreenGLView::~TScreenGLView()
{
    // FreeGL calls OpenGL, so the context must be current; a widget that never got a context has
    // no names to delete.
    if (context()) {
        makeCurrent();
        FreeGL();
        doneCurrent();
    }
}

int TScreenGLView::TextureSide(int side)
{
    // Starting at 2 gives sides 0 and 1 the result 2; 360 gives 512, and 512 stays 512.
    int t = 2;
    while (t < side)
        t *= 2;
    return t;
}

float TScreenGLView::TextureMargin(int side)
{
    const int t = TextureSide(side);
    // The border on one side as a fraction of the texture: for side 360, (512 - 360) / 2 / 512 =
    // 0.1484375.
    return float(t - side) * 0.5f / float(t);
}

void TScreenGLView::SetSide(int side)
{
    side_ = side;
    update();
}

void TScreenGLView::ExchangeTextures()
{
    // Names and waiting pictures swap together, so a picture not yet uploaded still ends up with
    // the right lamp.
    std::swap(textures_[0], textures_[1]);
    std::swap(pending_[0], pending_[1]);
}

void TScreenGLView::SetTexture(bool textureB, const QImage& scratch)
{
    // A deep copy, so the caller may draw into its scratch image again before the next paint
    // uploads this one.
    pending_[textureB ? 1 : 0] = scratch.copy();
}

void TScreenGLView::Compose(bool additive, int brightnessA, int brightnessB)
{
    cleared_ = false;
    additive_ = additive;
    brightness_[0] = brightnessA;
    brightness_[1] = brightnessB;
    update();
}

void TScreenGLView::Clear()
{
    cleared_ = true;
    update();
}

void TScreenGLView::ReleaseTextures()
{
    pending_[0] = pending_[1] = QImage();
    cleared_ = true;
    if (!context())
        return;
    makeCurrent();
    FreeGL();
    doneCurrent();
}

void TScreenGLView::FreeGL()
{
    if (textures_[0] || textures_[1])
        glDeleteTextures(2, textures_);
    textures_[0] = textures_[1] = 0;
    if (list_)
        glDeleteLists(list_, 1);
    list_ = 0;
    buffer_.clear();
    buffer_.shrink_to_fit();
    // Differs from any real side, so the next paint runs InitOpenGL again.
    initialisedSide_ = 0;
}

void TScreenGLView::initializeGL() { initialisedSide_ = 0; }

// The set-up for the side: projection, texture names, buffer, and the quad that maps the
// centred S x S square of a texture exactly onto the viewport.
void TScreenGLView::InitOpenGL()
{
    FreeGL();
    const int s = side_;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, s, s);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, s, 0.0, s, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glGenTextures(2, textures_);
    const int t = TextureSide(s);
    buffer_.assign(size_t(t) * size_t(t) * 3, 0);
    const float m = TextureMargin(s);
    list_ = glGenLists(1);
    glNewList(list_, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(m, m);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f - m, m);
    glVertex2f(float(s), 0.0f);
    glTexCoord2f(1.0f - m, 1.0f - m);
    glVertex2f(float(s), float(s));
    glTexCoord2f(m, 1.0f - m);
    glVertex2f(0.0f, float(s));
    glEnd();
    glEndList();
    initialisedSide_ = s;
}

void TScreenGLView::paintGL()
{
    if (initialisedSide_ != side_)
        InitOpenGL();
    const int t = TextureSide(side_);
    for (int i = 0; i < 2; ++i)
        if (!pending_[i].isNull()) {
            LoadTextureFromBitmap(pending_[i], textures_[i], buffer_.data(), t);
            pending_[i] = QImage();
        }
    glViewport(0, 0, side_, side_);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    // Blending stays enabled from the previous paint's second quad, so it is switched off for the
    // first.
    glDisable(GL_BLEND);
    const int a = brightness_[0], b = brightness_[1];
    // Both lamps dark is a black screen, as in the other modes.
    if (cleared_ || (!additive_ && a == 0 && b == 0))
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, textures_[0]);
    glCallList(list_);
    glEnable(GL_BLEND);
    // With b = 51 alpha is 0.2: additive gives A + 0.2 B, both lamps lit gives 0.8 A + 0.2 B, and
    // B alone gives 0.2 B. With only A lit, the second quad merely scales what is there by a /
    // 255.
    float alpha = b / 255.0f;
    if (additive_)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else if (a > 0 && b > 0)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (a > 0) {
        glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
        alpha = a / 255.0f;
    } else
        glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBindTexture(GL_TEXTURE_2D, textures_[1]);
    glCallList(list_);
}
