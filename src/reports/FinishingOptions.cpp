/*
 * Computes the screen position of the dissolve check's options window and supplies its note,
 * without needing any widget.
 */
#include "reports/FinishingOptions.h"

#include "app/WindowPlacement.h"

QPoint TimelineCheckDissolvePosition(int errorCount, int warningCount, const QRect& monitor,
                                     const QRect& workArea, const QSize& frame, int timelineBottom)
{
    // A 600 pixel wide frame on a 1920 pixel wide monitor starting at 0 gets left = 660.
    const int left = monitor.left() + (monitor.width() - frame.width()) / 2;
    const QPoint place = errorCount != 0 || warningCount != 0
                             ? QPoint(left, timelineBottom - frame.height())
                             : QPoint(left, monitor.top() + (monitor.height() - frame.height()) / 2);
    // Applied last because a frame taller than timelineBottom would otherwise start above the
    // screen.
    return FitIntoWorkArea(QRect(place, frame), workArea);
}

QString TimelineCheckDissolveNote()
{
    return QString::fromUtf8(
        "Helligkeit: alle Programm-Schritte. Standzeit: nur Schritte ohne Pause und ohne "
        "Sonderfunktion. Überblendzeit bei normaler Überblendung: auch Schritte mit Cut oder "
        "Pause. Beim Dia-Format-Wechsel kann die Lichtfunktion zwischen normaler Überblendung "
        "und Aus-/Einblenden wechseln.");
}
