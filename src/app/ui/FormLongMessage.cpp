/*
 * Shows long texts in a window that stays on top without blocking the program, and turns clicks on
 * certain lines into actions. SetMessageText fills the text box; at a showing, FormShow applies
 * the font, picks the look by MessageKind, grows the box to its text and sets the window just
 * above the main window's timeline. Mouse events of the text box come in through eventFilter, and
 * a left click ends in LineClicked, which jumps to a magazine or program step or opens a folder.
 * The window title decides which of these applies, so the caption has to match the text.
 */
#include "app/ui/FormLongMessage.h"

#include "app/LongMessageText.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QBitmap>
#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QFontMetricsF>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

// Points to the first window constructed until that one is destroyed. Further windows leave it
// alone while it is set.
TFormLongMessage* FormLongMessage = nullptr;

namespace {

// The first line's indent of every paragraph.
constexpr int TextIndent = 10;

struct TKindLook {
    const char* icon;
    QColor background;
};

// Icon file below the bitmaps folder and background of the text, by kind.
bool KindLook(uint8_t kind, TKindLook* look)
{
    // An unknown kind returns false and leaves *look unset, so it may be read only after true.
    // FormShow then clears the icon.
    switch (kind) {
    case 0:
        *look = {"LongMsg/001_Warning.bmp", QColor(0, 255, 255)};
        return true;
    case 1:
        *look = {"LongMsg/002_Error.bmp", QColor(255, 255, 0)};
        return true;
    case 2:
        *look = {"LongMsg/000_Info.bmp", QColor(192, 192, 192)};
        return true;
    default:
        return false;
    }
}

QRect FirstMonitor()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1200);
}

// The desktop free of panels, where the window stands whole.
QRect WorkArea()
{
    if (Carvelin) {
        const QRect area = Carvelin->GetWorkArea();
        if (area.isValid())
            return area;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : FirstMonitor();
}

// A bitmap with its key colour transparent, scaled to the screen (Lanczos3, support 3).
QPixmap LoadKindBitmap(const QString& file)
{
    // Gives a null pixmap when the file cannot be read, there is no main window or the resampling
    // fails; FormShow then does not resize the label to it.
    QImage source(file);
    if (source.isNull() || !Carvelin)
        return QPixmap();
    const double scale = Carvelin->BitmapScale;
    // Rounds to the nearest pixel: a side of 50 at a scale of 1.25 gives 62.5, and adding 0.5
    // makes it 63. The lower bound of 1 keeps a tiny scale from asking for an empty image.
    QImage scaled(std::max(1, int(source.width() * scale + 0.5)),
                  std::max(1, int(source.height() * scale + 0.5)), QImage::Format_RGB888);
    if (!Carvelin->ImageTools.Resample(source, scaled,
                                       TImageTools::TFilterParams(TImageTools::fLanczos3, 3.0), true))
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(scaled);
    // The mask is made from the scaled image because it has to have the pixmap's size. Only exact
    // matches of the key colour become transparent.
    pixmap.setMask(QBitmap::fromImage(
        scaled.createMaskFromColor(Carvelin->ImageTools.KeyColour(), Qt::MaskInColor)));
    return pixmap;
}

} // namespace

TFormLongMessage::TFormLongMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    if (!FormLongMessage)
        FormLongMessage = this;
    setObjectName(QStringLiteral("FormLongMessage"));
    setWindowTitle(QStringLiteral("Meldung"));
    setModal(false);
    setMouseTracking(true);
    resize(969, 254);

    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit->setAcceptRichText(false);
    RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit->setGeometry(20, 16, 930, 178);
    // A text edit gets its mouse events on the viewport, so the filter and the tracking belong
    // there and not on RichEdit.
    RichEdit->viewport()->installEventFilter(this);
    RichEdit->viewport()->setMouseTracking(true);

    CheckBoxWordWrap = new QCheckBox(QStringLiteral("&Zeilenumbruch"), this);
    CheckBoxWordWrap->setObjectName(QStringLiteral("CheckBoxWordWrap"));
    CheckBoxWordWrap->setToolTip(QStringLiteral("Zu lange Zeilen am rechten Seitenrand umbrechen"));
    CheckBoxWordWrap->setGeometry(20, 212, 200, 17);
    connect(CheckBoxWordWrap, &QCheckBox::toggled, this, &TFormLongMessage::CheckBoxWordWrapClick);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(465, 200, 48, 48);

    ButtonPrint = new QPushButton(QStringLiteral("&Drucken"), this);
    ButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    ButtonPrint->setToolTip(QString::fromUtf8(
        "Inhalt des Edit-Feldes auf einen Drucker oder in eine Datei ausgeben"));
    ButtonPrint->setGeometry(770, 212, 82, 25);
    // A focused push button in a dialog would otherwise become the default; this way Enter stays
    // with ButtonClose.
    ButtonPrint->setAutoDefault(false);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormLongMessage::ButtonPrintClick);

    ButtonClose = new QPushButton(QString::fromUtf8("&Schließen"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(868, 212, 82, 25);
    ButtonClose->setDefault(true); // Escape closes a QDialog as well
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::close);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

TFormLongMessage::~TFormLongMessage()
{
    if (FormLongMessage == this)
        FormLongMessage = nullptr;
}

void TFormLongMessage::SetMessageText(const QString& text, bool columns)
{
    RichEdit->clear();
    columns_ = columns;
    QTextCursor cursor(RichEdit->document());
    QTextBlockFormat format;
    format.setTextIndent(TextIndent);
    cursor.setBlockFormat(format);
    const QStringList lines = MessageTextLines(text);
    // The cleared document already holds one empty block, which stands for lines[0], so the loop
    // starts at 1. Block n thus shows lines[n], the numbering that LineClicked works with.
    for (int i = 1; i < lines.size(); ++i) {
        cursor.insertBlock(format);
        cursor.insertText(columns ? OneTabBetweenColumns(lines[i]) : lines[i]);
    }
    cursor.setPosition(0);
    RichEdit->setTextCursor(cursor);
    LineUpColumns();
}

// The tab of every line stands right of the widest first column in the text's font: the second
// column lines up whatever the font size (tab stops every 80 pixels did not).
void TFormLongMessage::LineUpColumns()
{
    if (!columns_)
        return;
    // The widths hold for the present default font only, so FormShow calls this again after
    // ApplyFontSize.
    const QFontMetricsF metrics(RichEdit->document()->defaultFont());
    qreal widest = 0;
    for (QTextBlock b = RichEdit->document()->begin(); b.isValid(); b = b.next())
        if (const qsizetype tab = b.text().indexOf(u'\t'); tab >= 0)
            widest = std::max(widest, metrics.horizontalAdvance(b.text().left(tab)));
    QTextBlockFormat format;
    // The stop leaves room for the indent, the widest first column and a gap of two M: widths of
    // 120 and 24 put it at 10 + 120 + 24 = 154.
    format.setTabPositions({QTextOption::Tab(TextIndent + widest + metrics.horizontalAdvance(QStringLiteral("MM")),
                                             QTextOption::LeftTab)});
    QTextCursor cursor(RichEdit->document());
    cursor.select(QTextCursor::Document);
    // Merging changes the tab stops alone; setting the format would drop the text indent.
    cursor.mergeBlockFormat(format);
}

void TFormLongMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The font goes first, since the column stops, the captions' room and the text height depend on
// it. Wrapping is reset before GrowToText measures, and the vertical place comes last because it
// needs the finished frame height.
void TFormLongMessage::FormShow()
{
    ApplyFontSize(this);
    LineUpColumns();
    TKindLook look;
    if (KindLook(MessageKind, &look)) {
        const QString dir = Carvelin ? Carvelin->BitmapsDir : QString();
        Image->setPixmap(LoadKindBitmap(QDir(dir).filePath(QString::fromLatin1(look.icon))));
        QPalette pal = RichEdit->palette();
        pal.setColor(QPalette::Base, look.background);
        RichEdit->setPalette(pal);
    } else {
        Image->setPixmap(QPixmap());
    }
    // setChecked() emits toggled only on a change, so the direct call makes sure that the wrap
    // mode fits a box that was already clear.
    CheckBoxWordWrap->setChecked(false);
    CheckBoxWordWrapClick();
    // The buttons and the check box take the room their captions need in the font shown.
    FitFormToContents(this);
    if (!Image->pixmap().isNull())
        Image->resize(Image->pixmap().size());
    GrowToText();
    CentreHorizontally();
    const QRect frame = WindowFrame(this);
    // Example: with the timeline at 500 and a frame 300 high the window stands at 200. A frame 600
    // high would start at -100, so the work area's top is taken instead.
    MoveWindowFrame(this, {frame.x(), std::max(TimelineBoxScreenTop() - frame.height(), WorkArea().top())});
}

// The text box grows to show every line of the text, as far as the work area's height allows;
// the controls below it move down with its foot. The designed height holds four lines at a
// large font, too few for a report.
void TFormLongMessage::GrowToText()
{
    // Example: a text 400 high with 1 pixel frames and a scroll bar of 17 needs 419, so a box of
    // 178 has to grow by 241. It gets less only if the work area leaves less room.
    const int text = int(std::ceil(RichEdit->document()->size().height()));
    const int need = text + 2 * RichEdit->frameWidth() + RichEdit->horizontalScrollBar()->sizeHint().height();
    const int frameHeight = WindowFrame(this).height() - height();
    const int room = WorkArea().height() - frameHeight - height();
    const int grow = std::min(need - RichEdit->height(), room);
    if (grow <= 0)
        return;
    // The foot is read before the resize, as it tells which controls lie below. They move by the
    // same amount, so their distances stay; child windows such as dialogs have screen positions
    // and are left out.
    const int foot = RichEdit->geometry().bottom();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w != RichEdit && w->y() > foot)
            w->move(w->x(), w->y() + grow);
    RichEdit->resize(RichEdit->width(), RichEdit->height() + grow);
    resize(width(), height() + grow);
}

void TFormLongMessage::CentreHorizontally()
{
    const QRect monitor = FirstMonitor();
    const QRect frame = WindowFrame(this);
    MoveWindowFrame(this, {(monitor.width() - frame.width()) / 2, frame.y()});
}

// The main window's timeline editor: the window stands just above it. Before the editors exist
// the main window's middle takes its place.
int TFormLongMessage::TimelineBoxScreenTop() const
{
    if (!Carvelin)
        return 0;
    // The box is found by its object name; under another name the search yields null and the main
    // window's middle is used without notice.
    if (auto* box = Carvelin->findChild<QWidget*>(QStringLiteral("GroupBoxTimeline")))
        return box->mapToGlobal(QPoint(0, 0)).y();
    return Carvelin->mapToGlobal(QPoint(0, Carvelin->height() / 2)).y();
}

int TFormLongMessage::TimelineGridScreenTop() const
{
    if (Carvelin)
        if (auto* grid = Carvelin->findChild<QWidget*>(QStringLiteral("DBGridTimeline")))
            return grid->mapToGlobal(QPoint(0, 0)).y();
    return TimelineBoxScreenTop();
}

void TFormLongMessage::CheckBoxWordWrapClick()
{
    // Only the wrapping changes here. The box keeps the height GrowToText gave it, and the
    // vertical scroll bar reaches the rest.
    RichEdit->setLineWrapMode(CheckBoxWordWrap->isChecked() ? QTextEdit::WidgetWidth
                                                            : QTextEdit::NoWrap);
}

void TFormLongMessage::PrintTo(QPrinter& printer)
{
    printer.setDocName(windowTitle());
    RichEdit->print(&printer);
}

void TFormLongMessage::ButtonPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, DialogParent());
    MakeQuestion(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Printing a selection is offered only when there is one; QTextEdit::print follows the range
    // chosen.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, RichEdit->textCursor().hasSelection());
    MarkLettersApart(&dialog);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void TFormLongMessage::mouseMoveEvent(QMouseEvent* event)
{
    if (isVisible() && !isActiveWindow())
        activateWindow();
    QDialog::mouseMoveEvent(event);
}

bool TFormLongMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit->viewport()) {
        if (event->type() == QEvent::MouseMove)
            RichEditMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease) {
            // Let the text box put the caret first, then act on its line.
            const bool handled = QDialog::eventFilter(watched, event);
            RichEditMouseUp(static_cast<QMouseEvent*>(event)->button());
            return handled;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The nearest text position counts, so the space right of a line belongs to it. blockNumber()
// counts paragraphs and not wrapped rows, so it holds with word wrap on. The tests have to match
// those in LineClicked, or the hand would show on lines that do nothing.
void TFormLongMessage::RichEditMouseMove(const QPoint& pos)
{
    const int line = RichEdit->cursorForPosition(pos).blockNumber();
    const QString caption = windowTitle();
    bool link = false;
    if (IsTimelineCheckCaption(caption))
        link = RichEdit->document()->findBlockByNumber(line).text().startsWith(u'#');
    else if (IsFolderListCaption(caption))
        link = FolderLineIndex(line) != 0;
    RichEdit->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TFormLongMessage::RichEditMouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (Carvelin)
        Carvelin->CloseBalloonTips(false);
    if (RichEdit->isVisible() && !RichEdit->hasFocus())
        RichEdit->setFocus();
    LineClicked(RichEdit->textCursor().blockNumber());
}

void TFormLongMessage::LineClicked(int line)
{
    const QString caption = windowTitle();
    const QTextBlock block = RichEdit->document()->findBlockByNumber(line);
    if (IsTimelineCheckCaption(caption) && block.isValid() && block.text().startsWith(u'#')) {
        // Enlarged editors go back to their normal size first, as a title click with Ctrl.
        if (Carvelin) {
            TGridEditors& editors = *Carvelin->GridEditors;
            // The flags are copied before the first click, so a change one title click makes to
            // another editor does not affect which ones are clicked. The array is indexed by
            // TEditorGrid and has to follow its order: magazine, slide, timeline.
            const bool normal[3] = {editors.MagazineEditorNormalSize, editors.SlideEditorNormalSize,
                                    editors.TimelineEditorNormalSize};
            for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
                if (!normal[kind]) {
                    editors.CtrlPressed = true;
                    editors.DBGridEditorTitleClick(kind, Qt::ControlModifier);
                }
        }
        // The whole line stays selected for a moment before the jump.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        RichEdit->setTextCursor(cursor);
        WaitOnWindowThread(JumpDelayMs);
        CentreHorizontally();
        const TLongMessageJump jump = ParseReportLine(block.text());
        const QRect frame = WindowFrame(this);
        const int height = frame.height();
        switch (jump.Target) {
        case TLongMessageJump::Magazine:
            // For a magazine the window goes down to the timeline grid, but its foot stays on the
            // work area. bottom() is the last pixel row, hence the 1: with rows 0 to 1039 and a
            // height of 300, a grid at 800 gives 740.
            MoveWindowFrame(this, {frame.x(), std::min(TimelineGridScreenTop(), WorkArea().bottom() + 1 - height)});
            if (Carvelin) {
                Carvelin->Session->ShowTables.GotoMagazine(jump.Number, true, false);
                Carvelin->GridEditors->SelectNextVisibleColumn(egMagazine, QStringLiteral("MagNo"));
            }
            break;
        case TLongMessageJump::ProgStep:
            MoveWindowFrame(this, {frame.x(), std::max(TimelineBoxScreenTop() - height, WorkArea().top())});
            if (Carvelin) {
                Carvelin->Session->ShowTables.GotoProgStep(jump.Number, true, false);
                Carvelin->GridEditors->SelectNextVisibleColumn(egTimeline, QStringLiteral("ProgNo"));
            }
            break;
        case TLongMessageJump::TimelineEditor:
            // A window grown to its text would stand above the screen's edge.
            MoveWindowFrame(this, {frame.x(), std::max(TimelineBoxScreenTop() - height, WorkArea().top())});
            if (Carvelin) {
                Carvelin->Session->ShowTables.GotoProgStep(1, true, false);
                Carvelin->GridEditors->SelectNextVisibleColumn(egTimeline, QStringLiteral("ProgNo"));
            }
            break;
        case TLongMessageJump::None:
            break;
        }
        return;
    }
    if (IsFolderListCaption(caption) && Carvelin) {
        // FolderLineIndex gives the index into this table, with 0 for a line without a folder, so
        // the order here has to match the folder list's lines and the index may be 5 at most. The
        // entries are pointers, so a click opens the folder set at that moment.
        const QString* folders[] = {nullptr, &Carvelin->ArchiveDir, &Carvelin->AudioRecorderDir,
                                    &Carvelin->SlideShowsDir, &Carvelin->PlaceHolderDir,
                                    &Carvelin->PlayListsDir};
        if (const int index = FolderLineIndex(line))
            OpenUrl(QUrl::fromLocalFile(*folders[index]));
    }
}
