#include "graph/ui/GraphStatusBar.h"

#include "app/TextElide.h"
#include "audio/TrackDisplay.h"
#include "graph/GraphNavigation.h"
#include "model/CodeTables.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

const char* const InitialTexts[GraphStatusPanelCount] = {"Progr.-Nr.:", "Mag.-Nr.:", "Dia-Nr.:",
                                                         "Überblend-Effekt:", "Kommentar:", "Zeitachse:"};
// The designed widths before a step is shown; the comment keeps its width as its least.
const int DesignedWidths[GraphStatusPanelCount] = {100, 100, 100, 200, 200, 50};
// Each text stands 10 pixels in from its panel's left and leaves as much free at its right.
constexpr int TextMargins = 20;

QFont SmallFont(const QFont& windowFont) { return QFont(windowFont.family(), 8); }

} // namespace

TGraphStatusBar::TGraphStatusBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < GraphStatusPanelCount; ++i) {
        QLabel* panel = new QLabel(QString::fromUtf8(InitialTexts[i]), this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setIndent(TextMargins / 2);
        Panels[i] = panel;
    }
    // Panels 0 to 4 always in the small font, so that the bar's rows do not change height once
    // a step is shown; the readout follows the window's font.
    for (int i = 0; i <= GraphStatusComment; ++i)
        Panels[i]->setFont(SmallFont(font()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TGraphStatusBar::ShowStep(const std::array<QString, GraphStatusComment + 1>& texts, const QFont& font,
                               const QPalette& palette)
{
    for (int i = 0; i <= GraphStatusComment; ++i) {
        Panels[i]->setFont(font);
        Panels[i]->setPalette(palette);
        if (i < GraphStatusComment)
            Panels[i]->setText(texts[i]);
    }
    comment_ = texts[GraphStatusComment];
    drawn_ = true;
    LayOut();
}

TGraphStatusInput TGraphStatusBar::Measure() const
{
    TGraphStatusInput in;
    const QFontMetrics small(Panels[0]->font()), readout(Panels[GraphStatusReadout]->font());
    const auto need = [&](int i, const QString& text) {
        const QFontMetrics& m = i == GraphStatusReadout ? readout : small;
        return m.horizontalAdvance(text) + TextMargins;
    };
    for (int i = 0; i < GraphStatusPanelCount; ++i)
        in.Need[i] = drawn_ || i == GraphStatusReadout ? need(i, Panels[i]->text())
                                                       : std::max(DesignedWidths[i], need(i, Panels[i]->text()));
    if (drawn_)
        in.Need[GraphStatusComment] = std::max(DesignedWidths[GraphStatusComment], need(GraphStatusComment, comment_));

    // The widest texts: four-digit program numbers, three-digit magazine and slot numbers, the
    // longest light function, the readout of a show ten hours long.
    in.Most[0] = need(0, QStringLiteral("Progr.-Nr.: 0000"));
    in.Most[1] = need(1, QStringLiteral("Mag.-Nr.: 000"));
    in.Most[2] = need(2, QStringLiteral("Dia-Nr.: 000"));
    in.Most[3] = need(3, QStringLiteral("Null-Zeile"));
    for (int type = 0; type < 3; ++type)
        for (int code = 0; code <= 7; ++code)
            in.Most[3] = std::max(in.Most[3], need(3, LightFunctionText(code, type)));
    in.Most[GraphStatusComment] = DesignedWidths[GraphStatusComment];
    in.Most[GraphStatusReadout] = need(GraphStatusReadout, TimeReadoutText(FormatTime(35999.9), 35999.9));
    for (int i = 0; i < GraphStatusPanelCount; ++i) {
        if (i != GraphStatusComment)
            in.Most[i] = std::max(in.Most[i], in.Need[i]);
        in.Height[i] = Panels[i]->sizeHint().height();
    }
    return in;
}

void TGraphStatusBar::LayOut()
{
    const TGraphStatusLayout layout = LayOutGraphStatus(Measure(), width());
    for (int i = 0; i < GraphStatusPanelCount; ++i)
        Panels[i]->setGeometry(layout.Panels[i]);
    if (drawn_) {
        // The comment shortened to its panel, whole as its tool tip.
        QLabel* panel = Panels[GraphStatusComment];
        const QFontMetrics metrics(panel->font());
        const QString shown = ElideWords(comment_, std::max(0, panel->width() - TextMargins),
                                         [&](const QString& t) { return metrics.horizontalAdvance(t); });
        panel->setText(shown);
        panel->setToolTip(shown == comment_ ? QString() : comment_);
    }
    if (layout.Height != height())
        updateGeometry();
}

int TGraphStatusBar::heightForWidth(int width) const { return LayOutGraphStatus(Measure(), width).Height; }

int TGraphStatusBar::LeastWidthHeight() const { return heightForWidth(minimumSizeHint().width()); }

QSize TGraphStatusBar::minimumSizeHint() const
{
    // As narrow as the designed panels side by side: the graph window is never narrower.
    int width = 0;
    for (int w : DesignedWidths)
        width += w;
    return QSize(width, heightForWidth(width));
}

QSize TGraphStatusBar::sizeHint() const
{
    const int w = std::max(width(), minimumSizeHint().width());
    return QSize(w, heightForWidth(w));
}

void TGraphStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TGraphStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (int i = 0; i <= GraphStatusComment; ++i)
            Panels[i]->setFont(SmallFont(font()));
        updateGeometry();
        LayOut();
    }
}
