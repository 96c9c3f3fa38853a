/*
 * Lays out and paints the picture of an audio track and its level meter. The layout functions turn
 * font, sizes and texts into rectangles without drawing; the drawing functions ask them for the
 * places and paint into a QImage. DrawWaveFormColumns fills the whole picture, so it has to run
 * before the overlays of TTrackDisplayPainter, which draw over what is there. ChannelNames is
 * shared by the wave picture and the play position, so that the overlay knows where the names
 * stand.
 */
#include "audio/TrackDisplay.h"

#include "app/Numbers.h"
#include "app/TextElide.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct THms {
    std::int64_t Hours = 0;
    std::int64_t Minutes = 0;
    double Seconds = 0;
};

// Hours, minutes and seconds with the seconds rounded to the tenth shown; a rounded 60,0 is
// carried on, so that no text reads ":60,0".
THms SplitTime(double s)
{
    THms t;
    t.Hours = std::int64_t(std::trunc(s / 3600.0));
    t.Minutes = std::int64_t(std::trunc((s - 3600.0 * double(t.Hours)) / 60.0));
    t.Seconds = std::round((s - 3600.0 * double(t.Hours) - 60.0 * double(t.Minutes)) * 10.0) / 10.0;
    // 3599.96 s splits into 0 h, 59 min and 59.96 s; the seconds round to 60.0, the minutes then
    // reach 60, and 1 h, 0 min, 0 s comes out.
    if (t.Seconds >= 60.0) {
        t.Seconds -= 60.0;
        if (++t.Minutes >= 60) {
            t.Minutes -= 60;
            ++t.Hours;
        }
    }
    return t;
}

} // namespace

QString FormatTime(double seconds)
{
    const THms t = SplitTime(seconds);
    return FormatFloat(QStringLiteral("00"), double(t.Hours)) + u':' + FormatFloat(QStringLiteral("00"), double(t.Minutes)) +
           u':' + FormatFloat(QStringLiteral("00.0"), t.Seconds);
}

// Leaves the hours out: 3725 s reads like 125 s, as 2 minutes and 5 seconds.
QString FormatTimeShort(double seconds)
{
    const THms t = SplitTime(seconds);
    return FormatFloat(QStringLiteral("00"), double(t.Minutes)) + u':' + FormatFloat(QStringLiteral("00.0"), t.Seconds);
}

QString TrackTitleText(const QString& fileName)
{
    // Either separator may end the folder part. With neither, both searches give -1 and mid(0)
    // keeps the whole name.
    const qsizetype cut = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
    QString text = QStringLiteral("Titel: ") + fileName.mid(cut + 1);
    // The 40 characters include the 7 of the prefix, so 33 of a long file name remain; with the
    // dots the text has at most 44.
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral(" ...");
    return text;
}

QString TrackLevelText(double db, int volumePercent)
{
    // The percentage is the amplitude ratio of the decibels: 0 dB gives 100.0, -6 dB gives
    // 10^(-0.3) * 100, about 50.1.
    return QStringLiteral("Pegel: ") + FormatFloat(QStringLiteral("0.0"), db) + QStringLiteral(" dB (") +
           FormatFloat(QStringLiteral("0.0"), std::pow(10.0, db / 20.0) * 100.0) + QString::fromUtf8("%), Lautstärke: ") +
           QString::number(volumePercent) + u'%';
}

// The lowest byte is red, then come green and blue, so 0x0000FF is pure red; the top byte is
// ignored.
QColor ColorOfValue(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QVector<QRgb> MakeLevelColors(int waveAreaHeight)
{
    // One colour for each row of half the area, from green at the middle to red at the edge. At
    // least 1, as n divides below. Height 8 gives n = 4 and f = 63.75: the first colour is (0,
    // 191, 0), the last (191, 0, 0).
    const int n = std::max(1, int(std::lround(waveAreaHeight * 0.5)));
    const double f = 255.0 / n;
    QVector<QRgb> colors(n);
    for (int j = 0; j < n; ++j)
        colors[j] = qRgb(int(j * f), int((n - 1 - j) * f), 0);
    return colors;
}

// Draws one column for each sample pair: the right channel grows upwards from the middle row, the
// left one downwards. The centre line and the names are painted after the bars and so lie over
// them; they appear even when no bars can be drawn.
void DrawWaveFormColumns(QImage& picture, const TTrackDisplayLayout& layout, const QVector<quint16>& left,
                         const QVector<quint16>& right, quint16 peak, bool scaled,
                         const QVector<QRgb>& levelColors, int track)
{
    const int mid = layout.WaveAreaHeight / 2;
    picture.fill(ColorOfValue(layout.TrackBackColor));
    const int width = std::min(layout.DisplayWidth, picture.width());
    // Scaled, the track's peak fills half the area; otherwise full 16-bit scale does. A silent
    // track has peak 0 when scaled, and the test below then skips the division.
    const double ref = scaled ? double(peak) : 32767.0;
    // The bars are written straight into the scan lines as 32-bit pixels, which only fits this
    // format.
    if (ref > 0 && picture.format() == QImage::Format_RGB32) {
        const double factor = mid / ref;
        // Bounds the bar length by the room and by the colour table, so that a sample above the
        // reference neither leaves the area nor indexes past the colours.
        const int bars = std::min<int>(mid, int(levelColors.size()));
        auto put = [&](int x, int y, QRgb c) {
            if (y >= 0 && y < picture.height())
                reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = c;
        };
        for (int s = 0; s < width; ++s) {
            // With an area height of 100, mid is 50 and an unscaled sample of 16384 gives a bar of
            // 25 rows. Columns beyond the end of the data get no bar.
            const int hl = std::min(s < left.size() ? RoundToInt(left[s] * factor) : 0, bars);
            const int hr = std::min(s < right.size() ? RoundToInt(right[s] * factor) : 0, bars);
            for (int j = 0; j < hl; ++j)
                put(s, mid + 1 + j, levelColors[j]);
            for (int j = 0; j < hr; ++j)
                put(s, mid - 1 - j, levelColors[j]);
        }
    }
    QPainter p(&picture);
    p.setPen(ColorOfValue(DisplayCentreColor));
    p.drawLine(0, mid, layout.DisplayWidth, mid);
    QFont bold = layout.Font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(ColorOfValue(DisplayChannelColor));
    const TChannelNames names = ChannelNames(layout, track);
    auto text = [&](const QRect& box, const QString& s) {
        // drawText clips to its rectangle; the extra pixel gives the last letter some room.
        p.drawText(box.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignTop, s);
    };
    text(names.TopLeft, names.Right);
    text(names.TopRight, names.Right);
    text(names.LowerLeft, names.Left);
    text(names.LowerRight, names.Left);
}

// Measures in bold because DrawWaveFormColumns draws the names in bold; both must use the same
// font or the boxes would not match the letters. The track counts from 0 and is shown from 1.
TChannelNames ChannelNames(const TTrackDisplayLayout& layout, int track)
{
    QFont bold = layout.Font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QString number = QString::number(track + 1);
    TChannelNames names;
    names.Right = number + QStringLiteral(" R");
    names.Left = number + QStringLiteral(" L");
    const int h = metrics.height();
    const int lower = layout.WaveAreaHeight - layout.LabelHeight;
    // Measured with a fixed digit instead of the track's number, so the right-hand names start at
    // the same x on each track.
    const int rightR = layout.DisplayWidth - metrics.horizontalAdvance(QStringLiteral("0 R")) - 5;
    const int rightL = layout.DisplayWidth - metrics.horizontalAdvance(QStringLiteral("0 L")) - 5;
    names.TopLeft = QRect(5, 0, metrics.horizontalAdvance(names.Right), h);
    names.TopRight = QRect(rightR, 0, metrics.horizontalAdvance(names.Right), h);
    names.LowerLeft = QRect(5, lower, metrics.horizontalAdvance(names.Left), h);
    names.LowerRight = QRect(rightL, lower, metrics.horizontalAdvance(names.Left), h);
    return names;
}

namespace {

// The room between a line's text and the line.
constexpr int TextGap = 3;

// The room between a text and a channel name: a blank of the text's font, so that the two read
// apart at every font size.
int NameGap(const QFontMetrics& metrics) { return std::max(TextGap, metrics.horizontalAdvance(u' ')); }

// The left of a text of that width beside a line at x: right of it left of the display's middle,
// left of it from the middle on.
int BesideLine(const TTrackDisplayLayout& layout, int x, int textWidth)
{
    // On a display 400 wide, a text 40 wide starts at 103 for a line at 100, and at 257 for a line
    // at 300, so it always lies towards the middle.
    return x < layout.DisplayWidth / 2 ? x + TextGap : x - textWidth - TextGap;
}

// The left of a text of that width on a row between two channel names: no nearer to them than
// the gap.
int BetweenNames(int left, int textWidth, const QRect& leftName, const QRect& rightName, int gap)
{
    // QRect::right() is the last pixel inside, hence the + 1. With a left name on 5 to 24, a right
    // name from 370, gap 4 and text width 40, the result stays within 29 to 326. The left limit is
    // applied last and wins when the room is too small for both.
    return std::max(leftName.right() + 1 + gap, std::min(left, rightName.left() - gap - textWidth));
}

} // namespace

// The time shares the top row with the right channel's names, the percentage the lower row with
// the left channel's. Near the display's ends the names push a text inwards, and it may then lie
// over the line.
TPlayPositionTexts PlayPositionTexts(const TTrackDisplayLayout& layout, int track, int x, double seconds,
                                     double percent)
{
    const QFontMetrics metrics(layout.Font);
    const TChannelNames names = ChannelNames(layout, track);
    TPlayPositionTexts texts;
    texts.Time = FormatTimeShort(seconds);
    texts.Percent = FormatFloat(QStringLiteral("##0.0"), percent) + QStringLiteral(" %");
    const int h = metrics.height();
    const int timeWidth = metrics.horizontalAdvance(texts.Time);
    const int percentWidth = metrics.horizontalAdvance(texts.Percent);
    const int gap = NameGap(metrics);
    // Each beside the line by its own width, so that the line runs through neither.
    texts.TimeBox = QRect(BetweenNames(BesideLine(layout, x, timeWidth), timeWidth, names.TopLeft, names.TopRight, gap),
                          0, timeWidth, h);
    texts.PercentBox =
        QRect(BetweenNames(BesideLine(layout, x, percentWidth), percentWidth, names.LowerLeft, names.LowerRight, gap),
              layout.WaveAreaHeight - layout.LabelHeight, percentWidth, h);
    return texts;
}

namespace {

// The room between two texts of the bottom line.
int BottomLineGap(const QFontMetrics& metrics) { return metrics.horizontalAdvance(QStringLiteral("  ")); }

// The least room of the title: "Titel: " and ten characters.
int TitleLeastWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("Titel: ")) + 10 * metrics.averageCharWidth();
}

// Time zero stands in for the real length, as it has as many digits as any time below 100 hours.
int LengthWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QString::fromUtf8("Länge: ") + FormatTime(0));
}

// The widest level text: the longest decibel and percent figures at full volume.
int WidestLevelWidth(const QFontMetrics& metrics)
{
    int level = 0;
    // The longest decibel figure and the longest percentage do not occur together: -88.8 dB goes
    // with 0.0%, -0.8 dB with 91.2% and 0 dB with 100.0%, so each is measured.
    for (double db : {-88.8, -0.8, 0.0})
        level = std::max(level, metrics.horizontalAdvance(TrackLevelText(db, 100)));
    return level;
}

} // namespace

// Places from right to left: the level keeps the right end, the length comes next, and the title
// gets what is left. The level's box depends on no other text, which lets DrawLevelAndVolume ask
// for it alone.
TTrackBottomLine TrackBottomLine(const TTrackDisplayLayout& layout, const QString& title, const QString& length,
                                 const QString& level)
{
    const QFontMetrics metrics(layout.Font);
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    const int y = layout.WaveAreaHeight, h = metrics.height(), gap = BottomLineGap(metrics);
    const int levelWidth = width(level), lengthWidth = width(length);
    const bool twoRows = layout.BottomRows > 1;
    const int levelLeft = layout.DisplayWidth - levelWidth - 5;
    int lengthLeft;
    if (twoRows) {
        // The length at the first row's right end, the level below it.
        lengthLeft = layout.DisplayWidth - lengthWidth - 5;
    } else {
        // The length centred, else right before the level.
        lengthLeft = (layout.DisplayWidth - lengthWidth) / 2;
        // On a width of 400, a length 80 wide is centred at 160. A level 200 wide starts at 195,
        // so with a gap of 6 the length moves to 195 - 6 - 80 = 109.
        if (!level.isEmpty())
            lengthLeft = std::min(lengthLeft, levelLeft - gap - lengthWidth);
    }
    // Keeps the length inside the left margin on a narrow display, even if it then runs into the
    // level.
    lengthLeft = std::max(lengthLeft, 5);
    // The title before the length, shortened to the room that leaves.
    TTrackBottomLine line;
    // The title starts at 5, so a length at 109 with gap 6 leaves it 98 pixels. Without a length
    // there is nothing to make room for, and the title stays whole.
    line.Title = length.isEmpty() ? title : ElideWords(title, lengthLeft - gap - 5, width);
    line.TitleBox = QRect(5, y, width(line.Title), h);
    line.LengthBox = QRect(lengthLeft, y, lengthWidth, h);
    line.LevelBox = QRect(levelLeft, twoRows ? y + h : y, levelWidth, h);
    return line;
}

// Reckons with the widest level text instead of the current one, so the number of rows depends on
// font and width alone and does not change with the volume.
int TrackBottomRows(const QFont& font, int displayWidth)
{
    const QFontMetrics metrics(font);
    const int gap = BottomLineGap(metrics);
    const int oneRow =
        5 + TitleLeastWidth(metrics) + gap + LengthWidth(metrics) + gap + WidestLevelWidth(metrics) + 5;
    return displayWidth >= oneRow ? 1 : 2;
}

int TrackDisplayLeastWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    // Reckoned for two rows: the first has to hold title and length, the second the level, and the
    // wider one decides.
    return std::max(5 + TitleLeastWidth(metrics) + BottomLineGap(metrics) + LengthWidth(metrics) + 5,
                    5 + WidestLevelWidth(metrics) + 5);
}

int TrackDisplayLeastHeight(const QFont& font)
{
    return 5 * QFontMetrics(font).height();
}

// ---- overlays -------------------------------------------------------------------------------

TTrackDisplayPainter::TTrackDisplayPainter(QImage& picture, const TTrackDisplayLayout& layout)
    : picture_(picture), layout_(layout)
{
}

int TTrackDisplayPainter::TextWidth(const QString& text) const
{
    return QFontMetrics(layout_.Font).horizontalAdvance(text);
}

int TTrackDisplayPainter::TextBesideLine(int x, int textWidth) const { return BesideLine(layout_, x, textWidth); }

// Covers whatever lies in its box, so callers draw their lines and shapes first and the text last.
void TTrackDisplayPainter::Text(int x, int y, const QString& text, std::uint32_t colour)
{
    QPainter p(&picture_);
    p.setFont(layout_.Font);
    const QFontMetrics metrics(layout_.Font);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    // The text stands on the ground colour, as an opaque text does.
    p.fillRect(box, ColorOfValue(layout_.TrackBackColor));
    p.setPen(ColorOfValue(colour));
    p.drawText(box.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

void TTrackDisplayPainter::VerticalLine(int x, std::uint32_t colour)
{
    QPainter p(&picture_);
    p.setPen(ColorOfValue(colour));
    p.drawLine(x, 0, x, layout_.WaveAreaHeight);
}

void TTrackDisplayPainter::DrawTitleAndLength(const QString& fileName, double lengthSeconds, const QString& levelText)
{
    const QString length = QString::fromUtf8("Länge: ") + FormatTime(lengthSeconds);
    // The level text is only measured here, to keep its room free; DrawLevelAndVolume paints it.
    // Both need the same text for the places to agree.
    const TTrackBottomLine line = TrackBottomLine(layout_, TrackTitleText(fileName), length, levelText);
    Text(line.TitleBox.left(), line.TitleBox.top(), line.Title, DisplayTextColor);
    Text(line.LengthBox.left(), line.LengthBox.top(), length, DisplayTextColor);
}

void TTrackDisplayPainter::DrawLevelAndVolume(double db, int volumePercent)
{
    const QString text = TrackLevelText(db, volumePercent);
    // Empty title and length do not move the level's box, so the level can be redrawn without
    // knowing them.
    const QRect box = TrackBottomLine(layout_, QString(), QString(), text).LevelBox;
    Text(box.left(), box.top(), text, DisplayTextColor);
}

// A start (pointing right, side 1) or stop marker (pointing left, side -1).
void TTrackDisplayPainter::PositionMarker(int x, double seconds, int side)
{
    VerticalLine(x, DisplayMarkerColor);
    const int h = layout_.LabelHeight - 5;
    // The triangle stands 2 pixels off the line. For x = 100, side 1 and a label height of 25, h
    // is 20 and the corners are (102, 3), (119, 13) and (102, 23).
    const int base = x + 2 * side;
    {
        // This painter has to end with its block, because Text opens another one and an image
        // takes only one active painter at a time.
        QPainter p(&picture_);
        p.setPen(ColorOfValue(DisplayMarkerColor));
        p.setBrush(ColorOfValue(DisplayMarkerColor));
        p.drawPolygon(QPolygon({QPoint(base, 3), QPoint(RoundToInt(base + side * 0.87 * h), RoundToInt(0.5 * h + 3)),
                                QPoint(base, h + 3)}));
    }
    const QString text = FormatTimeShort(seconds);
    Text(TextBesideLine(x, TextWidth(text)), (layout_.WaveAreaHeight - layout_.LabelHeight) / 2, text,
         DisplayMarkerColor);
}

void TTrackDisplayPainter::DrawStartMarker(int x, double seconds) { PositionMarker(x, seconds, 1); }

void TTrackDisplayPainter::DrawStopMarker(int x, double seconds) { PositionMarker(x, seconds, -1); }

void TTrackDisplayPainter::DrawSyncMarker(int x, double seconds)
{
    VerticalLine(x, DisplaySyncColor);
    // The diamond's top is at y = LabelHeight, 2 pixels below the lower corner of a start or stop
    // triangle, so the shapes stay apart even at the same x. A label height of 23 puts it on rows
    // 23 to 44.
    const int h = layout_.LabelHeight - 3;
    {
        QPainter p(&picture_);
        p.setPen(ColorOfValue(DisplaySyncColor));
        p.setBrush(ColorOfValue(DisplaySyncColor));
        p.drawPolygon(QPolygon({QPoint(x, h + 3), QPoint(RoundToInt(x + 0.5 * h), RoundToInt(1.5 * h + 3)),
                                QPoint(x, 2 * h + 4), QPoint(RoundToInt(x - 0.5 * h - 1), RoundToInt(1.5 * h + 3))}));
    }
    const QString text = FormatTimeShort(seconds);
    Text(TextBesideLine(x, TextWidth(text)), (layout_.WaveAreaHeight - layout_.LabelHeight) / 2, text,
         DisplaySyncColor);
}

void TTrackDisplayPainter::DrawPlayPosition(int x, double seconds, double percent, int track)
{
    // The line stops short of the channel names it would run through, so that they stay readable.
    const TChannelNames names = ChannelNames(layout_, track);
    // The row ranges, first and last row included, of the names that the line's x runs through.
    std::vector<std::pair<int, int>> gaps;
    for (const QRect& name : {names.TopLeft, names.TopRight, names.LowerLeft, names.LowerRight})
        if (x >= name.left() && x <= name.right())
            gaps.emplace_back(name.top(), name.bottom());
    // The loop below walks downwards and needs the ranges from top to bottom.
    std::sort(gaps.begin(), gaps.end());
    {
        QPainter p(&picture_);
        p.setPen(ColorOfValue(DisplayPositionColor));
        int from = 0;
        // With names on rows 0 to 15 and 84 to 99 in an area 100 high, the first leaves nothing
        // above it, the second lets rows 16 to 83 be drawn, and the rest starts at 100.
        for (const auto& [top, bottom] : gaps) {
            if (top > from)
                p.drawLine(x, from, x, top - 1);
            // The maximum keeps the start from moving back up when the ranges overlap.
            from = std::max(from, bottom + 1);
        }
        if (from <= layout_.WaveAreaHeight)
            p.drawLine(x, from, x, layout_.WaveAreaHeight);
    }
    const TPlayPositionTexts texts = PlayPositionTexts(layout_, track, x, seconds, percent);
    Text(texts.TimeBox.left(), texts.TimeBox.top(), texts.Time, DisplayPositionColor);
    Text(texts.PercentBox.left(), texts.PercentBox.top(), texts.Percent, DisplayPositionColor);
}

// ---- level meter ----------------------------------------------------------------------------

std::pair<int, int> LevelMeterWidths(std::uint32_t level, bool playing, bool scaled, quint16 peak, int halfWidth)
{
    // std::clamp needs its upper bound no smaller than the lower one, so a half width of 0 still
    // gives 1.
    const int most = std::max(1, halfWidth);
    const double ref = scaled ? 32767.0 : double(peak);
    // An idle meter keeps a bar of one pixel on each side; the same exit avoids dividing by a peak
    // of 0.
    if (!playing || ref <= 0)
        return {1, 1};
    auto width = [&](std::uint32_t v) { return std::clamp(RoundToInt(double(v) / ref * halfWidth), 1, most); };
    // The low 16 bits are the left channel, the high ones the right. With reference 32767 and half
    // width 100, 0x40002000 gives 25 and 50.
    return {width(level & 0xFFFF), width(level >> 16)};
}

// Both bars grow outwards from halfWidth. Each shows the inner end of its strip, unstretched in
// width, so a given distance from the middle keeps its colour at each level.
void DrawLevelMeter(QImage& meter, std::uint32_t background, const QImage& leftStrip, const QImage& rightStrip,
                    int halfWidth, std::pair<int, int> widths)
{
    meter.fill(ColorOfValue(background));
    QPainter p(&meter);
    // A bar cannot be longer than its strip, so the source rectangle stays inside the image; an
    // empty strip gives 0 and is skipped.
    const int wl = std::min(widths.first, leftStrip.width());
    const int wr = std::min(widths.second, rightStrip.width());
    const int h = meter.height();
    if (wl > 0)
        p.drawImage(QRect(halfWidth - wl, 0, wl, h), leftStrip, QRect(leftStrip.width() - wl, 0, wl, leftStrip.height()));
    if (wr > 0)
        p.drawImage(QRect(halfWidth, 0, wr, h), rightStrip, QRect(0, 0, wr, rightStrip.height()));
}
