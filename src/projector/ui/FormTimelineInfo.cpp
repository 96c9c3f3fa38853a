/*
 * Shows two comment lines, the current and optionally the next programme step, in a frameless band
 * that stays on top. SetTimelineInfo gathers the run state, has the texts built and passes them to
 * RefitLines, which decides line by line through SetupLine whether a text fits or must scroll.
 * Scrolling lines are drawn once into a bitmap, which the shared timer shifts tick by tick.
 * FormPaint sets fonts, colours and places, and must have run before texts are measured, since
 * fitting depends on font and width.
 */
#include "projector/ui/FormTimelineInfo.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TTimelineInfoLine::TTimelineInfoLine(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background first, which avoids flicker. In return paintEvent must
    // cover every pixel, which its fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimelineInfoLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    // Marquee and Bitmap belong together: SetupLine sets both, and FormClose clears both, so that
    // no scrolling line is painted from an empty image.
    if (Marquee) {
        PaintMarquee(painter, Bitmap, width(), Position);
    } else {
        painter.setPen(TextColor);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, Text);
    }
}

TFormTimelineInfo::TFormTimelineInfo(TCarvelin& window)
    : QWidget(&window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Window(window)
{
    setObjectName(QStringLiteral("FormTimelineInfo"));
    RefreshActionStatesWhenDeactivated(this);
    setWindowTitle(QStringLiteral("Kommentar des aktuellen Programm-Schrittes"));
    // The border: black around the two lines.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);

    LabelTimelineInfoCurr = new TTimelineInfoLine(this);
    LabelTimelineInfoCurr->setObjectName(QStringLiteral("LabelTimelineInfoCurr"));
    LabelTimelineInfoCurr->Background = TimelineInfoCurrentColor(false);
    LabelTimelineInfoNext = new TTimelineInfoLine(this);
    LabelTimelineInfoNext->setObjectName(QStringLiteral("LabelTimelineInfoNext"));
    LabelTimelineInfoNext->Background = TimelineInfoNextColor();
    TimerMarquee = new QTimer(this);
    TimerMarquee->setObjectName(QStringLiteral("TimerMarquee"));
    TimerMarquee->setTimerType(Qt::PreciseTimer);
    TimerMarquee->setInterval(250);
    connect(TimerMarquee, &QTimer::timeout, this, [this] { TimerMarqueeTimer(); });

    // Measures with the font the current line has at the time of the call. It serves for both
    // lines because FormPaint gives them the same font.
    TextWidth = [this](const QString& text) {
        return QFontMetrics(LabelTimelineInfoCurr->font()).horizontalAdvance(text);
    };
    AdjustFormToScreen(this);
}

QFont TFormTimelineInfo::LineFont() const
{
    QFont font = WindowFont(this->font());
    font.setPointSize(Window.DefaultValues.TimelineInfoFontSize);
    font.setBold(Window.DefaultValues.TimelineInfoBoldFont);
    return font;
}

void TFormTimelineInfo::FormPaint()
{
    if (!isVisible())
        return;
    const TDefaultValues& settings = Window.DefaultValues;
    const QFont font = LineFont();
    LabelTimelineInfoCurr->setFont(font);
    LabelTimelineInfoNext->setFont(font);
    // The colour has to be in place before RefitLines further down, because a scrolling line's
    // bitmap is drawn with the line's background in it.
    LabelTimelineInfoCurr->Background = TimelineInfoCurrentColor(Window.RemoteControlState.BlinkPhase);
    LabelTimelineInfoNext->Background = TimelineInfoNextColor();

    // Without a geometry the band keeps its place and size, but fonts and colours have already
    // been updated.
    const std::optional<TTimelineInfoGeometry> g = Geometry();
    if (!g)
        return;
    const bool preview = settings.ShowTimelineInfoPreview;
    // With a remote control window, that window has the last word on the place and may return
    // another rectangle than the calculated one. The line widths below therefore come from frame,
    // not from g->Window.
    const QRect frame = Window.FormRemoteControl ? Window.FormRemoteControl->TickerPlace(g->Window) : g->Window;
    // Placed as every window is, by its frame (none here): placed before it maps, it is checked
    // once the window manager has taken it, so that the place Qt knows is the place shown.
    SetWindowFrame(this, frame);
    const int width = frame.width() - 2 * TimelineInfoBorder;
    // The size is taken before the new geometry is set, as it is the sole means of telling below
    // whether the lines have changed.
    const QSize before = LabelTimelineInfoCurr->size();
    LabelTimelineInfoCurr->setGeometry(TimelineInfoBorder, TimelineInfoBorder, width, g->CurrentHeight);
    LabelTimelineInfoNext->setGeometry(TimelineInfoBorder, TimelineInfoBorder + g->CurrentHeight, width,
                                       g->NextHeight);
    LabelTimelineInfoNext->setVisible(preview);
    // Lines of another size decide anew whether their texts scroll: a text that fitted the whole
    // width would be cut in a narrowed band.
    if (LabelTimelineInfoCurr->size() != before)
        RefitLines();
    LabelTimelineInfoCurr->update();
    LabelTimelineInfoNext->update();
}

void TFormTimelineInfo::RefitLines()
{
    CurrMarquee = SetupLine(LabelTimelineInfoCurr, CurrText, CurrMarqueeText);
    // Without the preview the && skips SetupLine, so the lower line counts as not scrolling,
    // whatever its old text was.
    NextMarquee = Window.DefaultValues.ShowTimelineInfoPreview &&
                  SetupLine(LabelTimelineInfoNext, NextText, NextMarqueeText);
    if (CurrMarquee || NextMarquee)
        TimerMarquee->start();
    else
        TimerMarquee->stop();
}

std::optional<TTimelineInfoGeometry> TFormTimelineInfo::Geometry() const
{
    // The primary screen supplies the resolution for turning point sizes into pixels. No screen or
    // an empty work area gives no geometry, which both callers have to handle.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = Window.GetWorkArea();
    if (!screen || area.isEmpty())
        return std::nullopt;
    // At the foot of the work area, as the graph above it: a panel there would hide the lower line.
    const int size = LineFont().pointSize();
    // The size is passed twice because current and next line use the same font size.
    return TimelineInfoGeometry(area, size, size, Window.DefaultValues.ShowTimelineInfoPreview,
                                screen->logicalDotsPerInch());
}

// Gives the calculated place, before the remote control window has had its say in FormPaint; the
// window's actual frame stands in when nothing can be calculated.
QRect TFormTimelineInfo::RulesFrame() const
{
    const std::optional<TTimelineInfoGeometry> g = Geometry();
    return g ? g->Window : WindowFrame(this);
}

void TFormTimelineInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Fonts and sizes come first, since SetTimelineInfo measures against them, and the flags are reset
// before it reads them. Step 0 gets past its check for repeated steps and also overwrites
// ShownProgNo, so a step shown before the window was hidden is built again.
void TFormTimelineInfo::FormShow()
{
    StartFromPCOnly = false;
    FormPaint();
    MagazineChangePending = false;
    DetachOldMagazine = false;
    SetTimelineInfo(0, false);
}

void TFormTimelineInfo::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TFormTimelineInfo::FormClose()
{
    TimerMarquee->stop();
    MagazineChangePending = false;
    DetachOldMagazine = false;
    LabelTimelineInfoCurr->Bitmap = QImage();
    LabelTimelineInfoNext->Bitmap = QImage();
    LabelTimelineInfoCurr->Marquee = LabelTimelineInfoNext->Marquee = false;
    CurrMarquee = NextMarquee = false;
}


void TFormTimelineInfo::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown)
        FormKeyDown(event);
    else
        QWidget::keyPressEvent(event);
}

// The line's font, size and both colours must be final before the call, as they go into the
// bitmap. A scrolling text starts again at position 0. marqueeText is written just when the text
// scrolls, so it is of use only after a true result.
bool TFormTimelineInfo::SetupLine(TTimelineInfoLine* line, const QString& text, QString& marqueeText)
{
    const TMarqueeSetup setup = MarqueeSetup(TextWidth(text), line->width(), TextWidth(QStringLiteral("A")),
                                             Window.DefaultValues.TimelineInfoSoftScrolling);
    line->Marquee = setup.Scrolls;
    line->Text = text;
    if (setup.Scrolls) {
        marqueeText = MarqueeText(text);
        line->Bitmap = DrawMarqueeBitmap(marqueeText, line->font(), TextWidth(marqueeText), line->height(),
                                         line->Background, line->TextColor);
        line->Position = 0;
        // Step and interval exist once for both lines. RefitLines sets up the lower line second,
        // so if that one scrolls too, its values apply to both.
        ScrollStep = setup.Step;
        TimerMarquee->setInterval(setup.Interval);
    } else {
        line->Bitmap = QImage();
    }
    line->update();
    return setup.Scrolls;
}

void TFormTimelineInfo::SetTimelineInfo(int progNo, bool force)
{
    // A repeated step is skipped so that its scrolling does not jump back to the start: 5 while 5
    // is shown returns here, unless force is set. Step 0 is rebuilt each time, because its text
    // can change with the run state alone.
    if (!isVisible() || (progNo == ShownProgNo && progNo > 0 && !force))
        return;
    ShownProgNo = progNo;
    const TRemoteControlState& run = Window.RemoteControlState;
    TTimelineInfoInput input;
    // A port that went away is no link to start a show on, even before the link is switched off.
    const bool portGone = run.Serial && !run.Serial->IsOpen();
    input.Connected = run.Connected && !portGone;
    input.ShowState = run.ShowState;
    input.ProgStepCount = run.ProgStepCount;
    input.StartFromPCOnly = StartFromPCOnly;
    input.MagazineChangePending = MagazineChangePending;
    input.DetachOldMagazine = DetachOldMagazine;
    input.ProjectorSilent = run.ProjectorSilent;
    input.Preview = Window.DefaultValues.ShowTimelineInfoPreview;
    const TTimelineInfoTexts texts = BuildTimelineInfoTexts(Window.Session->ShowTables, progNo, input);

    CurrText = texts.Current;
    // The text colour is set before RefitLines for the same reason as the background: it is drawn
    // into the scrolling bitmap.
    LabelTimelineInfoCurr->TextColor = TimelineInfoTextColor(texts.Alert);
    if (input.Preview) {
        NextText = texts.Next;
        LabelTimelineInfoNext->TextColor = TimelineInfoTextColor(false);
    }
    RefitLines();
}

// With force the blink phase counts as off, which gives the steady colour at once. A scrolling
// line needs a new bitmap, since its background is part of the image; it keeps the old width and
// height and Position is left alone, so the text changes colour without jumping.
void TFormTimelineInfo::UpdateBlinkColor(bool force)
{
    TTimelineInfoLine* line = LabelTimelineInfoCurr;
    line->Background = TimelineInfoCurrentColor(Window.RemoteControlState.BlinkPhase && !force);
    if (CurrMarquee)
        line->Bitmap = DrawMarqueeBitmap(CurrMarqueeText, line->font(), line->Bitmap.width(),
                                         line->Bitmap.height(), line->Background, line->TextColor);
    line->update();
}

void TFormTimelineInfo::TimerMarqueeTimer()
{
    // After a fatal error the timer stops itself, and the lines stay where they are.
    if (Window.FatalError) {
        TimerMarquee->stop();
        return;
    }
    auto tick = [this](TTimelineInfoLine* line) {
        // The bitmap's width is handed over as the length of one scrolling cycle, so Position must
        // be used with the bitmap it was counted on.
        line->Position = NextMarqueePosition(line->Position, ScrollStep, line->Bitmap.width());
        line->update();
    };
    if (CurrMarquee)
        tick(LabelTimelineInfoCurr);
    if (NextMarquee && Window.DefaultValues.ShowTimelineInfoPreview)
        tick(LabelTimelineInfoNext);
}
