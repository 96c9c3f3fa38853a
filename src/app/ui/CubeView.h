#pragma once
// TCubeView: the OpenGL surface of the info window's panel, drawing the textured cube of a
// TCubeAnimation with the fixed pipeline. Only made where a GL context can be made. It is a
// window of its own, placed in the panel by a window container: it swaps straight to the screen,
// where a GL widget would have the whole dialog composed anew for every frame (with software
// rendering several times the processor time).

#include "app/CubeAnimation.h"

#include <QOpenGLWindow>

#include <functional>

class TCubeView : public QOpenGLWindow {
    Q_OBJECT
public:
    // faceFolder: where the six face pictures lie (ends with '/'); an empty folder or a missing
    // picture leaves that face without texture.
    TCubeView(const TCubeAnimation& animation, const QString& faceFolder);
    ~TCubeView() override;

    // The surface takes no keyboard focus; a key that reaches it all the same goes here (the
    // dialog's own key handling).
    std::function<void(QKeyEvent* event)> KeyPressed;

    // Draws the scene now and returns it as drawn, without showing it (the window must have been
    // exposed once). grabFramebuffer() alone reads a buffer that was swapped out.
    QImage DrawnFrame();

    // Frames drawn so far.
    int FramesDrawn = 0;
    // Per face, the texture coordinates where its picture begins and ends, and whether a
    // picture was loaded.
    float Low[CubeFaceCount] = {}, High[CubeFaceCount] = {};
    bool FaceLoaded[CubeFaceCount] = {};

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FreeTextures();
    const TCubeAnimation& animation_;
    QString faceFolder_;
    unsigned textures_[CubeFaceCount] = {};
    bool texturesMade_ = false;
};
