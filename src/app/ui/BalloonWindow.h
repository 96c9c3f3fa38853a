#pragma once
// TBalloonWindow: a borderless balloon with an arrow, a title, an icon by kind, the text and,
// when the mouse may close it, a close button. It stays on top without taking the focus and
// closes itself after its duration. Closing a visible balloon reports to OnClosed synchronously
// (the handler has run when the close returns); a released balloon then deletes itself. A
// balloon moves with the window it points into, its arrow staying on its point.

#include "app/Balloons.h"

#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QToolButton;

class TBalloonWindow : public QWidget {
    Q_OBJECT
public:
    explicit TBalloonWindow(QWidget* owner = nullptr);

    // Settings taken by the next ShowBalloon.
    void SetKind(int kind);
    void SetMouseCanClose(bool mouseCanClose) { mouseCanClose_ = mouseCanClose; }
    void SetTitle(const QString& title) { title_ = title; }
    void SetDuration(int seconds) { duration_ = seconds; }
    void SetText(const QString& text) { text_ = text.trimmed(); }
    void AnchorAtControl(QWidget* control, TBalloonHorz horizontal, TBalloonVert vertical);
    void AnchorAtPixel(int x, int y, TBalloonPosition position);
    // The window a pixel anchor lies in. A shown balloon closes when the window it points into
    // hides (a control anchor's window, or this one), so that it never outlives it, and moves
    // along when that window moves.
    void PointInto(QWidget* window) { pointsInto_ = window; }
    // The control a pixel anchor points at (a tool button's corner): the balloon keeps clear of
    // it as of an anchoring control.
    void PointsAt(QWidget* control) { pointsAt_ = control; }

    // Shows the balloon with its arrow on the anchor.
    void ShowBalloon();
    // Closes a visible balloon (nothing when it is hidden).
    void CloseBalloon();

    // Called when a visible balloon closes (by CloseBalloon, its timer or its close button).
    std::function<void(TBalloonWindow*)> OnClosed;
    // Delete the balloon after it closed (the main window's balloons); an edit keeps its own.
    bool ReleaseOnClose = false;

    int Kind() const { return kind_; }
    bool MouseCanClose() const { return mouseCanClose_; }
    QString Title() const { return title_; }
    QString Text() const { return text_; }
    int Duration() const { return duration_; }
    // The screen point the arrow points at, the corner that carries the arrow and the tip's x
    // within the balloon (the balloon slides into the work area, the tip stays on the point).
    QPoint Anchor() const { return anchor_; }
    TBalloonPosition ArrowCorner() const { return corner_; }
    int ArrowX() const { return arrowX_; }
    QToolButton* CloseButton() const { return closeButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath Outline() const;
    void ChooseCorner(); // for a control anchor: above the point when there is room, else below
    // Puts the balloon at its anchor (again, after its window moved).
    void Place();
    void Watch(QWidget* window);
    // The balloon belongs to the window it points into, for the window manager too, which stacks
    // a window with the one it belongs to (icewm keeps a window just above its owner: a balloon
    // of the main window would lie beneath the stay-on-top dialog it speaks to).
    void BelongToWatched();

    int kind_ = blnInfo;
    bool mouseCanClose_ = true;
    QString title_, text_;
    int duration_ = 0;
    // What the balloon should not lie over: every other visible window of the program but the
    // main window (the user works in them; their controls come next) and the other controls and
    // texts of the window of the control it points at.
    TBalloonSurroundings Surroundings(const QWidget* target) const;

    QPointer<QWidget> control_;
    QPointer<QWidget> pointsInto_; // the window of a pixel anchor
    QPointer<QWidget> watched_;    // the window whose hiding closes the balloon
    QPointer<QWidget> pointsAt_;
    TBalloonHorz horizontal_ = blnMiddle;
    TBalloonVert vertical_ = blnCenter;
    bool atControl_ = false;
    QPoint anchor_;
    TBalloonPosition askedCorner_ = blnArrowTopLeft; // a pixel anchor's corner as asked
    QPoint watchedAt_;                                // the watched window's place when placed
    TBalloonPosition corner_ = blnArrowTopLeft;
    int arrowX_ = 18;  // the arrow tip's x within the balloon
    QLabel* icon_;
    QLabel* titleLabel_;
    QLabel* textLabel_;
    QToolButton* closeButton_;
    QTimer timer_;
};
