#pragma once
// Balloon tips: kinds, anchoring and titles, and the help topics opened from every window.

#include <QString>

enum TBalloonType { blnInfo = 0, blnError = 1, blnWarning = 2 };
enum TBalloonHorz { blnLeft = 0, blnMiddle = 1, blnRight = 2 };
enum TBalloonVert { blnTop = 0, blnCenter = 1, blnBottom = 2 };
enum TBalloonPosition {
    blnArrowTopLeft = 0, blnArrowTopRight = 1, blnArrowBottomLeft = 2, blnArrowBottomRight = 3
};

// "Hinweis!" for info, "Warnung!" for warning, "Fehler!" for anything else.
QString BalloonTitle(int kind);

// Help commands.
constexpr int HelpContext = 1;
constexpr int HelpContents = 3;
constexpr int HelpKeywordSearch = 257;

// The help page a command opens: "topic<N>.html" for a topic, "index.html" for the contents,
// "index.html#stichwoerter" for the keyword search; empty for any other command.
QString HelpPageName(int command, int topic);
// The topic numbers the windows open.
const int* HelpTopicNumbers(int* count);
