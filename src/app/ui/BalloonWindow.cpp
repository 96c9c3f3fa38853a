/*
 * Shows a small tip window whose arrow points at a control or at a screen pixel, and keeps it
 * there while the window it belongs to moves. An anchor has to be set first; ShowBalloon then
 * fills the labels, watches the anchor's window, places the balloon and starts the closing timer.
 * Place does the central work: it settles the corner, gathers what should stay uncovered, asks
 * PlaceBalloon for the spot and cuts the window to Outline. The event filter calls Place again on
 * a move or resize, and CloseBalloon when the watched window hides.
 */
#include "app/ui/BalloonWindow.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowLayer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {
constexpr int ArrowHeight = BalloonArrowHeight;
constexpr int ArrowInset = 18; // arrow tip from the balloon's side
constexpr int Radius = 8;
} // namespace

TBalloonWindow::TBalloonWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonTip"));
    // Together with WindowDoesNotAcceptFocus this leaves the keyboard with the window the user is
    // typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    icon_ = new QLabel(this);
    titleLabel_ = new QLabel(this);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    textLabel_ = new QLabel(this);
    textLabel_->setTextFormat(Qt::PlainText);
    closeButton_ = new QToolButton(this);
    closeButton_->setText(QStringLiteral("×"));
    closeButton_->setAutoRaise(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (mouseCanClose_)
            CloseBalloon();
    });

    auto* grid = new QGridLayout(this);
    // The window takes exactly the layout's size hint, so a longer text or other margins resize
    // the balloon.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(icon_, 0, 0);
    grid->addWidget(titleLabel_, 0, 1);
    grid->addWidget(closeButton_, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(textLabel_, 1, 1, 1, 2);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TBalloonWindow::CloseBalloon);
}

void TBalloonWindow::SetKind(int kind) { kind_ = kind; }

// Only stores the choice: Place works out the pixel anew on each call, so a control that has moved
// is found where it now is.
void TBalloonWindow::AnchorAtControl(QWidget* control, TBalloonHorz horizontal,
                                     TBalloonVert vertical)
{
    atControl_ = true;
    control_ = control;
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void TBalloonWindow::AnchorAtPixel(int x, int y, TBalloonPosition position)
{
    atControl_ = false;
    control_ = nullptr;
    // A target left from an earlier anchor must not be watched or kept uncovered for this one.
    pointsInto_ = nullptr;
    pointsAt_ = nullptr;
    anchor_ = QPoint(x, y);
    // Place may flip corner_; askedCorner_ keeps the request, so that the next placing starts from
    // it again.
    askedCorner_ = corner_ = position;
}

// Needs a living control_, which Place checks before the call. Right and bottom mean the control's
// last pixel: a width of 100 gives x 0, 50 or 99.
void TBalloonWindow::ChooseCorner()
{
    const QWidget* c = control_.data();
    const int x = horizontal_ == blnLeft ? 0 : horizontal_ == blnMiddle ? c->width() / 2 : c->width() - 1;
    const int y = vertical_ == blnTop ? 0 : vertical_ == blnCenter ? c->height() / 2 : c->height() - 1;
    anchor_ = c->mapToGlobal(QPoint(x, y));
    QScreen* screen = c->screen() ? c->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1200);
    const bool above = anchor_.y() - sizeHint().height() >= area.top();
    // The arrow sits ArrowInset from the side, and the rest of the width runs right from the
    // anchor: at x 1800 a width of 200 reaches 1982, beyond a right edge of 1919, so the balloon
    // opens leftward.
    const bool leftward = anchor_.x() + sizeHint().width() - ArrowInset > area.right();
    corner_ = above ? (leftward ? blnArrowBottomRight : blnArrowBottomLeft)
                    : (leftward ? blnArrowTopRight : blnArrowTopLeft);
}

void TBalloonWindow::ShowBalloon()
{
    const QStyle::StandardPixmap pixmap = kind_ == blnInfo      ? QStyle::SP_MessageBoxInformation
                                          : kind_ == blnWarning ? QStyle::SP_MessageBoxWarning
                                                                : QStyle::SP_MessageBoxCritical;
    icon_->setPixmap(style()->standardIcon(pixmap).pixmap(24, 24));
    titleLabel_->setText(title_);
    textLabel_->setText(text_);
    closeButton_->setVisible(mouseCanClose_);
    if (atControl_ && !control_)
        return; // the control is gone
    Watch(atControl_ ? control_->window() : pointsInto_.data());
    BelongToWatched();
    // Before show, so that a hidden balloon appears in its final spot and its new pixel anchor is
    // not shifted by an old window position.
    Place();
    show();
    raise();
    // Seconds become milliseconds, 5 giving 5000. Zero or less also stops a timer left from an
    // earlier showing, and the balloon then stays until something else closes it.
    if (duration_ > 0)
        timer_.start(duration_ * 1000);
    else
        timer_.stop();
}

void TBalloonWindow::Place()
{
    if (atControl_) {
        if (!control_)
            return;
        ChooseCorner();
    } else {
        // A pixel anchor goes with its window.
        if (watched_ && isVisible())
            anchor_ += watched_->pos() - watchedAt_;
        corner_ = askedCorner_;
    }
    // The next call adds only the distance moved since this one: a window going from x 100 to 130
    // shifts a pixel anchor by 30, a mere resize by nothing.
    if (watched_)
        watchedAt_ = watched_->pos();
    auto arrowOnTop = [](TBalloonPosition corner) {
        return corner == blnArrowTopLeft || corner == blnArrowTopRight;
    };
    auto layOut = [this](bool top) {
        // The margins add up to 14 plus ArrowHeight with the arrow on either side, so the size
        // given to PlaceBalloon still holds after a flip.
        layout()->setContentsMargins(10, 6 + (top ? ArrowHeight : 0), 6, 8 + (top ? 0 : ArrowHeight));
        layout()->activate();
        adjustSize();
    };
    layOut(arrowOnTop(corner_));
    // The balloon stays within the work area, its arrow on the anchor.
    QRect area = Carvelin ? Carvelin->GetWorkArea() : QRect();
    // Without a work area, a huge square around the anchor stands in, so that its limits do not
    // push the balloon away.
    if (area.isEmpty())
        area = QRect(anchor_ - QPoint(100000, 100000), QSize(200000, 200000));
    // Never over the control it points at, and where it can be, over no other control of its
    // window and no other window the user works in.
    const QWidget* target = atControl_ ? control_.data() : pointsAt_.data();
    const QRect control = target ? QRect(target->mapToGlobal(QPoint(0, 0)), target->size()) : QRect();
    const TBalloonPlacement place =
        PlaceBalloon(anchor_, size(), corner_, area, ArrowInset, control, Surroundings(target));
    if (arrowOnTop(place.Corner) != arrowOnTop(corner_))
        layOut(arrowOnTop(place.Corner));
    // Outline reads corner_ and arrowX_, so both are set before the mask is cut. A resize during
    // layOut has cut it with the old values.
    corner_ = place.Corner;
    arrowX_ = place.ArrowX;
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    update();
    move(place.TopLeft); // best effort: some window systems place windows themselves
}

namespace {

// Where a label shows its text or picture.
QRect LabelContents(const QLabel* label)
{
    // A label is often larger than what it shows: a picture 24 wide, centred in a label 100 wide,
    // counts only from x 38 to 61.
    const QRect r = label->contentsRect();
    if (!label->pixmap().isNull())
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                   label->pixmap().deviceIndependentSize().toSize(), r);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    return label->fontMetrics().boundingRect(r, flags, label->text()).intersected(r);
}

// The controls and texts of a window as the user sees them: a label's text or picture, a check
// box's box and text, every other control whole; what lies inside a control is part of it.
void CollectSurroundings(const QWidget* parent, const QWidget* except, TBalloonSurroundings& around)
{
    // A hidden widget is skipped with everything inside it, and so is the target, which is passed
    // to PlaceBalloon separately.
    for (const QObject* object : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(object);
        if (!w || w->isWindow() || !w->isVisible() || w == except)
            continue;
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->text().isEmpty() || !label->pixmap().isNull())
                around.Texts.push_back(LabelContents(label).translated(at));
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            // A check box stretched to 300 pixels whose box and text need 120 blocks only those
            // 120. This case must come before the general button test, which check boxes and radio
            // buttons would match too.
            around.Controls.emplace_back(at, QSize(std::min(w->sizeHint().width(), w->width()), w->height()));
        } else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                   qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                   qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
                   qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w)) {
            around.Controls.emplace_back(at, w->size());
        } else {
            // Other widgets count as mere containers: only what is found inside them is collected.
            CollectSurroundings(w, except, around);
        }
    }
}

} // namespace

// Other visible windows count with their whole frame, while the target's own window is broken down
// into its controls and texts. Without a target only the window frames are collected.
TBalloonSurroundings TBalloonWindow::Surroundings(const QWidget* target) const
{
    TBalloonSurroundings around;
    const QWidget* ownWindow = target ? target->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || w == this || w == ownWindow || w == Carvelin || qobject_cast<TBalloonWindow*>(w) ||
            type == Qt::Popup || type == Qt::ToolTip)
            continue;
        around.Windows.push_back(WindowFrame(w));
    }
    if (ownWindow)
        CollectSurroundings(ownWindow, target, around);
    return around;
}

// A second call while hidden does nothing, so OnClosed runs once per showing, after the balloon
// has left the screen.
void TBalloonWindow::CloseBalloon()
{
    if (!isVisible())
        return;
    timer_.stop();
    hide();
    if (OnClosed)
        OnClosed(this);
    // Deferred, because the call may come from the close button's signal, the timer or the event
    // filter, which still run in this object.
    if (ReleaseOnClose)
        deleteLater();
}

// Makes the watched window the balloon's transient parent, or the parent's window where none is
// watched, since the anchor may lie in another window than the constructor's owner.
void TBalloonWindow::BelongToWatched()
{
    QWidget* owner = watched_ && watched_ != this ? watched_.data() : parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    // Asking for the ids creates the native windows; before that windowHandle() can be null.
    winId();
    owner->winId();
    QWindow* handle = windowHandle();
    if (!handle || handle->transientParent() == owner->windowHandle())
        return;
    handle->setTransientParent(owner->windowHandle());
    // Qt tells the window manager when it shows the window: a balloon on the screen is told here.
    if (isVisible())
        TellTransientParent(handle);
}

// Keeps the filter on one window at a time; null ends the watching.
void TBalloonWindow::Watch(QWidget* window)
{
    if (window == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = window;
    if (window)
        window->installEventFilter(this);
}

bool TBalloonWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Hide)
        CloseBalloon();
    // The window moved (or changed its size): the balloon goes along, its arrow on its point.
    else if (watched == watched_ && isVisible() &&
             (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Place();
    // The event is not consumed, so the watched window still handles its own move, resize or hide.
    return QWidget::eventFilter(watched, event);
}

// Built in the balloon's own coordinates for both the mask and the painting, so the drawn border
// follows the cut edge. The pixel left free at the right and bottom holds the pen line.
QPainterPath TBalloonWindow::Outline() const
{
    const bool top = corner_ == blnArrowTopLeft || corner_ == blnArrowTopRight;
    const bool right = corner_ == blnArrowTopRight || corner_ == blnArrowBottomRight;
    const QRectF body = QRectF(rect()).adjusted(0, top ? ArrowHeight : 0, -1, top ? -1 : -ArrowHeight - 1);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    const qreal tipX = arrowX_;
    // The arrow's base lies one pixel inside the body, so that united merges the two into one
    // shape without a line between them. The base leans toward the balloon's middle: a left tip at
    // 18 has it from 20 to 32.
    const qreal baseY = top ? body.top() + 1 : body.bottom() - 1;
    const qreal tipY = top ? 0 : height() - 1;
    QPainterPath arrow;
    arrow.moveTo(tipX, tipY);
    arrow.lineTo(right ? tipX - 14 : tipX + 2, baseY);
    arrow.lineTo(right ? tipX - 2 : tipX + 14, baseY);
    arrow.closeSubpath();
    return path.united(arrow);
}

void TBalloonWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask does not grow with the window: kept from a smaller size, it would cut off the new
    // part.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
}

void TBalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPath(Outline());
}
