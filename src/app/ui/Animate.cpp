/*
 * Plays an animated GIF in a label, keeping the active state apart from the clip so that either
 * can be set first.
 */
#include "app/ui/Animate.h"

#include "app/GifWriter.h"

#include <QMovie>

TAnimate::TAnimate(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void TAnimate::SetFileName(const QString& fileName)
{
    const bool wasActive = active_;
    // Stopping clears active_, hence the copy taken above, which restarts the new clip.
    SetActive(false);
    fileName_ = fileName;
    clipFile_ = fileName.isEmpty() ? QString() : AnimatedGifFileOf(fileName);
    delete movie_;
    movie_ = nullptr;
    setMovie(nullptr);
    if (!clipFile_.isEmpty()) {
        movie_ = new QMovie(clipFile_, QByteArray(), this);
        movie_->setCacheMode(QMovie::CacheAll);
        setMovie(movie_);
        movie_->jumpToFrame(0);
    }
    if (wasActive)
        SetActive(true);
}

void TAnimate::SetActive(bool active)
{
    // Stored even without a clip, so that one named later starts playing at once.
    active_ = active;
    if (!movie_)
        return;
    if (active) {
        movie_->start();
    } else {
        movie_->stop();
        // A stopped movie stays on its current frame, so it is rewound here.
        movie_->jumpToFrame(0);
    }
}

bool TAnimate::ClipValid() const { return movie_ && movie_->isValid(); }
int TAnimate::FrameCount() const { return movie_ ? movie_->frameCount() : 0; }
int TAnimate::CurrentFrame() const { return movie_ ? movie_->currentFrameNumber() : -1; }
