// Where the help window goes while a modal dialog is open: beside the dialog where the screen
// leaves room, else over it between its buttons, never under it.

#include "app/HelpPages.h"
#include "app/HelpPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// A dialog as the screen shows it: its designed rectangle and buttons scaled by the window
// factor of the screen, placed with its top-left corner at `at` (or centred on the screen).
struct TDialog {
    QRect Frame;
    std::vector<QRect> Buttons;
};

QRect Scaled(const QRect& r, double f)
{
    return QRect(int(std::lround(r.x() * f)), int(std::lround(r.y() * f)), int(std::lround(r.width() * f)),
                 int(std::lround(r.height() * f)));
}

TDialog Placed(QSize design, const std::vector<QRect>& buttons, double f, std::optional<QPoint> at, const QRect& screen)
{
    const QSize size = Scaled(QRect(QPoint(), design), f).size();
    const QPoint topLeft = at ? *at : screen.center() - QPoint(size.width() / 2, size.height() / 2);
    TDialog d{QRect(topLeft, size), {}};
    for (const QRect& b : buttons)
        d.Buttons.push_back(Scaled(b, f).translated(topLeft));
    return d;
}

// "Voreinstellungen": "Konfigurieren ..." in the projector group, "S&tandard-Werte" at the
// bottom left, OK, Cancel and Help at the bottom right.
TDialog Settings(double f, const QRect& screen)
{
    return Placed({848, 640},
                  {{148, 88, 110, 25}, {8, 604, 120, 27}, {584, 604, 80, 27}, {672, 604, 80, 27}, {760, 604, 80, 27}},
                  f, std::nullopt, screen);
}

// The wizard at the top right corner, its five buttons along its bottom.
TDialog Wizard(double f, const QRect& screen)
{
    const QSize size = Scaled(QRect(0, 0, 605, 390), f).size();
    return Placed({605, 390},
                  {{120, 352, 90, 25}, {215, 352, 90, 25}, {310, 352, 90, 25}, {410, 352, 90, 25}, {505, 352, 90, 25}},
                  f, QPoint(screen.right() + 1 - size.width(), 0), screen);
}

} // namespace

TEST(HelpPlaceForDialog, NoButtonOfTheDialogLiesUnderTheHelp)
{
    const QRect small(0, 0, 1366, 768), large(0, 0, 1920, 1080);
    // The factor of a window other than the main window, by screen (1.333 - 0.333 x scale).
    const double fSmall = 1.120, fLarge = 1.033;
    // As high as the main window's client area: the work area less the menu bar.
    const QRect usualSmall = HelpWindowGeometry(small, 768 - 25);
    const QRect usualLarge = HelpWindowGeometry(large, 1040 - 25);
    const QRect largeWithTaskBar(0, 0, 1920, 1040);
    // A narrow dialog on the left half, its buttons clear of the right half.
    const TDialog leftHalf{QRect(100, 200, 500, 300), {QRect(400, 460, 80, 27), QRect(490, 460, 80, 27)}};
    // A dialog as wide as the screen leaves room on neither side.
    const TDialog wide{QRect(100, 100, 1720, 800), {QRect(1500, 860, 80, 27), QRect(1600, 860, 80, 27)}};
    // Buttons down the right half at every third of the screen leave no band high enough.
    const TDialog buttonsDown{QRect(200, 0, 966, 768),
                              {QRect(900, 250, 80, 27), QRect(900, 500, 80, 27), QRect(900, 740, 80, 27)}};

    struct Case {
        const char* name;
        QRect usual, workArea;
        TDialog dialog;
        THelpPlace expected;
    };
    const TDialog settingsSmall = Settings(fSmall, small), settingsLarge = Settings(fLarge, large);
    const TDialog wizardSmall = Wizard(fSmall, small), wizardLarge = Wizard(fLarge, large);
    const Case cases[] = {
        // 950 x 717 in the middle of 1366 x 768: 208 pixels each side, too narrow; over the
        // dialog's right half from the screen's top down to its buttons.
        {"settings 1366x768", usualSmall, small, settingsSmall, {QRect(683, 0, 683, 701)}},
        // 876 x 661 in the middle of 1920 x 1080: the 523 pixels right of it, moved up from
        // its usual top to clear the task bar.
        {"settings 1920x1080", usualLarge, largeWithTaskBar, settingsLarge, {QRect(1397, 25, 523, 1015)}},
        // The wizard at the top right: the help as wide as usual on its left.
        {"wizard 1366x768", usualSmall, small, wizardSmall, {QRect(5, 12, 683, 743)}},
        {"wizard 1920x1080", usualLarge, largeWithTaskBar, wizardLarge, {QRect(335, 25, 960, 1015)}},
        {"buttons off the right half", usualLarge, largeWithTaskBar, leftHalf, {usualLarge}},
        // Over the dialog above its buttons, as near its usual top as that allows.
        {"no room beside", usualLarge, largeWithTaskBar, wide, {QRect(960, 0, 960, 860)}},
        {"no room beside nor between the buttons", usualSmall, small, buttonsDown, {usualSmall}},
        // A help as high as the whole screen comes down to the area above the task bar.
        {"kept inside the work area", HelpWindowGeometry(large, 1080), largeWithTaskBar, settingsLarge,
         {QRect(1397, 0, 523, 1040)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THelpPlace place = HelpPlaceForDialog(c.usual, c.workArea, c.dialog.Frame, c.dialog.Buttons);
        EXPECT_EQ(place, c.expected) << place.Frame.x() << "," << place.Frame.y() << " " << place.Frame.width()
                                     << "x" << place.Frame.height();
        if (place.Frame == c.usual)
            continue;
        // Moved: clear of every button, whole in the work area.
        for (const QRect& b : c.dialog.Buttons)
            EXPECT_FALSE(place.Frame.intersects(b));
        EXPECT_TRUE(c.workArea.contains(place.Frame));
        if (place.Frame.intersects(c.dialog.Frame)) {
            EXPECT_GE(place.Frame.height(), HelpMinimumHeightOver);
        } else {
            EXPECT_GE(place.Frame.width(), HelpMinimumWidthBeside);
        }
    }
}

// A help window too narrow for its contents and its page's widest words grows to the left within
// the area, its right edge kept; one wide enough, or already as wide as the area, stays.
TEST(HelpWidenedTo, GrowsLeftWithinTheArea)
{
    const QRect laptop(0, 0, 1366, 768);
    const QRect usual = HelpWindowGeometry(laptop, 743);  // 683, 12, 683 x 743
    struct Case {
        const char* Name;
        QRect Frame;
        int Least;
        QRect Area;
        QRect Widened;
    };
    const Case cases[] = {
        {"wide enough", usual, 683, laptop, usual},
        {"grows to the left", usual, 760, laptop, {606, 12, 760, 743}},
        {"no wider than the area", usual, 1500, laptop, {0, 12, 1366, 743}},
        {"its right edge beyond the area", {800, 0, 683, 700}, 700, laptop, {666, 0, 700, 700}},
        {"an area not at the origin", {2320, 50, 400, 600}, 500, {1920, 0, 800, 600}, {2220, 50, 500, 600}},
        {"as wide as the area already", {0, 0, 1366, 700}, 1400, laptop, {0, 0, 1366, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpWidenedTo(c.Frame, c.Least, c.Area), c.Widened) << c.Name;
}
