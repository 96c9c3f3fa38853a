#pragma once
// The audio player's track display without its window: the time texts of the audio subsystem,
// the waveform picture of a track's level columns and the overlays drawn on it at every paint
// (title, length, level and volume, start, stop and sync markers, the play position) and the
// stereo level meter. Everything draws into QImages with QPainter; the window copies them.
//
// Colours are the program's 0x00BBGGRR values.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <utility>

// hours:minutes:seconds with one decimal ("01:02:05,2"); a second that rounds to 60,0 is
// carried into the minutes and hours ("00:01:00,0" for 59.96 s).
QString FormatTime(double seconds);
// minutes:seconds with one decimal, the hours left out ("02:05,2" for 3725.2 s).
QString FormatTimeShort(double seconds);

// "Titel: " and the file name without its folder; more than 40 characters are cut to 40 and
// " ...".
QString TrackTitleText(const QString& fileName);
// "Pegel: -6,0 dB (50,1%), Lautstärke: 80%".
QString TrackLevelText(double db, int volumePercent);

// Text colours and the marker colours.
constexpr std::uint32_t DisplayTextColor = 0x800000;    // navy: the bottom line
constexpr std::uint32_t DisplayMarkerColor = 0xFF0000;  // blue: start and stop markers
constexpr std::uint32_t DisplaySyncColor = 0x0000FF;    // red: sync markers
constexpr std::uint32_t DisplayPositionColor = 0x000080; // maroon: the play position
constexpr std::uint32_t DisplayNoDataColor = 0x808080;   // grey: a track without data
constexpr std::uint32_t DisplayCentreColor = 0x800000;   // navy: the waveform's centre line
constexpr std::uint32_t DisplayChannelColor = 0x808000;  // teal: the channel names

QColor ColorOfValue(std::uint32_t colour);

// The display's measures: the paint box's width, the rows of the waveform area above the bottom
// text line, the text height, the rows of the bottom line, the ground colour and the font.
struct TTrackDisplayLayout {
    int DisplayWidth = 1;
    int WaveAreaHeight = 1;
    int LabelHeight = 1;
    // 1: title, length and level side by side; 2: title and length, the level on the row below.
    int BottomRows = 1;
    std::uint32_t TrackBackColor = 0xFFDDDD;
    QFont Font;
};

// Where the bottom line's three texts stand on a display, each box as wide as its text as shown.
// On one row: the title at the left, the level right-aligned, the length centred where that
// leaves room beside the level, else right before it. On two rows: the title at the left and the
// length right-aligned on the first, the level right-aligned on the second. The title is cut at
// its end, whole words first, where it would reach the length.
struct TTrackBottomLine {
    QString Title; // the title as shown
    QRect TitleBox, LengthBox, LevelBox;
};
TTrackBottomLine TrackBottomLine(const TTrackDisplayLayout& layout, const QString& title, const QString& length,
                                 const QString& level);
// The rows the bottom line takes on a display of that width: 1 where the title keeps the room of
// "Titel: " and ten characters beside the length and the widest level, else 2.
int TrackBottomRows(const QFont& font, int displayWidth);
// The least width of a display in the font: the bottom line on two rows, the title keeping the
// room of "Titel: " and ten characters; and the least height: the play position's time, the
// marker times and the percentage each on a row of their own above a bottom line of two rows.
int TrackDisplayLeastWidth(const QFont& font);
int TrackDisplayLeastHeight(const QFont& font);

// The colours of the waveform's and the meter's bars by distance from the centre: green near
// it, red far out; round(waveAreaHeight / 2) of them.
QVector<QRgb> MakeLevelColors(int waveAreaHeight);

// Draws a track's waveform from its level columns (one per display column) into the picture:
// the ground, the bars (left channel downward from the centre, right upward) scaled to the
// peak when `scaled`, else to full scale, no bar for a reference of 0, at most half the area;
// the centre line and the channel names of track `track` (0 or 1).
void DrawWaveFormColumns(QImage& picture, const TTrackDisplayLayout& layout, const QVector<quint16>& left,
                         const QVector<quint16>& right, quint16 peak, bool scaled,
                         const QVector<QRgb>& levelColors, int track);

// The channel names of track `track` as the waveform shows them, each box as wide as its text in
// the bold font: "1 R" at the top left and right, "1 L" at the left and right of the row above
// the bottom line.
struct TChannelNames {
    QString Right, Left;
    QRect TopLeft, TopRight, LowerLeft, LowerRight;
};
TChannelNames ChannelNames(const TTrackDisplayLayout& layout, int track);

// The play position's texts for its line at column x: the time on the top row, the percentage on
// the row above the bottom line. Each stands beside the line by its own width (right of it left
// of the display's middle, left of it from the middle on), but no nearer to the display's edges
// than the channel names of its row leave free: at the edges it stands beside the name, a blank of
// its font apart, instead of over it.
struct TPlayPositionTexts {
    QString Time, Percent;
    QRect TimeBox, PercentBox;
};
TPlayPositionTexts PlayPositionTexts(const TTrackDisplayLayout& layout, int track, int x, double seconds,
                                     double percent);

// The overlays on a track's work picture. Texts stand on the ground colour; a text beside a
// line stands right of it left of the display's middle, and left of it from the middle on.
class TTrackDisplayPainter {
public:
    TTrackDisplayPainter(QImage& picture, const TTrackDisplayLayout& layout);

    // The title and the length beside the level text that DrawLevelAndVolume draws.
    void DrawTitleAndLength(const QString& fileName, double lengthSeconds, const QString& levelText);
    void DrawLevelAndVolume(double db, int volumePercent);
    // At column x with the position's time.
    void DrawStartMarker(int x, double seconds);
    void DrawStopMarker(int x, double seconds);
    void DrawSyncMarker(int x, double seconds);
    // The play position's line, broken where it would run through one of track `track`'s channel
    // names; its time at the top and its percentage above the bottom line, both clear of the
    // names (PlayPositionTexts).
    void DrawPlayPosition(int x, double seconds, double percent, int track);

    // Where a text of that width stands beside a line at x.
    int TextBesideLine(int x, int textWidth) const;
    int TextWidth(const QString& text) const;

private:
    void Text(int x, int y, const QString& text, std::uint32_t colour);
    void VerticalLine(int x, std::uint32_t colour);
    void PositionMarker(int x, double seconds, int side);
    QImage& picture_;
    TTrackDisplayLayout layout_;
};

// The level meter's bar widths (left, right) for a level reading (left in the low 16 bits,
// right in the high): scaled to 32767 when `scaled`, else to the peak; at least 1 and at most
// the half width. A reference of 0 or a track that does not play gives 1-pixel bars.
std::pair<int, int> LevelMeterWidths(std::uint32_t level, bool playing, bool scaled, quint16 peak, int halfWidth);

// The level meter: the ground, then the right-most wL columns of the left strip ending at the
// centre and the left-most wR columns of the right strip from the centre.
void DrawLevelMeter(QImage& meter, std::uint32_t background, const QImage& leftStrip, const QImage& rightStrip,
                    int halfWidth, std::pair<int, int> widths);
