#include "projector/WindowArrangement.h"

#include "app/WindowPlacement.h"

#include <algorithm>

TArrangement ArrangeWindowsLayout(const TArrangeInput& in)
{
    TArrangement a;
    const QRect& screen = in.Screen;
    const int frameExtra = in.Own.width() - in.OwnClientWidth;
    const int ownHeight = in.Own.height();
    int bottom = ownHeight;
    // Every place computed below is kept whole on the screen; "Bottom" follows the real places.
    const auto fitted = [&](QRect r) {
        r.moveTopLeft(FitIntoWorkArea(r, screen));
        return r;
    };
    const auto simulationAtRightEdge = [&] {
        if (!in.Simulation.Visible)
            return;
        QRect r = in.Simulation.Frame;
        r.moveTopLeft({screen.x() + screen.width() - r.width(), screen.y()});
        a.Simulation = fitted(r);
        bottom = std::max(bottom, a.Simulation->bottom() + 1 - screen.y());
    };
    const int graphFloor = in.TickerVisible ? in.TickerTop : screen.y() + screen.height();
    // After a switch of the view a window stays where it lies whole on the screen and covers none
    // of the windows placed before it.
    const auto keeps = [&](const QRect& r, std::initializer_list<std::optional<QRect>> placed) {
        if (!in.KeepPlaces || !LiesWholeIn(r, screen))
            return false;
        return std::none_of(placed.begin(), placed.end(),
                            [&](const std::optional<QRect>& p) { return p && p->intersects(r); });
    };

    // What is shown and how wide; with remembered positions nothing else is decided.
    const auto view = [&](bool children, int panelLeft, int clientWidth) {
        a.ChildrenShown = children;
        a.PanelLeft = panelLeft;
        a.ClientWidth = clientWidth;
        a.Remembered = in.Remember;
        return a.Remembered;
    };

    int ownLeft = 0, ownWidth = 0;
    if (in.FullView) {
        if (view(true, in.PanelLeftFull, in.ClientWidthFull))
            return a;
        simulationAtRightEdge();
        ownWidth = a.ClientWidth + frameExtra;
        ownLeft = a.Simulation ? a.Simulation->left() - ownWidth : in.MainLeft + 120;
    } else if (!CompactViewShowsAllControls(in)) {
        if (view(false, in.CompactMargin, in.PanelWidth + 2 * in.CompactMargin))
            return a;
        simulationAtRightEdge();
        ownWidth = a.ClientWidth + frameExtra;
        ownLeft = a.Simulation ? a.Simulation->left() - in.Player.Frame.width() - ownWidth : in.MainLeft + 120;
        if (ownLeft <= screen.x())
            ownLeft = screen.x();
    } else {
        if (view(true, in.PanelLeftFull, in.ClientWidthFull))
            return a;
        ownWidth = a.ClientWidth + frameExtra;
        ownLeft = screen.x() + screen.width() / 2 - ownWidth;
    }
    // The serial monitor in the top right corner.
    if (in.Monitor.Visible) {
        QRect r = in.Monitor.Frame;
        r.moveTopLeft({screen.x() + screen.width() - r.width(), screen.y()});
        a.Monitor = fitted(r);
    }
    QRect own = fitted(QRect(ownLeft, screen.y(), ownWidth, ownHeight));
    if (const QRect kept(in.Own.topLeft(), own.size()); keeps(kept, {a.Simulation, a.Monitor}))
        own = kept;
    a.Own = own.topLeft();

    if (in.Player.Visible) {
        if (keeps(in.Player.Frame, {own, a.Simulation, a.Monitor})) {
            a.Player = in.Player.Frame;
        } else if (in.FullView) {
            // Below the window, else right of it as in the compact view.
            a.Player = QRect(BelowElseBeside(own, in.Player.Frame.size(), screen), in.Player.Frame.size());
        } else {
            // Right of the window, the bottoms level.
            QRect r = in.Player.Frame;
            r.moveTopLeft({own.right() + 1, own.bottom() + 1 - r.height()});
            a.Player = fitted(r);
        }
        if (in.FullView)
            bottom = std::max(bottom, a.Player->bottom() + 1 - screen.y());
    }
    if (in.Graph.Visible) {
        QRect r = in.Graph.Frame;
        if (in.FullView) {
            r.moveTopLeft({screen.x(), graphFloor - r.height()});
        } else {
            r.setHeight(in.GraphRuleHeight);
            r.moveTopLeft({screen.x(), screen.y() + bottom});
        }
        a.Graph = r;
    }

    // The graph below everything at the top, down to the ticker or the screen's foot.
    int lowest = own.bottom() + 1;
    if (a.Simulation)
        lowest = std::max(lowest, a.Simulation->bottom() + 1);
    if (a.Monitor)
        lowest = std::max(lowest, a.Monitor->bottom() + 1);
    if (in.Graph.Visible) {
        QRect r = *a.Graph;
        if (r.top() < lowest) {
            r.setTop(lowest);
            r.setBottom(graphFloor - 1);
        }
        // Squeezed below the windows above, it keeps its least height and covers their feet.
        a.Graph = FitShortenedIntoWorkArea(r, in.GraphLeastHeight, screen);
        // The graph as wide as the monitor reaches beyond the work area's sides by its frame:
        // kept where its rows lie in the work area.
        const QRect g = in.Graph.Frame;
        const QRect rows(screen.left(), g.top(), screen.width(), g.height());
        if (g.height() >= in.GraphLeastHeight && keeps(rows, {}) &&
            !CoversAny(g, {own, a.Player.value_or(QRect()), a.Simulation.value_or(QRect()), a.Monitor.value_or(QRect())}))
            a.Graph = g;
    }
    return a;
}

bool CompactViewShowsAllControls(const TArrangeInput& in)
{
    // The window as wide as its full view, whichever view it shows now.
    const int fullWidth = in.ClientWidthFull + in.Own.width() - in.OwnClientWidth;
    const bool narrow = in.Screen.width() < in.Player.Frame.width() + fullWidth;
    return !in.Simulation.Visible && !in.Monitor.Visible && !narrow;
}

QPoint RemoteControlShowPlace(const TRemoteControlShowPlaceInput& in)
{
    const QRect& area = in.WorkArea;
    QPoint at;
    if (in.LiveMode)
        at = QPoint(std::max(0, in.SlideEditorLeft - in.Frame.width()), in.ToolBarBottom);
    else
        at = QPoint(in.SimulateScreen ? area.x() + (area.width() - in.Frame.width()) / 2 : in.MainLeft + 120, area.y());
    return FitIntoWorkArea(QRect(at, in.Frame), area);
}

TGiveWayPlace TickerGivingWay(const QRect& wanted, const QRect& area, const QRect& remoteControl,
                              const std::optional<QRect>& player)
{
    TGiveWayInput in;
    in.Area = area;
    in.Wanted = wanted;
    // A ticker narrower than a third of the screen would hardly show a word.
    in.Least = QSize(area.width() / 3, wanted.height());
    in.KeepFree = {remoteControl};
    if (player)
        in.KeepFree.push_back(*player);
    in.KeepRows = true;
    return GiveWay(in);
}

namespace {

TControlsFreePlaces KeepControlsFreeAsItStands(const TControlsFreeInput& in)
{
    TControlsFreePlaces out;
    QRect remote = in.RemoteControl;
    std::optional<QRect> player = in.Player;
    if (player && player->intersects(remote)) {
        // What of the remote control the player keeps off: its frame; where side by side leaves
        // no room for that (a window manager's wide borders), the frame but for the borders at its
        // sides and its foot, where there is nothing to click.
        const QMargins& m = in.RemoteControlFrameMargins;
        const QMargins borders(m.left(), 0, m.right(), m.bottom());
        QRect kept;
        const auto beside = [&](const QMargins& spared) {
            kept = remote.marginsRemoved(spared);
            std::optional<QPoint> place = NearestPlaceCoveringNone(*player, in.Area, {kept});
            // The remote control moves left the least that leaves the player its room right of it.
            const int left =
                std::max(in.Area.left(), in.Area.right() + 1 - player->width() - (kept.right() + 1 - remote.left()));
            if (!place && left < remote.left()) {
                const int by = left - remote.left();
                place = NearestPlaceCoveringNone(*player, in.Area, {kept.translated(by, 0)});
                if (place) {
                    remote.translate(by, 0);
                    kept.translate(by, 0);
                    out.RemoteControl = remote.topLeft();
                }
            }
            return place;
        };
        std::optional<QPoint> at = beside(QMargins());
        if (!at && !borders.isNull())
            at = beside(borders);
        // No room side by side: the player off the remote control's buttons, above it.
        if (!at && CoversAny(*player, in.RemoteControlButtons))
            at = NearestPlaceCoveringNone(*player, in.Area, in.RemoteControlButtons);
        if (at) {
            out.Player = *at;
            player->moveTopLeft(*at);
        }
        out.PlayerAbove = player->intersects(kept);
    }
    std::optional<QRect> ticker;
    if (in.Ticker) {
        out.Ticker = TickerGivingWay(*in.Ticker, in.Area, remote, player);
        if (!out.Ticker->Behind)
            ticker = out.Ticker->Frame;
    }
    if (in.Graph) {
        TGiveWayInput g;
        g.Area = in.Area;
        // As wide as the monitor and at its rule height where the rules above shortened it;
        // after a switch of the view as it stands.
        g.Wanted = *in.Graph;
        if (!in.KeepGraph) {
            g.Wanted.setWidth(std::max(g.Wanted.width(), in.GraphFullWidth));
            if (g.Wanted.height() < in.GraphRuleHeight)
                g.Wanted.setTop(std::max(in.Area.top(), g.Wanted.bottom() + 1 - in.GraphRuleHeight));
        }
        g.Least = in.GraphLeast;
        g.KeepFree = {remote};
        for (const std::optional<QRect>& r : {player, in.Simulation, in.Monitor, ticker})
            if (r)
                g.KeepFree.push_back(*r);
        out.Graph = GiveWay(g);
    }
    return out;
}

// The input with the remote control shortened by `by`: its foot and the buttons below the row
// where it gives way move up.
TControlsFreeInput Shortened(const TControlsFreeInput& in, int by)
{
    TControlsFreeInput s = in;
    s.RemoteControl.setBottom(in.RemoteControl.bottom() - by);
    for (QRect& button : s.RemoteControlButtons)
        if (button.top() >= in.RemoteControlShortenFoot)
            button.translate(0, -by);
    return s;
}

// What the places leave covered, the worst counting most: the player over the remote control,
// the graph behind, the ticker behind.
int Shortfall(const TControlsFreePlaces& p)
{
    return (p.PlayerAbove ? 4 : 0) + (p.Graph && p.Graph->Behind ? 2 : 0) + (p.Ticker && p.Ticker->Behind ? 1 : 0);
}

// The places with the least height of the remote control given that does as well as giving all
// it may.
TControlsFreePlaces LeastShortened(const TControlsFreeInput& in)
{
    const TControlsFreePlaces asItStands = KeepControlsFreeAsItStands(in);
    const int most = in.RemoteControlShortenable;
    if (most <= 0 || Shortfall(asItStands) == 0)
        return asItStands;
    const auto shortenedBy = [&](int by) {
        TControlsFreePlaces p = KeepControlsFreeAsItStands(Shortened(in, by));
        p.RemoteControlShortenedBy = by;
        return p;
    };
    const int best = Shortfall(shortenedBy(most));
    if (best >= Shortfall(asItStands))
        return asItStands;
    // A shorter remote control only frees room: the least height that does as well.
    int fails = 0, does = most;
    while (does - fails > 1) {
        const int by = (fails + does) / 2;
        (Shortfall(shortenedBy(by)) <= best ? does : fails) = by;
    }
    return shortenedBy(does);
}

} // namespace

TControlsFreePlaces KeepControlsFree(const TControlsFreeInput& in)
{
    TControlsFreePlaces best = LeastShortened(in);
    // A player below the remote control that leaves the graph no room between them goes down to
    // the work area's foot, where that helps and covers neither the simulation nor the monitor.
    if (best.Graph && best.Graph->Behind && in.Player && in.Player->top() > in.RemoteControl.top()) {
        TControlsFreeInput low = in;
        low.Player->moveTop(in.Area.bottom() + 1 - in.Player->height());
        std::vector<QRect> others;
        for (const std::optional<QRect>& r : {in.Simulation, in.Monitor})
            if (r)
                others.push_back(*r);
        if (low.Player->top() > in.Player->top() && !CoversAny(*low.Player, others)) {
            TControlsFreePlaces p = LeastShortened(low);
            if (Shortfall(p) < Shortfall(best)) {
                p.Player = p.Player.value_or(low.Player->topLeft());
                best = p;
            }
        }
    }
    return best;
}
