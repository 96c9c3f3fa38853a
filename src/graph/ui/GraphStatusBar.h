#pragma once
// The status bar at the top of the timeline graph: panels 0 to 4 describe the current step
// ("Progr.-Nr.:", "Mag.-Nr.:", "Dia-Nr.:", the light function, the comment) in a small font,
// panel 5 is the time readout ("Zeitachse: ...") in the window's font. The panels flow into as
// many rows as the window's width needs (LayOutGraphStatus), so every text stands whole at every
// width the graph gets; a comment longer than its place is shortened at a word's end and shows
// whole as its tool tip.

#include "graph/GraphStatusLayout.h"

#include <QWidget>

#include <array>

class QLabel;

class TGraphStatusBar : public QWidget {
public:
    explicit TGraphStatusBar(QWidget* parent);

    // The panels; the comment panel's text may be shortened (Comment() is the whole text).
    std::array<QLabel*, GraphStatusPanelCount> Panels{};
    // The current step's five texts in the panels' font and colours (the light curve's colour).
    void ShowStep(const std::array<QString, GraphStatusComment + 1>& texts, const QFont& font,
                  const QPalette& palette);
    const QString& Comment() const { return comment_; }

    // The height the bar takes at its least width, where it has the most rows.
    int LeastWidthHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TGraphStatusInput Measure() const;
    void LayOut();
    QString comment_;
    bool drawn_ = false;
};
