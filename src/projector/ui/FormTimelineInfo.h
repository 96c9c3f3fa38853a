#pragma once
// TFormTimelineInfo: the ticker, a borderless stay-on-top band across the bottom of the primary
// screen's work area that shows the current program step's comment during a show and, with the preview, the
// next step's. Texts too wide for their line scroll as a marquee; magazine-change hints and the
// notice of a silent projector are added in red. The remote control shows it, feeds it the program number and forwards its
// keys. The texts, the geometry and the marquee arithmetic are core (projector/TimelineInfo.h).

#include "projector/TimelineInfo.h"

#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;
class QTimer;
class TCarvelin;

// One line of the band: its text centred, or the marquee bitmap from a scroll position on.
class TTimelineInfoLine : public QWidget {
public:
    explicit TTimelineInfoLine(QWidget* parent);

    QColor Background;
    QColor TextColor;
    QString Text;       // shown centred while the line does not scroll
    bool Marquee = false;
    QImage Bitmap;      // the marquee text, drawn once
    int Position = 0;   // scroll position in the bitmap

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TFormTimelineInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormTimelineInfo(TCarvelin& window);

    TCarvelin& Window;

    // The program number whose texts are shown; callers set it to -1 to force a rebuild.
    int ShownProgNo = 0;
    // The run has to be started from the PC (the start-number edits set it).
    bool StartFromPCOnly = false;
    // Magazine-change hints of the current line.
    bool MagazineChangePending = false;
    bool DetachOldMagazine = false;
    // The lines scroll.
    bool CurrMarquee = false;
    bool NextMarquee = false;
    QString CurrText, NextText;
    QString CurrMarqueeText, NextMarqueeText;
    int ScrollStep = 1;  // pixels per tick

    TTimelineInfoLine* LabelTimelineInfoCurr;
    TTimelineInfoLine* LabelTimelineInfoNext;
    QTimer* TimerMarquee;

    // The width of a text in the lines' font; tests replace it.
    std::function<int(const QString&)> TextWidth;
    // Keys pressed on the band act as on the remote control, which sets this.
    std::function<void(QKeyEvent*)> FormKeyDown;

    // Builds and shows the texts of a step (progNo <= 0: the start hints). Nothing while the
    // band is hidden, or for the step already shown unless forced.
    void SetTimelineInfo(int progNo, bool force);
    // The current line's colour by the remote control's blink phase (steady when forced).
    void UpdateBlinkColor(bool force);
    // Lays the band out from the settings (font size, bold, preview); the option handlers call
    // it after a font change. Nothing while the band is hidden.
    void FormPaint();
    // The band's frame by its rules (across the foot of the work area, as high as its lines); it
    // stands there unless it gives way to the remote control and the player
    // (TFormRemoteControl::TickerPlace).
    QRect RulesFrame() const;
    // One marquee tick.
    void TimerMarqueeTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void FormClose();
    // The set-up of one line: centred or scrolling; true when it scrolls.
    bool SetupLine(TTimelineInfoLine* line, const QString& text, QString& marqueeText);
    // Both lines set up for their texts at their widths (scrolling or not), the timer with them.
    void RefitLines();
    QFont LineFont() const;
    std::optional<TTimelineInfoGeometry> Geometry() const;
};
