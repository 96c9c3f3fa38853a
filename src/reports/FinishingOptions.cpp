#include "reports/FinishingOptions.h"

QPoint TimelineCheckDissolvePosition(int errorCount, int warningCount, const QRect& monitor,
                                     const QSize& frame, int timelineBottom)
{
    const int left = monitor.left() + (monitor.width() - frame.width()) / 2;
    if (errorCount != 0 || warningCount != 0)
        return QPoint(left, timelineBottom - frame.height());
    return QPoint(left, monitor.top() + (monitor.height() - frame.height()) / 2);
}

QString TimelineCheckDissolveNote()
{
    return QString::fromUtf8(
        "Helligkeit: alle Programm-Schritte. Standzeit: nur Schritte ohne Pause und ohne "
        "Sonderfunktion. Überblendzeit bei normaler Überblendung: auch Schritte mit Cut oder "
        "Pause. Beim Dia-Format-Wechsel kann die Lichtfunktion zwischen normaler Überblendung "
        "und Aus-/Einblenden wechseln.");
}
