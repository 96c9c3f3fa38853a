/*
 * Divides pixel sizes among the editor boxes, the status bar and the splash, and builds a folder
 * name from a document name. Each result depends on the arguments alone, so no call has to come
 * before another.
 */
#include "app/ShellLayout.h"

TEditorLayoutOut ComputeEditorLayout(const TEditorLayoutIn& in)
{
    const int g = in.Gap;
    TEditorLayoutOut out;
    out.MagazineBoxWidth = (in.ClientWidth - 4 * g) / 2;
    out.MagazineGridWidth = out.MagazineBoxWidth - 2 * in.GridLeft;
    // One gap lies outside each box and two between them. The slide box takes what remains, odd
    // pixel included: client width 1001 and gap 8 give widths 484 and 485, with the slide box at
    // 508.
    out.SlideBoxLeft = g + out.MagazineBoxWidth + 2 * g;
    out.SlideBoxWidth = in.ClientWidth - out.SlideBoxLeft - g;
    out.SlideGridWidth = out.SlideBoxWidth - 2 * in.GridLeft;
    out.TimelineBoxWidth = in.ClientWidth - g - g;
    out.TimelineGridWidth = out.TimelineBoxWidth - 2 * in.GridLeft;
    out.TimelineBoxHeight = in.StatusBarTop - in.TimelineBoxTop - g;
    out.TimelineGridHeight = out.TimelineBoxHeight - in.TimelineGridTop - 2 * g;
    return out;
}

std::array<int, 5> StatusPanelWidths(int barWidth)
{
    // Truncation can leave a few pixels over at the right: 999 gives 349, 349, 99, 99, 99, which
    // is 995.
    const int wide = int(barWidth * 0.35);
    const int narrow = int(barWidth * 0.1);
    return {wide, wide, narrow, narrow, narrow};
}

QString StatusPanelHint(const std::array<int, 5>& widths, int x)
{
    static const char* const names[5] = {"Kurzhinweise", "Datei-Name", "Datum", "Uhrzeit",
                                         "Freier Speicher (RAM)"};
    int left = 0;
    for (int i = 0; i < 5; ++i) {
        const int right = left + widths[i];
        // With a first width of 350, x = 350 lies on an edge and gets the fallback; 351 gets the
        // second name.
        if (x > left && x < right)
            return QString::fromUtf8(names[i]);
        left = right;
    }
    return QStringLiteral("Kurzhinweise");
}

std::array<int, 2> SplashPanelWidths(int barWidth)
{
    // Multiplying first matters: 130 / 900 alone is 0 in integers.
    return {barWidth * 130 / 900, barWidth * 300 / 900};
}

QString EmergencyCopyFolder(const QString& documentFileName)
{
    if (documentFileName.isEmpty())
        return QString();
    return documentFileName + QStringLiteral(".Notkopie/");
}
