#pragma once
// TAnimate: an animation control that plays a clip file. Clips are animated GIFs played by
// QMovie; a caller may name a clip by its old name ("VRC\AVI\AddMagazine.avi"): the control
// plays the GIF of that stem (AnimatedGifFileOf). The clip repeats while the control is active;
// inactive it shows the first frame.

#include <QLabel>
#include <QString>

class QMovie;

class TAnimate : public QLabel {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent = nullptr);

    // The clip as its caller names it, and the file played.
    QString FileName() const { return fileName_; }
    QString ClipFile() const { return clipFile_; }
    void SetFileName(const QString& fileName);
    // Plays (true) or stops at the first frame (false).
    void SetActive(bool active);
    bool Active() const { return active_; }
    // The clip could be read.
    bool ClipValid() const;
    int FrameCount() const;
    int CurrentFrame() const;
    QMovie* Movie() const { return movie_; }

private:
    QString fileName_, clipFile_;
    QMovie* movie_ = nullptr;
    bool active_ = false;
};
