/*
 * Turns window input and the built light curves into plain results that a caller can act on: a
 * mark to draw, a scroll position, a step number, a menu, a key decision or a text. No state is
 * kept here between calls; the alternation of repeated picks lives in a flag that the caller owns
 * and passes to PickStep by reference. PickColumn turns a client column into the picture column
 * that PickStep compares with the curves, and WheelKey yields key codes that DecideGraphKey
 * understands. The custom-colour reader and writer share one fixed-width layout and have to change
 * together.
 */
#include "graph/GraphNavigation.h"

#include "app/Numbers.h"
#include "graph/GraphPicture.h"

#include <algorithm>

namespace {

// Points are read from index 1, and a curve of s sections ends at point s + 1: three sections use
// points 1 to 4.
const LightCurveSection& FirstPoint(const LightCurve& c) { return c.CurvePoints[1]; }
const LightCurveSection& LastPoint(const LightCurve& c) { return c.CurvePoints[c.SectionCount + 1]; }

// The span of step n strictly holds column x.
bool SpanHolds(const LightCurve& c, int x) { return FirstPoint(c).X < x && x < LastPoint(c).X; }

} // namespace

// ---- selection -----------------------------------------------------------------------------------

TGraphMark HighlightMark(const LightCurve& c, THighlightForm form, std::uint32_t background)
{
    TGraphMark mark;
    mark.Colour = ContrastColor(background);
    mark.PenWidth = 2;
    mark.Brush = Qt::DiagCrossPattern;
    mark.BrushColour = background;
    if (form == THighlightForm::Rectangle) {
        const int left = c.CurveExtent.Left, right = c.CurveExtent.Right;
        const int bottom = LightRowDark + 5;
        mark.Points = QPolygon({QPoint(left, LightRowFull), QPoint(right, LightRowFull),
                                QPoint(right, bottom), QPoint(left, bottom)});
        return mark;
    }
    const LightCurveSection& first = FirstPoint(c);
    const LightCurveSection& last = LastPoint(c);
    // A null row gets a box standing on its end points, because rows count downwards and
    // subtracting 100 moves up.
    if (c.NullRowFlag) {
        mark.Points = QPolygon({QPoint(first.X, first.Y), QPoint(last.X, last.Y),
                                QPoint(last.X, last.Y - 100), QPoint(first.X, first.Y - 100)});
        return mark;
    }
    for (int i = 1; i <= c.SectionCount + 1; ++i)
        mark.Points << QPoint(c.CurvePoints[i].X, c.CurvePoints[i].Y);
    return mark;
}

int GraphScrollPosition(const TGraphScrollInput& in)
{
    // This test comes first, so even the first and last step leave the position alone when there
    // is nothing to scroll.
    if (in.PictureWidth <= in.BoxWidth)
        return in.Position;
    if (in.Step == 1)
        return 0;
    if (in.Step == in.LastProgNo)
        return in.Range;
    int position = in.Position;
    if (in.LinkActive) {
        // Centres the curve: columns 500 to 700 in a box 400 wide give (1200 - 400) / 2 = 400, so
        // columns 400 to 800 show.
        position = int((in.Left + in.Right - in.BoxWidth) * 0.5);
    } else {
        // The left test runs first and the right test may override it. For a curve from 100 to
        // 900, a box of 400 and position 200, the first gives 75 and the second 525, so a curve
        // wider than the box shows its right end.
        if (in.Left - 25 < position)
            position = in.Left - 25;
        if (position + in.BoxWidth < in.Right + 25)
            position = in.Right + 25 - in.BoxWidth;
    }
    // The margins can push the position below 0 or past the range. The inner max keeps the upper
    // bound at 0 or more, since std::clamp needs ordered bounds.
    return std::clamp(position, 0, std::max(in.Range, 0));
}

std::optional<int> RunStartStep(TTimelineGraph& graph, int n, bool remoteControlShown)
{
    if (n <= 0 || n >= graph.LastProgNo)
        return std::nullopt;
    if (!remoteControlShown && graph.IsEmbeddedStep(n)) {
        const int embedding = graph.FindEmbeddingStep(n);
        // When no embedding step above 0 is found, the run starts at n itself.
        if (embedding > 0)
            return embedding;
    }
    return n;
}

int PickStep(TTimelineGraph& graph, int x, bool& alternatePick)
{
    const int last = graph.LastProgNo;
    // Has to precede the lookups below, which read the curves of step 1 and of the last step.
    if (last < 1 || !graph.LightCurves.IsAllocated())
        return 0;
    const auto curve = [&](int n) -> const LightCurve& { return graph.LightCurves[n]; };
    if (x < FirstPoint(curve(1)).X || x > LastPoint(curve(last)).X)
        return 0;
    int i = 1;
    while (i <= last) {
        if (!SpanHolds(curve(i), x)) {
            ++i;
            continue;
        }
        // No embedded step follows, so there is no choice to make. Setting the flag lets the next
        // click on a nested pair begin with the outer step.
        if (i == last || !graph.IsEmbeddedStep(i + 1)) {
            alternatePick = true;
            return i;
        }
        // With step 3 over columns 100 to 500 and embedded step 4 over 200 to 300, clicks at 250
        // starting with the flag set pick 3, then 4, then 3 again.
        if (alternatePick) {
            alternatePick = false;
            return i;
        }
        // The curves that follow: the first that holds x is picked; the first that neither is
        // embedded nor holds x ends the inner search, and the outer one goes on behind it.
        int j = i + 1;
        for (;; ++j) {
            if (j > last)
                return 0;
            if (SpanHolds(curve(j), x)) {
                alternatePick = true;
                return j;
            }
            if (!graph.IsEmbeddedStep(j))
                break;
        }
        i = j + 1;
    }
    return 0;
}

int PickColumn(int clientColumn, int scrollPosition, int pictureWidth, int imageWidth)
{
    int x = clientColumn + scrollPosition;
    // A picture of 600 columns centred in an image of 1000 starts at column 200, so client column
    // 300 without scrolling becomes 100. Clicks left of the picture come out negative.
    if (pictureWidth < imageWidth)
        x -= (imageWidth - pictureWidth) / 2;
    return x;
}

// ---- right click ---------------------------------------------------------------------------------

TGraphMenu GraphMenuAtRow(int y, bool t1, bool t2, int a1, int a2)
{
    if (y >= 0 && y <= 20)
        return TGraphMenu::Options;
    // With no audio on either track, the light menu ends 20 rows above a1. For a1 = 300, row 290
    // opens the menu of track 1 here, but the light menu once a track holds audio.
    if (!t1 && !t2)
        return y > 20 && y < a1 - 20 ? TGraphMenu::Light : TGraphMenu::AudioTrack1;
    if (y > 20 && y < a1)
        return TGraphMenu::Light;
    // While track 2 is empty, its menu is likewise reachable from 20 rows above a2.
    if (!t2)
        return y > a1 && y < a2 - 20 ? TGraphMenu::AudioTrack1 : TGraphMenu::AudioTrack2;
    return y > a1 && y < a2 ? TGraphMenu::AudioTrack1 : TGraphMenu::AudioTrack2;
}

QString OptionsMenuCaption() { return QStringLiteral("===== Allgemeine Einstellungen ====="); }

QString LightMenuCaption(int currentProgNo)
{
    return QStringLiteral("===== Licht-Kurven, Programm-Nummer: ") + QString::number(currentProgNo) +
           QStringLiteral(" =====");
}

QString AudioMenuCaption(int track, int currentProgNo)
{
    // Tracks count from 0 in the code and from 1 in the caption.
    return QStringLiteral("===== Audio-Spur: ") + QString::number(track + 1) +
           QStringLiteral(", Programm-Nummer: ") + QString::number(currentProgNo) + QStringLiteral(" =====");
}

// ---- keys and wheel ------------------------------------------------------------------------------

TGraphKeyDecision DecideGraphKey(const TGraphKeyInput& in)
{
    using C = TGraphKeyCommand;
    TGraphKeyDecision d;
    d.Key = in.Key;
    d.Modifiers = in.Modifiers;
    const bool ctrl = in.Modifiers.testFlag(Qt::ControlModifier);
    const bool shift = in.Modifiers.testFlag(Qt::ShiftModifier);
    // Returns a copy of d, so Consumed and Modifiers must be set before command is called.
    const auto command = [&](C c) {
        d.Command = c;
        return d;
    };
    // The recorder's help promises End as its Stop: a program-controlled recording runs with the
    // graph's run, whichever of the run's windows has the keyboard.
    if (in.ProgramRecording && in.Key == Qt::Key_End)
        return command(C::ToRecorder);
    // Stands before the player keys and the run's own keys, so a shown remote control receives
    // those as well during a run.
    if (in.RunStarted && in.RemoteControlShown)
        return command(C::ToRemoteControl);
    // Ctrl excludes F8, F11 and F12, and Shift excludes F9 and F10. Those combinations fall
    // through to the switches below, which have no case for them.
    const bool playerKey = ((in.Key == Qt::Key_F8 || in.Key == Qt::Key_F11 || in.Key == Qt::Key_F12) && !ctrl) ||
                           ((in.Key == Qt::Key_F9 || in.Key == Qt::Key_F10) && !shift);
    if (playerKey)
        return command(in.PlayerShown ? C::ToPlayer : C::None);

    if (in.RunStarted) {
        switch (in.Key) {
        case Qt::Key_Space:
            // Set before the action is chosen, so Space counts as consumed even when neither
            // action is enabled. Next takes precedence over Pause.
            d.Consumed = true;
            return command(in.NextEnabled ? C::SimulationNext : in.PauseEnabled ? C::SimulationPause : C::None);
        case Qt::Key_PageUp:
            return command(in.NextEnabled ? C::SimulationNext : C::None);
        case Qt::Key_PageDown:
            return command(in.PrevEnabled ? C::SimulationPrev : C::None);
        case Qt::Key_Pause:
            return command(in.PauseEnabled ? C::SimulationPause : C::None);
        case Qt::Key_End:
            return command(in.EndEnabled ? C::SimulationEnd : C::None);
        default:
            return command(C::None);
        }
    }

    switch (in.Key) {
    case Qt::Key_Right:
        return command(C::NextStep);
    case Qt::Key_Left:
        return command(C::PriorStep);
    case Qt::Key_Home:
        return command(C::FirstStep);
    case Qt::Key_End:
        return command(C::LastStep);
    case Qt::Key_PageUp:
        if (!ctrl)
            return command(C::FiveForward);
        if (!in.RemoteControlExists)
            return command(C::None);
        // With the remote control hidden, Ctrl+PgUp triggers the run's next action directly; if it
        // is shown, or that action is disabled, the key is handed on.
        if (!in.RemoteControlShown && in.NextEnabled)
            return command(C::SimulationNext);
        d.Modifiers = Qt::NoModifier;
        return command(C::ToRemoteControl);
    case Qt::Key_PageDown:
        return command(C::FiveBack);
    case Qt::Key_Space:
        if (!in.NextEnabled)
            return command(C::None);
        if (in.RemoteControlShown)
            return command(C::ToRemoteControl);
        // Consumed stays false when Space is handed to the remote control above.
        d.Consumed = true;
        return command(C::SimulationNext);
    default:
        return command(C::None);
    }
}

// The caller has to drop the modifiers: with Ctrl still set, DecideGraphKey would take PgUp for
// the remote-control branch instead of five steps forward.
int WheelKey(bool up, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (up)
        return ctrl ? Qt::Key_PageUp : Qt::Key_Right;
    return ctrl ? Qt::Key_PageDown : Qt::Key_Left;
}

// ---- status bar and label ------------------------------------------------------------------------

QString TimeReadoutText(const QString& formattedTime, double seconds)
{
    return QStringLiteral("Zeitachse: ") + formattedTime + QStringLiteral(" ( ") +
           FormatFloat(QStringLiteral("0.0"), seconds) + QStringLiteral(" sec )");
}

QString StepLabelText(int progNo, int magNo, int slideNoAbs)
{
    return QStringLiteral("PN: %1, MN: %2, BN: %3").arg(progNo).arg(magNo).arg(slideNoAbs);
}

// ---- colours and font size -----------------------------------------------------------------------

std::array<std::uint32_t, 16> CustomColorsOfText(const QString& text)
{
    std::array<std::uint32_t, 16> colours;
    colours.fill(0xFFFFFF);
    for (int k = 0; k < 16; ++k) {
        // Entries sit 14 characters apart, 13 of text and one separator: k = 2 reads from index 28
        // and expects "ColorC=" before its digits. A text that ends early gives a shorter piece,
        // which the size test rejects.
        const QString entry = text.mid(14 * k, 13);
        const QString name = QStringLiteral("Color") + QChar('A' + k) + QLatin1Char('=');
        if (entry.size() != 13 || !entry.startsWith(name, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const uint value = entry.mid(7).toUInt(&ok, 16);
        if (ok)
            colours[size_t(k)] = value & 0xFFFFFFu;
    }
    return colours;
}

QString CustomColorsText(const std::array<std::uint32_t, 16>& colours)
{
    QStringList entries;
    // Padding to six digits keeps every entry 13 characters long, as CustomColorsOfText requires:
    // 255 is written as 0000ff.
    for (int k = 0; k < 16; ++k)
        entries << QStringLiteral("Color") + QChar('A' + k) + QLatin1Char('=') +
                       QStringLiteral("%1").arg(colours[size_t(k)] & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    return entries.join(QLatin1Char(' '));
}

std::optional<int> ParseGraphFontSize(const QString& text)
{
    bool ok = false;
    // Empty text and "12.5" fail the conversion, while " 12 " gives 12.
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size < MinGraphFontSize || size > MaxGraphFontSize)
        return std::nullopt;
    return size;
}

// Unlike typed input, a stored value out of range is moved to the nearest limit: 40 becomes 24,
// whereas ParseGraphFontSize rejects it.
int ClampGraphFontSize(int stored) { return std::clamp(stored, MinGraphFontSize, MaxGraphFontSize); }

QString GraphFontSizeRangeMessage()
{
    return QStringLiteral("Die Schriftgröße muss zwischen %1 und %2 liegen!").arg(MinGraphFontSize).arg(MaxGraphFontSize);
}
