#pragma once
// The magazine-change prompt's two clips, drawn by the program (no art is shipped): a Rollei
// coupling magazine coupled on behind the one in the projector ("AddMagazine"), and the
// finished magazine uncoupled in front of it ("RemoveMagazine"). They are animated GIFs below
// the Bitmaps folder, "VRC/AVI/AddMagazine.gif" and "VRC/AVI/RemoveMagazine.gif"; callers name
// them as "VRC\AVI\AddMagazine.avi", and the prompt plays the GIF of that stem
// (AnimatedGifFileOf, app/GifWriter.h).

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

// Frames 0..29: the last one is where a showing stops (the clip's stop frame).
constexpr int MagazineClipFrameCount = 30;
constexpr int MagazineClipFrameMs = 60;
QSize MagazineClipSize();

// The frames of the coupling (add) or uncoupling clip.
std::vector<QImage> DrawMagazineClip(bool add);

// Writes the clips that are missing below bitmapsDir (ends with '/'); false when one could not
// be written.
bool WriteMagazineChangeClips(const QString& bitmapsDir);
