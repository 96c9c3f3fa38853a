#include "app/ui/MessageDlgWidget.h"

#include "app/WindowPlacement.h"
#include "app/ui/DialogParent.h"
#include "app/ui/TypedAheadKeys.h"
#include "app/ui/WindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Room for the window frame and title bar that the window system adds around the box.
constexpr int FrameAllowance = 48;
// Rows of the details list visible at once; more scroll.
constexpr int DetailRowsShown = 10;
// The details list takes at most this part of the screen's height; its other rows scroll.
constexpr double DetailsScreenShare = 0.4;

// A row of the details as wide as the list, its text wrapped within it (a view lays its rows out
// without a width, which would give each row its text on one line).
class TWrappedRow : public QStyledItemDelegate {
public:
    explicit TWrappedRow(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}
    // A long path may break after each folder's name (and within a longer stretch).
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return WrappableText(QStyledItemDelegate::displayText(value, locale));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem wrapped(option);
        if (!wrapped.rect.isValid())
            wrapped.rect = QRect(0, 0, view_->viewport()->width(), 1);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QSize(wrapped.rect.width(), QStyledItemDelegate::sizeHint(wrapped, index).height());
    }

private:
    QAbstractItemView* view_;
};

// The details: one row a line, wrapped within the list's width (a long path breaks after a
// folder's name), so that each row shows whole, the file name at its end included; the rows that
// do not fit scroll up and down, never sideways.
class TDetailsList : public QListWidget {
public:
    TDetailsList(QWidget* parent, const QStringList& lines) : QListWidget(parent)
    {
        setObjectName(QStringLiteral("MessageDetails"));
        addItems(lines);
        setItemDelegate(new TWrappedRow(this));
        setWordWrap(true);
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setResizeMode(QListView::Adjust);
        // Rows that wrap stay apart.
        setAlternatingRowColors(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFocusPolicy(Qt::NoFocus);
    }

    // The list's height at a width: the first rows (up to DetailRowsShown) whole, no higher
    // than `most` but at least one row; where rows are left over they scroll, and the bar's
    // room comes off the rows' width.
    int HeightAt(int width, int most)
    {
        ensurePolished();
        const int frame = 2 * frameWidth();
        int viewport = width - frame;
        int total = 0, shown = 0;
        const auto measure = [&] {
            total = shown = 0;
            for (int row = 0; row < count(); ++row) {
                const int h = RowHeight(row, viewport);
                total += h;
                if (row < DetailRowsShown)
                    shown += h;
            }
        };
        measure();
        if (count() <= DetailRowsShown && total + frame <= most)
            return total + frame;
        viewport -= verticalScrollBar()->sizeHint().width();
        measure();
        const int first = count() > 0 ? RowHeight(0, viewport) : fontMetrics().height();
        return std::max(first, std::min(shown, most - frame)) + frame;
    }

private:
    int RowHeight(int row, int viewportWidth) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, std::max(1, viewportWidth), 1);
        return itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    }
};

// A message box that stays on the screen: a text taller than the screen scrolls, and the
// details stand in a list of their own below the text.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(QWidget* parent, const TMessageDlgRequest& request)
        : QMessageBox(parent), details_(request.Details), closingCancels_(request.ClosingCancels),
          closeKeys_(request.CloseKeys)
    {
    }

    // Closed without a button: Escape, the close box, a close key, or the message was withdrawn.
    bool ClosedWithoutButton() const { return closed_; }
    void CloseWithoutButton()
    {
        closed_ = true;
        if (isVisible())
            done(QDialog::Rejected);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (closingCancels_ && (event->matches(QKeySequence::Cancel) || closeKeys_.contains(event->key()))) {
            event->accept();
            CloseWithoutButton();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (closingCancels_) {
            event->accept();
            CloseWithoutButton();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    // The box takes its height from the text's lines as if none wrapped (the holder of text and
    // list hears late that the text wraps); each time it is sized, the whole text gets its room.
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (list_ && !fitting_) {
            fitting_ = true;
            FitWrappedText();
            fitting_ = false;
        }
        // A box that grew after it was shown (KeepOwnLines) stays centred.
        if (isVisible() && !fitting_)
            if (QScreen* shown = screen())
                Centre(shown->availableGeometry());
    }

    void showEvent(QShowEvent* event) override
    {
        QLabel* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label && !details_.isEmpty() && !list_)
            AddDetails(label);
        // The box sizes itself here (fixed, from its text).
        QMessageBox::showEvent(event);
        if (label) {
            KeepOwnLines(label);
            FitScreen(label);
        }
    }

private:
    QLayout* LayoutHolding(QWidget* widget) const
    {
        QWidget* parent = widget->parentWidget();
        return parent ? parent->layout() : nullptr;
    }

    void AddDetails(QLabel* label)
    {
        QLayout* holder = LayoutHolding(label);
        if (!holder)
            return;
        auto* box = new QWidget(this);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        list_ = new TDetailsList(box, details_);
        const int least = std::min(40 * fontMetrics().averageCharWidth(), 600);
        list_->setMinimumWidth(least);
        // A first height; the list takes its own once it has its width (FitDetails).
        list_->setFixedHeight(list_->HeightAt(least, MostDetailsHeight()));
        delete holder->replaceWidget(label, box);
        column->addWidget(label);
        column->addWidget(list_);
    }

    int MostDetailsHeight() const
    {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        return shown ? int(shown->availableGeometry().height() * DetailsScreenShare) : 300;
    }

    // The details list as high as its rows need at the width it has; the box grows or shrinks by
    // the difference. What it changed.
    int FitDetails()
    {
        const int wanted = list_->HeightAt(list_->width(), MostDetailsHeight());
        const int change = wanted - list_->height();
        if (change != 0)
            list_->setFixedHeight(wanted);
        return change;
    }

    // The messages break their own lines. Qt wraps a text wider than its box's usual width (at
    // most half the screen, 500 pixels) once more, so that at a large font every long line of
    // the message broke into a long and a short one: the text takes the width its widest line
    // needs, up to the widest box Qt lays out without breaking words apart (its hard limit,
    // which this box's own sizing after every layout request keeps to).
    void KeepOwnLines(QLabel* label)
    {
        QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!shown || label->text().isEmpty())
            return;
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString& line : label->text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The label's own frame and margins around its text, and a pixel against rounding.
        const int need = widest + label->width() - label->contentsRect().width() + 2 * label->margin() +
                         std::max(0, label->indent()) + 1;
        const int screenWidth = shown->availableGeometry().width();
        const int hardLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
        // Beside the text the box holds the icon's column on its left and its margin on its
        // right. Its own width is not yet the one it shows (a box of details measured 102 pixels
        // beside a text of 837 here, and the text then ran past the box's edge): the layout
        // tells where the text starts.
        layout()->activate();
        const int besideLabel = label->mapTo(this, QPoint(0, 0)).x() + layout()->contentsMargins().right();
        // The window frame and a margin stay on the screen too.
        const int least = std::min(need, std::min(hardLimit, screenWidth - 40) - besideLabel - 2);
        if (least > label->width())
            label->setMinimumWidth(least); // the box sizes itself anew from its layout
    }

    // Not beyond the screen: a text that has to scroll already does (FitScreen).
    void FitWrappedText()
    {
        QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        QWidget* holder = list_->parentWidget();
        if (!shown || !holder || !holder->layout())
            return;
        const int highest = shown->availableGeometry().height() - FrameAllowance;
        // The box sizes itself from the text's lines as if none wrapped, and the layout may share
        // the room added among its rows: the box grows until the holder of the text and the
        // details has its whole height at its width (a text given its wrapped lines in a holder
        // too short pushes the list's last rows out of sight), a few rounds at most.
        for (int round = 0; round < 10; ++round) {
            layout()->activate();
            const int details = FitDetails();
            // The holder was laid out before the list changed by `details`.
            const int text = std::max(0, holder->layout()->totalHeightForWidth(holder->width()) - holder->height() - details);
            const int change = details + text;
            if (change == 0 || (change > 0 && height() >= highest))
                break;
            setFixedSize(width(), std::min(height() + change, highest));
            Centre(shown->availableGeometry());
        }
    }

    void FitScreen(QLabel* label)
    {
        QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!shown)
            return;
        const QRect area = shown->availableGeometry();
        const int highest = area.height() - FrameAllowance;
        if (height() > highest) {
            // The text scrolls in a box of the height left over.
            QLayout* holder = LayoutHolding(label);
            if (!holder)
                return;
            const int excess = height() - highest;
            const QSize text = label->size();
            auto* scroll = new QScrollArea(label->parentWidget());
            scroll->setObjectName(QStringLiteral("MessageTextScroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidgetResizable(true);
            delete holder->replaceWidget(label, scroll);
            scroll->setWidget(label);
            const int bar = scroll->verticalScrollBar()->sizeHint().width();
            scroll->setFixedSize(text.width() + bar, std::max(3 * fontMetrics().height(), text.height() - excess));
            setFixedSize(width() + bar, highest);
        }
        Centre(area);
    }

    // Centred on the screen, whole.
    void Centre(const QRect& area)
    {
        const QSize frame = WindowFrame(this).size();
        const QPoint centred(area.left() + (area.width() - frame.width()) / 2,
                             area.top() + (area.height() - frame.height()) / 2);
        MoveWindowFrame(this, FitIntoWorkArea(QRect(centred, frame), area));
    }

    QStringList details_;
    TDetailsList* list_ = nullptr;
    bool fitting_ = false;
    const bool closingCancels_;
    const QList<int> closeKeys_;
    bool closed_ = false;
};

} // namespace

int ShowMessageDlgWidget(const TMessageDlgRequest& request)
{
    // A message that no longer holds is not shown at all.
    if (request.Withdrawn && request.Withdrawn())
        return MessageDlgClosedResult(request);
    // Kept after its answer until the keys typed meanwhile have gone on (TypedAheadKeys).
    auto* box = new TMessageBox(DialogParent(), request);
    MakeQuestion(*box);
    box->setWindowTitle(request.Caption);
    // Messages are plain text: a "<" in a file name or a value is no markup.
    box->setTextFormat(Qt::PlainText);
    // A long path wraps within the box instead of running over its edge.
    box->setText(WrappableText(request.Text));
    switch (request.Type) {
    case mtWarning: box->setIcon(QMessageBox::Warning); break;
    case mtError: box->setIcon(QMessageBox::Critical); break;
    case mtInformation: box->setIcon(QMessageBox::Information); break;
    case mtConfirmation: box->setIcon(QMessageBox::Question); break;
    }
    // The program's buttons and Qt's, in the order the default is looked for.
    const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> kinds[] = {
        {mbYes, QMessageBox::Yes},           {mbNo, QMessageBox::No},
        {mbOK, QMessageBox::Ok},             {mbNoToAll, QMessageBox::NoToAll},
        {mbYesToAll, QMessageBox::YesToAll}, {mbCancel, QMessageBox::Cancel}};
    QMessageBox::StandardButtons buttons;
    for (const auto& [mine, qt] : kinds)
        if (request.Buttons & mine)
            buttons |= qt;
    box->setStandardButtons(buttons);
    // The caller's default, else Yes where offered, else OK.
    const TMsgDlgButtons preferred =
        request.DefaultButton & request.Buttons ? request.DefaultButton & request.Buttons : mbYes | mbOK;
    for (const auto& [mine, qt] : kinds)
        if (preferred & request.Buttons & mine) {
            box->setDefaultButton(qt);
            break;
        }

    // A withdrawn message closes itself, and so does every message once nobody is there to
    // answer it.
    QTimer withdrawn;
    withdrawn.setInterval(50);
    QObject::connect(&withdrawn, &QTimer::timeout, box, [box, &request] {
        if (MessagesUnattended() || (request.Withdrawn && request.Withdrawn()))
            box->CloseWithoutButton();
    });
    withdrawn.start();

    const int answer = box->exec();
    withdrawn.stop();
    const bool closedWithoutButton = box->ClosedWithoutButton();
    DeleteBoxAfterTypedAheadKeys(box);
    if (closedWithoutButton)
        return MessageDlgClosedResult(request);
    switch (answer) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::YesToAll: return mrYesToAll;
    case QMessageBox::NoToAll: return mrNoToAll;
    default: return MessageDlgClosedResult(request);
    }
}

void InstallMessageDlgWidget() { SetMessageDlgPresenter(ShowMessageDlgWidget); }

bool InstallGermanTranslations(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
