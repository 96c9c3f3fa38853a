#pragma once
// TCubeView: the OpenGL surface of the info window's panel, drawing the textured cube of a
// TCubeAnimation with the fixed pipeline. Only made where a GL context can be made.

#include "app/CubeAnimation.h"

#include <QOpenGLWidget>

class TCubeView : public QOpenGLWidget {
    Q_OBJECT
public:
    // faceFolder: where the six face pictures lie (ends with '/'); an empty folder or a missing
    // picture leaves that face without texture.
    TCubeView(const TCubeAnimation& animation, const QString& faceFolder, QWidget* parent = nullptr);
    ~TCubeView() override;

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

private:
    void FreeTextures();
    const TCubeAnimation& animation_;
    QString faceFolder_;
    unsigned textures_[CubeFaceCount] = {};
    bool texturesMade_ = false;
};
