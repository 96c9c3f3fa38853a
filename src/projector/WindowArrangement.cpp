#include "projector/WindowArrangement.h"

#include <algorithm>

TArrangement ArrangeWindowsLayout(const TArrangeInput& in)
{
    TArrangement a;
    const QRect& screen = in.Screen;
    const int frameExtra = in.Own.width() - in.OwnClientWidth;
    const int ownHeight = in.Own.height();
    int bottom = ownHeight;
    const auto simulationAtRightEdge = [&] {
        if (!in.Simulation.Visible)
            return;
        QRect r = in.Simulation.Frame;
        r.moveTopLeft({screen.x() + screen.width() - r.width(), screen.y()});
        a.Simulation = r;
        bottom = std::max(bottom, r.height());
    };
    const int graphFloor = in.TickerVisible ? in.TickerTop : screen.y() + screen.height();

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
        const int ownTop = screen.y();
        if (in.Player.Visible) {
            QRect r = in.Player.Frame;
            r.moveTopLeft({ownLeft, ownTop + ownHeight});
            a.Player = r;
            bottom = std::max(bottom, r.bottom() + 1 - screen.y());
        }
        if (in.Graph.Visible) {
            QRect r = in.Graph.Frame;
            r.moveTopLeft({screen.x(), graphFloor - r.height()});
            a.Graph = r;
        }
    } else {
        const bool narrow = screen.width() < in.Player.Frame.width() + in.Own.width();
        if (in.Simulation.Visible || in.Monitor.Visible || narrow) {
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
        const int ownTop = screen.y();
        if (in.Player.Visible) {
            QRect r = in.Player.Frame;
            r.moveTopLeft({ownLeft + ownWidth, ownTop + ownHeight - r.height()});
            a.Player = r;
        }
        if (in.Graph.Visible) {
            QRect r = in.Graph.Frame;
            r.setHeight(in.GraphRuleHeight);
            r.moveTopLeft({screen.x(), screen.y() + bottom});
            a.Graph = r;
        }
    }
    a.Own = {ownLeft, screen.y()};

    // The graph below everything at the top, down to the ticker or the screen's foot; the serial
    // monitor in the top right corner.
    if (in.Monitor.Visible) {
        QRect r = in.Monitor.Frame;
        r.moveTopLeft({screen.x() + screen.width() - r.width(), screen.y()});
        a.Monitor = r;
    }
    int lowest = a.Own.y() + ownHeight;
    if (a.Simulation)
        lowest = std::max(lowest, a.Simulation->bottom() + 1);
    if (a.Monitor)
        lowest = std::max(lowest, a.Monitor->bottom() + 1);
    if (in.Graph.Visible) {
        QRect r = a.Graph.value_or(in.Graph.Frame);
        if (r.top() < lowest) {
            r.setTop(lowest);
            r.setBottom(graphFloor - 1);
            a.Graph = r;
        }
    }
    return a;
}
