#pragma once
// The timeline ticker without its window: the texts of the current and the next program step,
// the band's geometry, and the marquee of a text too wide for its line (drawn once into a
// bitmap, then only copied column range by column range per tick).

#include "projector/RemoteControlState.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;
class TShowTables;

// What the texts depend on besides the show.
struct TTimelineInfoInput {
    bool Connected = false;              // the projector link is active and its port open
    TShowState ShowState = stIdle;       // the run state's show state
    int ProgStepCount = 0;               // steps of the checked timeline
    bool StartFromPCOnly = false;        // the run has to be started from the PC
    bool MagazineChangePending = false;  // a magazine change is due
    bool DetachOldMagazine = false;      // the old magazine is to be detached
    bool ProjectorSilent = false;        // the projector has not answered for a while
    bool Preview = false;                // the second line with the next step
};

struct TTimelineInfoTexts {
    QString Current;
    QString Next;        // empty without the preview
    bool Alert = false;  // a magazine hint or the silence notice is part of the current line: red text
};

// The notice at the head of the current line while the projector does not answer.
QString TimelineInfoSilenceText();

// Whether the ticker asks for the start before the first step: with the link, only while a run
// can start from a complete program in the projector (a transfer finished, or a run of it ended),
// never after a cancelled or failed transfer that left a mixed program behind, and not while the
// projector does not answer (nothing would start).
bool TimelineInfoStartPrompt(bool connected, TShowState state, bool projectorSilent = false);
// The two lines for step progNo (progNo <= 0: before the first step).
TTimelineInfoTexts BuildTimelineInfoTexts(TShowTables& tables, int progNo, const TTimelineInfoInput& input);

// The colours of the band.
inline QColor TimelineInfoCurrentColor(bool blinkOn) { return blinkOn ? QColor(0, 255, 0) : QColor(255, 255, 0); }
inline QColor TimelineInfoNextColor() { return QColor(0, 255, 255); }
inline QColor TimelineInfoTextColor(bool alert) { return alert ? QColor(255, 0, 0) : QColor(0, 0, 0); }

// The band across the bottom of an area (the primary screen's work area, so that a panel at the
// screen's foot leaves both lines in sight): the window, and the two lines inside its border.
struct TTimelineInfoGeometry {
    QRect Window;
    int CurrentHeight = 0;
    int NextHeight = 0;  // 0 without the preview
};
constexpr int TimelineInfoBorder = 2;
TTimelineInfoGeometry TimelineInfoGeometry(const QRect& area, int currentFontSize, int nextFontSize,
                                           bool preview, double pixelsPerInch);

// How a line shows its text: centred, or scrolling by Step pixels every Interval ms.
struct TMarqueeSetup {
    bool Scrolls = false;
    int Step = 0;
    int Interval = 250;
};
// A text scrolls when it is wider than the line less 20 pixels. Soft scrolling moves one pixel
// every 250 / width of "A" ms (at least 10 ms), else the width of "A" every 250 ms.
TMarqueeSetup MarqueeSetup(int textWidth, int lineWidth, int widthOfA, bool softScrolling);
// The scrolling text: a gap with "+++" before the text, so that its end runs into its start.
QString MarqueeText(const QString& text);
// The marquee bitmap: the text drawn once on the line's colour, width x height pixels (the
// width is the text's).
QImage DrawMarqueeBitmap(const QString& marqueeText, const QFont& font, int width, int height,
                         const QColor& background, const QColor& textColor);

// One copy of bitmap columns [From, To) to line column At.
struct TMarqueeSpan {
    int From = 0, To = 0, At = 0;
    bool operator==(const TMarqueeSpan&) const = default;
};
// The copies that fill a line from a bitmap position on, the bitmap's start following its end.
std::vector<TMarqueeSpan> MarqueeSpans(int bitmapWidth, int lineWidth, int position);
// The position of the next tick: step further, back to 0 once past the bitmap's end.
int NextMarqueePosition(int position, int step, int bitmapWidth);
// Copies a line's spans from the bitmap onto a painter (the line's top left at 0, 0).
void PaintMarquee(QPainter& painter, const QImage& bitmap, int lineWidth, int position);
