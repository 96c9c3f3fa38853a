#pragma once
// TScreenGLView: blend mode 2 of the screen simulation. Two textures (lamp A and lamp B, each the
// slide stretched into its place on a black S x S square, centred in a T x T texture) drawn as
// one quad of a display list, the second blended over the first with the frame's brightnesses.
// Textures given before the context exists, or between paints, are uploaded at the next paint.

#include <QImage>
#include <QOpenGLWidget>

class TScreenGLView : public QOpenGLWidget {
public:
    explicit TScreenGLView(QWidget* parent);
    ~TScreenGLView() override;

    // The side S of the square; the set-up (projection, T, margin, display list) follows it.
    void SetSide(int side);
    void ExchangeTextures();
    void SetTexture(bool textureB, const QImage& scratch);
    // Shows a frame: A at full value, B blended over it.
    void Compose(bool additive, int brightnessA, int brightnessB);
    // Shows the cleared (black) screen.
    void Clear();
    // The textures, the display list and the buffer go (the window closes).
    void ReleaseTextures();

    // The smallest power of two (2, 4, 8, ...) not below the side, and the texture margin.
    static int TextureSide(int side);
    static float TextureMargin(int side);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void InitOpenGL();
    void FreeGL();
    int side_ = 360;
    int initialisedSide_ = 0;
    unsigned textures_[2] = {0, 0};
    unsigned list_ = 0;
    std::vector<unsigned char> buffer_;
    QImage pending_[2];
    bool cleared_ = true;
    bool additive_ = false;
    int brightness_[2] = {0, 0};
};
