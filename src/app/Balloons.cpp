#include "app/Balloons.h"

QString BalloonTitle(int kind)
{
    switch (kind) {
    case blnInfo:
        return QStringLiteral("Hinweis!");
    case blnWarning:
        return QStringLiteral("Warnung!");
    default:
        return QStringLiteral("Fehler!");
    }
}

QString HelpPageName(int command, int topic)
{
    switch (command) {
    case HelpContext:
        return QStringLiteral("topic%1.html").arg(topic);
    case HelpContents:
        return QStringLiteral("index.html");
    case HelpKeywordSearch:
        return QStringLiteral("index.html#stichwoerter");
    default:
        return QString();
    }
}

const int* HelpTopicNumbers(int* count)
{
    static const int topics[] = {5,  12, 15, 17, 20, 25, 27, 30, 33, 34, 37, 40,
                                 41, 42, 43, 44, 46, 47, 50, 51, 54, 55, 56, 57,
                                 62, 63, 66, 71, 72, 73, 75, 79, 82, 84};
    *count = int(sizeof topics / sizeof topics[0]);
    return topics;
}
