/*
 * Sets the surface format the OpenGL views share, tries out whether a context can be made with it,
 * and uploads square RGB pictures as textures. Both loaders have their pixel buffer filled first
 * and stop there on failure, so that a texture is replaced only once its pixels are ready. The
 * upload goes to the context current on the calling thread, whereas the probe makes a context of
 * its own.
 */
#include "app/ui/OpenGLTools.h"

#include "app/OpenGLTextures.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/glu.h>

QSurfaceFormat SetupPixelFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(32);
    format.setStencilBufferSize(0);
    return format;
}

namespace {

QString GLText(QOpenGLFunctions* gl, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(gl->glGetString(name));
    return text ? QString::fromLatin1(text) : QString();
}

// Uploads an RGB buffer as level 0 of a fresh texture object under the name.
void UploadRGBTexture(unsigned texture, int side, const std::uint8_t* bytes, GLint filter)
{
    const GLuint name = texture;
    // Deleting the name drops the old image and its parameters; binding it again creates a new
    // object under the same number, so callers keep their texture name.
    glDeleteTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded. OpenGL's default minifying filter expects mipmaps, and without
    // this line the texture would be incomplete and not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Rows of 3 x side bytes are packed: a side of 2 gives rows of 6 bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

std::optional<TOpenGLInfo> ProbeOpenGL()
{
    QOpenGLContext context;
    context.setFormat(SetupPixelFormat());
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one asked
    // for; makeCurrent needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    QOpenGLFunctions* gl = context.functions();
    TOpenGLInfo info{GLText(gl, GL_VENDOR), GLText(gl, GL_RENDERER), GLText(gl, GL_VERSION)};
    // Afterwards no context is current on this thread, so a caller that had one must make it
    // current again.
    context.doneCurrent();
    return info;
}

QString GLUVersion()
{
    const auto* text = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    return text ? QString::fromLatin1(text) : QString();
}

bool LoadTextureFromJPEGFile(const QString& fileName, unsigned texture, float& low, float& high)
{
    const std::optional<TTextureBuffer> buffer = JPEGFileTextureBuffer(fileName);
    if (!buffer)
        return false;
    UploadRGBTexture(texture, buffer->Side, buffer->Bytes.data(), GL_LINEAR);
    low = buffer->Low;
    high = buffer->High;
    return true;
}

bool LoadTextureFromBitmap(const QImage& bitmap, unsigned texture, std::uint8_t* buffer, int side)
{
    if (!FillBitmapTextureBuffer(bitmap, side, buffer))
        return false;
    UploadRGBTexture(texture, side, buffer, GL_NEAREST);
    return true;
}
