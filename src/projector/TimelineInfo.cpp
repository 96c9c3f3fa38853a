/*
 * Turns the state of a show into ticker lines and pixels, keeping nothing between calls.
 * BuildTimelineInfoTexts composes the two strings and TimelineInfoGeometry gives the room for
 * them. MarqueeSetup decides from a measured text width whether a line moves; for one that does,
 * MarqueeText adds the gap and DrawMarqueeBitmap renders the result. The caller holds the scroll
 * position and hands it to PaintMarquee and NextMarqueePosition, which must both work with the
 * width of the same bitmap.
 */
#include "projector/TimelineInfo.h"

#include "model/CodeTables.h"
#include "model/ShowTables.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// "12-2-5: Abendrot": program number, magazine and slot of the step, and its comment.
QString StepText(TShowTables& tables, int n)
{
    return QString::number(n) + u'-' + QString::number(tables.GetMagNoOfProgNo(n)) + u'-' +
           QString::number(tables.GetSlideNoOfProgNo(n)) + QStringLiteral(": ") +
           tables.GetSlideCommentOfProgNo(n);
}

} // namespace

QString TimelineInfoSilenceText() { return QStringLiteral("+++ Der Projektor antwortet nicht! +++ "); }

bool TimelineInfoStartPrompt(bool connected, TShowState state, bool projectorSilent)
{
    return connected && !projectorSilent && (state == stReady || state == stEnded);
}

TTimelineInfoTexts BuildTimelineInfoTexts(TShowTables& tables, int progNo, const TTimelineInfoInput& input)
{
    TTimelineInfoTexts texts;
    const bool coupled = IsCoupledMagTypeMix(tables.CalcMagTypeMix());
    const bool prompt = TimelineInfoStartPrompt(input.Connected, input.ShowState, input.ProjectorSilent);
    // With neither a step nor a prompt, Current stays empty, and a hint appended below then stands
    // alone.
    if (progNo > 0)
        texts.Current = QStringLiteral("Aktuell: ") + StepText(tables, progNo);
    else if (prompt)
        texts.Current = input.StartFromPCOnly
            ? QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der virtuellen Fernbedienung +++")
            : QString::fromUtf8("Die Dia-Show bitte mit der grünen Vor-Taste der Projektor-Fernbedienung +++");
    if (input.MagazineChangePending)
        texts.Current += coupled ? QStringLiteral(" +++ Neues Magazin ankoppeln +++ ")
                                 : QStringLiteral(" +++ Magazinwechsel vorbereiten +++ ");
    if (input.DetachOldMagazine)
        texts.Current += QStringLiteral(" +++ Altes Magazin abkoppeln +++ ");
    // First, so that it stands in view however long the line is.
    if (input.ProjectorSilent)
        texts.Current = TimelineInfoSilenceText() + texts.Current;
    texts.Alert = input.MagazineChangePending || input.DetachOldMagazine || input.ProjectorSilent;

    // With 12 steps, step 11 announces step 12; step 12 has no successor to look up and gets the
    // hint whenever the link is up, whatever the show state.
    if (input.Preview) {
        // Before the first step the space-bar hint completes the start prompt; at the last step of
        // a run it stays as the way to start anew.
        if (progNo > 0 && progNo < input.ProgStepCount)
            texts.Next = QStringLiteral("Folgend: ") + StepText(tables, progNo + 1);
        else if (progNo > 0 ? input.Connected : prompt)
            texts.Next = input.StartFromPCOnly
                ? QStringLiteral("+++ oder mit der Leertaste der PC-Tastatur starten! "
                                 "Nicht die Projektor-Fernbedienung verwenden!")
                : QStringLiteral("+++ oder mit der Leertaste der PC-Tastatur starten!");
    }
    return texts;
}

TTimelineInfoGeometry TimelineInfoGeometry(const QRect& area, int currentFontSize, int nextFontSize,
                                           bool preview, double pixelsPerInch)
{
    const double points = currentFontSize + (preview ? nextFontSize : 0);
    // Points become pixels at 1.3 times the font size, rounded to the nearest pixel. Fonts of 20
    // and 16 points at 96 pixels per inch give 62.4 + 4, so 66 pixels.
    const int height = int(std::floor(points * 1.3 * pixelsPerInch / 72.0 + 2 * TimelineInfoBorder + 0.5));
    TTimelineInfoGeometry g;
    g.Window = QRect(area.left(), area.top() + area.height() - height - TimelineInfoBorder, area.width(), height);
    const int client = height - 2 * TimelineInfoBorder;
    // Both lines get the same height even if their fonts differ: 66 pixels less the borders leave
    // 62, so 31 each. An odd remainder loses one pixel.
    g.CurrentHeight = preview ? client / 2 : client;
    g.NextHeight = preview ? client / 2 : 0;
    return g;
}

TMarqueeSetup MarqueeSetup(int textWidth, int lineWidth, int widthOfA, bool softScrolling)
{
    TMarqueeSetup setup;
    if (textWidth <= lineWidth - 20)
        return setup;
    setup.Scrolls = true;
    // A measured width of 0 would divide by zero below, or give a step that never moves.
    const int a = std::max(widthOfA, 1);
    if (softScrolling) {
        setup.Step = 1;
        // Both modes run at about the same speed: for an "A" of 12 pixels, one pixel every 20 ms
        // against 12 pixels every 250 ms.
        setup.Interval = std::max(10, 250 / a);
    } else {
        setup.Step = a;
        setup.Interval = 250;
    }
    return setup;
}

QString MarqueeText(const QString& text)
{
    return QStringLiteral("   +++   ") + text;
}

QImage DrawMarqueeBitmap(const QString& marqueeText, const QFont& font, int width, int height,
                         const QColor& background, const QColor& textColor)
{
    // At least one pixel each way, because a QImage without area is null and cannot be painted on.
    QImage bitmap(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    bitmap.fill(background);
    QPainter painter(&bitmap);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(bitmap.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, marqueeText);
    return bitmap;
}

std::vector<TMarqueeSpan> MarqueeSpans(int bitmapWidth, int lineWidth, int position)
{
    std::vector<TMarqueeSpan> spans;
    if (bitmapWidth <= 0)
        return spans;
    // A 100-pixel bitmap at position 70 fills a 250-pixel line with [70, 100) at 0, [0, 100) at
    // 30, [0, 100) at 130 and [0, 20) at 230.
    int source = std::clamp(position, 0, bitmapWidth);
    for (int at = 0; at < lineWidth;) {
        if (source >= bitmapWidth)
            source = 0;
        // At least 1 here, since source was just wrapped below the bitmap width; this is what ends
        // the loop.
        const int n = std::min(bitmapWidth - source, lineWidth - at);
        spans.push_back({source, source + n, at});
        at += n;
        source += n;
    }
    return spans;
}

int NextMarqueePosition(int position, int step, int bitmapWidth)
{
    // The overshoot is dropped: 95 + 12 in a 100-pixel bitmap gives 0, not 7. Exactly 100 is kept,
    // and MarqueeSpans draws it like 0.
    const int next = position + step;
    return next > bitmapWidth ? 0 : next;
}

void PaintMarquee(QPainter& painter, const QImage& bitmap, int lineWidth, int position)
{
    const int height = bitmap.height();
    // Source and target rectangles have equal sizes, so columns are copied without scaling.
    for (const TMarqueeSpan& span : MarqueeSpans(bitmap.width(), lineWidth, position))
        painter.drawImage(QRect(span.At, 0, span.To - span.From, height), bitmap,
                          QRect(span.From, 0, span.To - span.From, height));
}
