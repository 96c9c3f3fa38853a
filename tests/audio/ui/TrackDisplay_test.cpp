// The track display's texts, waveform bars and level meter, drawn into pictures without a window.

#include "audio/TrackDisplay.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <string>

namespace {

// The display's layout at its least height for a font and a width.
TTrackDisplayLayout LeastHeightLayout(const QFont& font, int width)
{
    TTrackDisplayLayout layout;
    layout.Font = font;
    layout.DisplayWidth = width;
    layout.LabelHeight = QFontMetrics(font).height();
    layout.BottomRows = TrackBottomRows(font, width);
    layout.WaveAreaHeight = TrackDisplayLeastHeight(font) - layout.BottomRows * layout.LabelHeight;
    return layout;
}

TEST(TrackDisplay, TimeTextsCarryARoundedMinute)
{
    struct Case {
        double Seconds;
        const char* Long;
        const char* Short;
    };
    const Case cases[] = {
        {3725.2, "01:02:05,2", "02:05,2"},
        {59.96, "00:01:00,0", "01:00,0"},
        {3599.96, "01:00:00,0", "00:00,0"},
        {0.0, "00:00:00,0", "00:00,0"},
        {61.04, "00:01:01,0", "01:01,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.Seconds).toStdString(), c.Long) << c.Seconds;
        EXPECT_EQ(FormatTimeShort(c.Seconds).toStdString(), c.Short) << c.Seconds;
    }
}

TEST(TrackDisplay, TitleIsCutAfterFortyCharacters)
{
    // "Titel: " and 33 characters: exactly 40, kept.
    const QString name33 = QString(29, u'a') + QStringLiteral(".mp3");
    EXPECT_EQ(TrackTitleText(QStringLiteral("C:\\Musik\\") + name33), QStringLiteral("Titel: ") + name33);
    const QString name34 = QString(30, u'b') + QStringLiteral(".mp3");
    EXPECT_EQ(TrackTitleText(QStringLiteral("/x/") + name34), QString(QStringLiteral("Titel: ") + name34).left(40) + QStringLiteral(" ..."));
}

TEST(TrackDisplay, LevelTextShowsDecibelsAndPercent)
{
    EXPECT_EQ(TrackLevelText(0.0, 100), QString::fromUtf8("Pegel: 0,0 dB (100,0%), Lautstärke: 100%"));
    EXPECT_EQ(TrackLevelText(-6.0, 80), QString::fromUtf8("Pegel: -6,0 dB (50,1%), Lautstärke: 80%"));
}

// A display of the least height at each font size and at widths from its least width to a wide
// one: every text on a row of its own (the play position's time and the channel names at the
// top, the marker times, the percentage and the lower channel names above the bottom line), the
// bottom line's texts side by side or on two rows, none over another, all inside the display,
// and the title showing the start of the file name.
TEST(TrackDisplay, EveryTextKeepsItsOwnPlaceOnADisplayOfTheLeastHeight)
{
    const QString name = QStringLiteral("Sinfonie Nr. 9 in d-Moll, 4. Satz - Presto.wav");
    const QString title = TrackTitleText(name);
    const QString length = QString::fromUtf8("Länge: ") + FormatTime(3599.9);
    const QString level = TrackLevelText(-88.8, 100);
    for (int points : {8, 12, 16}) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        const int h = metrics.height();
        const int least = TrackDisplayLeastWidth(font);
        for (int width : {least, least + 60, 2 * least, 4 * least}) {
            SCOPED_TRACE(std::to_string(points) + " pt, " + std::to_string(width) + " px");
            const TTrackDisplayLayout layout = LeastHeightLayout(font, width);
            const int height = TrackDisplayLeastHeight(font);
            if (width == least) {
                EXPECT_EQ(layout.BottomRows, 2);
            }
            if (width == 4 * least) {
                EXPECT_EQ(layout.BottomRows, 1);
            }

            const TTrackBottomLine line = TrackBottomLine(layout, title, length, level);
            const QRect display(0, 0, width, height);
            const QRect boxes[] = {line.TitleBox, line.LengthBox, line.LevelBox};
            for (const QRect& box : boxes)
                EXPECT_TRUE(display.contains(box)) << box.x() << ',' << box.y() << ' ' << box.width();
            EXPECT_FALSE(line.TitleBox.intersects(line.LengthBox));
            EXPECT_FALSE(line.TitleBox.intersects(line.LevelBox));
            EXPECT_FALSE(line.LengthBox.intersects(line.LevelBox));
            EXPECT_EQ(line.LengthBox.width(), metrics.horizontalAdvance(length));
            EXPECT_EQ(line.LevelBox.width(), metrics.horizontalAdvance(level));
            EXPECT_TRUE(line.Title.startsWith(QStringLiteral("Titel: Sinfonie"))) << line.Title.toStdString();

            // The rows above the bottom line: the top row, the marker times' row and the row of
            // the percentage and the lower channel names, one over another.
            const int top = 0, marker = (layout.WaveAreaHeight - h) / 2, lower = layout.WaveAreaHeight - h;
            EXPECT_GE(marker, top + h);
            EXPECT_GE(lower, marker + h);
            EXPECT_GE(line.TitleBox.top(), lower + h);
        }
    }
}

// The play position's time and percentage at every column of displays of the least height at the
// font sizes 8 and 16, of the least and of a wide width, on both tracks: each text inside the
// display, beside its line (the line runs through neither), over no channel name and at least a
// blank apart from it ("1 R00:00,1" read as one word at font 16), over no marker time and no text
// of the bottom line. Drawn over the waveform, the channel names keep every pixel: the play line
// stops short of them.
TEST(TrackDisplay, PlayPositionTextsLeaveTheChannelNamesReadableAtEveryPosition)
{
    struct Case {
        int Points;
        bool Wide;
    };
    const Case cases[] = {{8, false}, {8, true}, {16, false}, {16, true}};
    for (const Case& c : cases) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(c.Points);
        const int h = QFontMetrics(font).height();
        const int blank = QFontMetrics(font).horizontalAdvance(u' ');
        const int width = c.Wide ? 3 * TrackDisplayLeastWidth(font) : TrackDisplayLeastWidth(font);
        const TTrackDisplayLayout layout = LeastHeightLayout(font, width);
        const int height = TrackDisplayLeastHeight(font);
        const QRect display(0, 0, width, height);
        const TTrackBottomLine line = TrackBottomLine(layout, TrackTitleText(QStringLiteral("Ouvertüre.mp3")),
                                                      QString::fromUtf8("Länge: ") + FormatTime(3599.9),
                                                      TrackLevelText(-88.8, 100));
        // A marker time on its row at the middle, as wide as a time.
        const QRect markerRow(0, (layout.WaveAreaHeight - h) / 2, width, h);
        for (int track : {0, 1}) {
            const TChannelNames names = ChannelNames(layout, track);
            const QRect nameBoxes[] = {names.TopLeft, names.TopRight, names.LowerLeft, names.LowerRight};
            QImage waveForm(width, height, QImage::Format_RGB32);
            DrawWaveFormColumns(waveForm, layout, {}, {}, 0, false, MakeLevelColors(layout.WaveAreaHeight), track);
            for (int x = 0; x <= width; ++x) {
                SCOPED_TRACE(std::to_string(c.Points) + " pt, " + std::to_string(width) + " px, track " +
                             std::to_string(track) + ", column " + std::to_string(x));
                const double seconds = 3599.9 * x / width;
                const double percent = 100.0 * x / width;
                const TPlayPositionTexts texts = PlayPositionTexts(layout, track, x, seconds, percent);
                for (const QRect& box : {texts.TimeBox, texts.PercentBox}) {
                    ASSERT_TRUE(display.contains(box)) << box.x() << ',' << box.y() << ' ' << box.width();
                    ASSERT_TRUE(x < box.left() || x > box.right()) << "the play line through its text";
                    for (const QRect& name : nameBoxes)
                        ASSERT_FALSE(box.adjusted(-blank, 0, blank - 1, 0).intersects(name))
                            << "a channel name covered or touched at " << box.x();
                    for (const QRect& bottom : {line.TitleBox, line.LengthBox, line.LevelBox})
                        ASSERT_FALSE(box.intersects(bottom));
                    ASSERT_FALSE(box.intersects(markerRow));
                }
                ASSERT_FALSE(texts.TimeBox.intersects(texts.PercentBox));
                EXPECT_EQ(texts.Time, FormatTimeShort(seconds));

                QImage picture = waveForm.copy();
                TTrackDisplayPainter(picture, layout).DrawPlayPosition(x, seconds, percent, track);
                for (const QRect& name : nameBoxes)
                    for (int ny = name.top(); ny <= name.bottom(); ++ny)
                        for (int nx = name.left(); nx <= name.right(); ++nx)
                            ASSERT_EQ(picture.pixel(nx, ny), waveForm.pixel(nx, ny)) << nx << ',' << ny;
                // The line itself stands in its column between the names' rows.
                if (x < width) {
                    ASSERT_NE(picture.pixel(x, layout.WaveAreaHeight / 2), waveForm.pixel(x, layout.WaveAreaHeight / 2));
                }
            }
            // The names themselves: inside the display, apart, over no text of the bottom line.
            for (const QRect& name : nameBoxes) {
                EXPECT_TRUE(display.contains(name));
                for (const QRect& bottom : {line.TitleBox, line.LengthBox, line.LevelBox})
                    EXPECT_FALSE(name.intersects(bottom));
            }
            EXPECT_FALSE(names.TopLeft.intersects(names.TopRight));
            EXPECT_FALSE(names.LowerLeft.intersects(names.LowerRight));
        }
    }
}

// Pixels of column x that differ from the ground, above and below the centre row.
std::pair<int, int> BarRows(const QImage& picture, int x, int mid, QRgb ground)
{
    int up = 0, down = 0;
    for (int y = 0; y < mid; ++y)
        up += picture.pixel(x, y) != ground;
    for (int y = mid + 1; y < 2 * mid + 1; ++y)
        down += picture.pixel(x, y) != ground;
    return {up, down};
}

TEST(TrackDisplay, WaveFormBarsFollowTheReference)
{
    TTrackDisplayLayout layout;
    layout.DisplayWidth = 200;
    layout.WaveAreaHeight = 81;
    layout.LabelHeight = 14;
    QImage picture(200, 95, QImage::Format_RGB32);
    const QVector<QRgb> colors = MakeLevelColors(layout.WaveAreaHeight);
    const int mid = 40;
    const QRgb ground = ColorOfValue(layout.TrackBackColor).rgb();
    const QVector<quint16> half(200, 16384);

    // Full scale as reference: a half-scale file fills half of each half.
    DrawWaveFormColumns(picture, layout, half, half, 16384, false, colors, 0);
    EXPECT_EQ(BarRows(picture, 100, mid, ground), std::make_pair(20, 20));
    // Scaled to its own peak it fills the whole halves.
    DrawWaveFormColumns(picture, layout, half, half, 16384, true, colors, 0);
    EXPECT_EQ(BarRows(picture, 100, mid, ground), std::make_pair(mid, mid));
    // A peak of 0 draws empty columns; a level above the peak stays inside its half.
    DrawWaveFormColumns(picture, layout, half, half, 0, true, colors, 1);
    EXPECT_EQ(BarRows(picture, 100, mid, ground), std::make_pair(0, 0));
    DrawWaveFormColumns(picture, layout, half, half, 100, true, colors, 1);
    EXPECT_EQ(BarRows(picture, 100, mid, ground), std::make_pair(mid, mid));
}

TEST(TrackDisplay, MarkerTextsStandTowardsTheMiddle)
{
    TTrackDisplayLayout layout;
    layout.DisplayWidth = 400;
    layout.WaveAreaHeight = 70;
    layout.LabelHeight = 15;
    QImage picture(400, 85, QImage::Format_RGB32);
    picture.fill(ColorOfValue(layout.TrackBackColor));
    TTrackDisplayPainter painter(picture, layout);
    EXPECT_EQ(painter.TextBesideLine(100, 40), 103);
    EXPECT_EQ(painter.TextBesideLine(199, 40), 202);
    EXPECT_EQ(painter.TextBesideLine(200, 40), 157);

    painter.DrawStartMarker(50, 2.0);
    painter.DrawStopMarker(300, 12.0);
    EXPECT_EQ(picture.pixel(50, 60), ColorOfValue(DisplayMarkerColor).rgb());
    EXPECT_EQ(picture.pixel(300, 60), ColorOfValue(DisplayMarkerColor).rgb());
    // The start's text right of its line, the stop's left of it.
    auto inked = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 20; y < 40; ++y)
                n += picture.pixel(x, y) != ColorOfValue(layout.TrackBackColor).rgb();
        return n;
    };
    EXPECT_GT(inked(53, 100), 0);
    EXPECT_EQ(inked(10, 48), 0);
    EXPECT_GT(inked(240, 297), 0);
    EXPECT_EQ(inked(302, 390), 0);
}

TEST(TrackDisplay, LevelMeterBarsStayInsideTheirHalf)
{
    struct Case {
        std::uint32_t Level;
        bool Playing;
        bool Scaled;
        quint16 Peak;
        std::pair<int, int> Widths;
    };
    const Case cases[] = {
        {0, true, true, 0, {1, 1}},                          // silence: 1-pixel bars
        {16384u | (32767u << 16), false, true, 0, {1, 1}},  // not playing
        {16384u | (16384u << 16), true, false, 0, {1, 1}},  // no reference
        {16384u | (32767u << 16), true, true, 0, {30, 60}}, // scaled to full scale
        {16384u | (8192u << 16), true, false, 8192, {60, 60}}, // above the peak so far: a full half
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelMeterWidths(c.Level, c.Playing, c.Scaled, c.Peak, 60), c.Widths) << c.Level;

    QImage left(60, 10, QImage::Format_RGB32), right(60, 10, QImage::Format_RGB32), meter(120, 10, QImage::Format_RGB32);
    left.fill(Qt::green);
    right.fill(Qt::red);
    DrawLevelMeter(meter, 0xFFDDDD, left, right, 60, {1, 1});
    EXPECT_EQ(meter.pixel(59, 5), QColor(Qt::green).rgb());
    EXPECT_EQ(meter.pixel(60, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(meter.pixel(58, 5), ColorOfValue(0xFFDDDD).rgb());
    EXPECT_EQ(meter.pixel(61, 5), ColorOfValue(0xFFDDDD).rgb());
}

} // namespace
