#pragma once
// OpenGL set-up and textures for the windows that draw with OpenGL (the info window's cube and
// the screen simulation). The surface format stands for the pixel format of a window's device
// context; the loaders build their texture buffers window-free (app/OpenGLTextures.h) and
// upload them into the texture name given, in the context current on the calling thread.

#include <QImage>
#include <QString>
#include <QSurfaceFormat>

#include <cstdint>
#include <optional>

// The format of the GL views: double buffer, RGB 8/8/8 without alpha, a 32-bit depth buffer
// asked for (the platform gives the closest it has), no stencil, and a compatibility profile
// for the fixed pipeline the views draw with.
QSurfaceFormat SetupPixelFormat();

// What the OpenGL implementation says of itself.
struct TOpenGLInfo {
    QString Vendor, Renderer, Version;
};
// Makes a context of SetupPixelFormat on an offscreen surface and reads its strings; none where
// no context can be made (the offscreen test platform, a display without OpenGL), where a
// window must not hold a GL view.
std::optional<TOpenGLInfo> ProbeOpenGL();
// The GLU library's version string (needs no context).
QString GLUVersion();

// Loads a JPEG file into the texture name: a fresh texture object of power-of-two side with
// the picture centred in a black square, linear filters. low and high receive the texture
// coordinates where the picture's square begins and ends. A missing file or one that is no
// readable picture leaves texture and outputs as they were (false).
bool LoadTextureFromJPEGFile(const QString& fileName, unsigned texture, float& low, float& high);

// Loads a bitmap into the texture name, centred in a side x side texture built in the
// caller's buffer (side x side x 3 bytes), nearest-pixel filters. The bitmap itself is left
// as it is. A bitmap larger than the side uploads nothing (false).
bool LoadTextureFromBitmap(const QImage& bitmap, unsigned texture, std::uint8_t* buffer, int side);
