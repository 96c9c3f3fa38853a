/*
 * Keeps a tool window in step with the current record of the active editor.
 * SlideShowPictureExecute shows the window, picks the active editor's table and passes it to
 * ShowPictureOfRecord, which reads the picture, resizes the image, places the window and may
 * correct the slot's stored format. Showing and hiding refresh the main window's action states,
 * which learn through ReadActionStates whether the window is visible.
 */
#include "editing/ui/FormShowPicture.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "editing/PictureWindow.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TFormShowPicture::TFormShowPicture(TCarvelin& window)
    : QWidget(&window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      Window(window)
{
    setObjectName(QStringLiteral("FormShowPicture"));
    setWindowTitle(QStringLiteral("Bild anzeigen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window follows its image
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setFixedSize(PictureImageSize(TPictureTable::Magazine, 0, QSize()));
    layout->addWidget(Image);
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    Window.ActionStates->AddSource(this);
}

TFormShowPicture::~TFormShowPicture()
{
    // Undoes the constructor's AddSource, so Window.ActionStates must still exist when this window
    // is destroyed.
    Window.ActionStates->RemoveSource(this);
}

void TFormShowPicture::ReadActionStates(TActionStateSnapshot& snapshot)
{
    snapshot.PictureWindowVisible = isVisible();
}

void TFormShowPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyFontSize(this);
    raise();
    Window.UpdateActionStates(true);
}

void TFormShowPicture::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Window.UpdateActionStates(true);
}

void TFormShowPicture::ShowPictureOfRecord(TSQLMemTable& table, bool correctFormat)
{
    // The showing_ flag stops re-entry: the edit and Post below change a table whose handlers may
    // call this method again.
    if (!isVisible() || showing_ || !Window.GridEditors)
        return;
    TShowSession& session = *Window.Session;
    TShowTables& tables = session.ShowTables;
    const TGridEditors& editors = *Window.GridEditors;
    TPictureTable kind;
    // Table and active editor must match: a call for TableSlide while the magazine editor is
    // active ends in the last branch and changes nothing.
    if (&table == &tables.TableMagazine && editors.MagazineEditorActive)
        kind = TPictureTable::Magazine;
    else if (&table == &tables.TableSlide && editors.SlideEditorActive)
        kind = TPictureTable::Slide;
    else if (&table == &tables.TableTimeline && editors.TimelineEditorActive)
        kind = TPictureTable::Timeline;
    else
        return;
    showing_ = true;
    // A slot whose format differs from its picture's is corrected once, then shown again.
    for (int pass = 0; pass < 2; ++pass) {
        const TPictureOfRecord r = ReadPictureOfRecord(tables, kind, Image->size());
        MagNo = r.MagNo, MagNoArch = r.MagNoArch, SlideNo = r.SlideNo, SlideFormat = quint8(r.SlideFormat);
        Image->setFixedSize(r.ImageSize);
        QPixmap area(r.ImageSize);
        // A record without a picture shows this black area. A picture is stretched to the whole
        // area, whatever its proportions.
        area.fill(Qt::black);
        if (!r.Picture.isNull())
            area = QPixmap::fromImage(r.Picture.scaled(r.ImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        Image->setPixmap(area);
        // PlaceWindow works from the frame size, so the window must have its new size first.
        adjustSize();
        PlaceWindow();
        setWindowTitle(r.Caption);
        // Pass 0 can go on to the correction; pass 1 always stops here. With slot format 1 and
        // picture format 2, pass 0 shows the slot as 1 and writes 2, and pass 1 reads the record
        // again and shows the result.
        if (!r.CorrectFormat || pass > 0 || !correctFormat || !tables.RulesActive || tables.RuleRunning)
            break;
        // Through the visible table, so that the slot's rule carries the format to its steps.
        TSQLMemTable& slots = tables.TableSlide;
        TField& format = slots.FieldByName(QStringLiteral("SlideFormat"));
        const bool readOnly = format.ReadOnly;
        // The write needs the field unlocked; its former setting comes back after the try block,
        // also when a database error was caught.
        format.ReadOnly = false;
        try {
            // A record already being edited is not opened again; the Post below then stores its
            // pending changes together with the format.
            if (slots.State() == dsBrowse)
                slots.Edit();
            format.SetValue(QString::number(r.PictureFormat));
            if (slots.State() != dsBrowse)
                slots.Post();
        } catch (const EDatabaseError&) {
            // Cancel drops the failed change, and pass 1 shows the slot as it is stored.
            if (slots.State() != dsBrowse)
                slots.Cancel();
        }
        format.ReadOnly = readOnly;
    }
    showing_ = false;
}

void TFormShowPicture::PlaceWindow()
{
    QWidget* grid = Window.DBGridMagazine;
    QWidget* navigator = Window.ActionStates->Control(TEditorControl::DBNavigatorTimeline);
    if (!grid)
        return;
    const int right = grid->mapToGlobal(QPoint(grid->width(), 0)).x();
    // Without the navigator the grid's lower edge serves instead. With no valid screen area the
    // corner is set directly: right 1000, bottom 700 and a frame of 300 x 220 put the window at
    // (700, 480).
    const int bottom = navigator ? navigator->mapToGlobal(QPoint(0, 0)).y()
                                 : grid->mapToGlobal(QPoint(0, grid->height())).y();
    QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize frame = WindowFrame(this).size();
    MoveWindowFrame(this, area.isValid() ? PictureWindowPosition(right, bottom, frame, area)
                                         : QPoint(right - frame.width(), bottom - frame.height()));
}

void TFormShowPicture::SlideShowPictureExecute()
{
    TShowTables& tables = Window.Session->ShowTables;
    const TGridEditors& editors = *Window.GridEditors;
    // This must come first, because ShowPictureOfRecord returns at once while the window is
    // hidden.
    show();
    TSQLMemTable* table = nullptr;
    QWidget* grid = nullptr;
    if (editors.MagazineEditorActive)
        table = &tables.TableMagazine, grid = Window.DBGridMagazine;
    else if (editors.SlideEditorActive)
        table = &tables.TableSlide, grid = Window.DBGridSlide;
    else if (editors.TimelineEditorActive)
        table = &tables.TableTimeline, grid = Window.DBGridTimeline;
    if (table)
        ShowPictureOfRecord(*table);
    if (grid)
        grid->setFocus();
    // Lets events still waiting after the showing and the focus change run before the action
    // states are updated.
    QCoreApplication::processEvents();
    Window.UpdateActionStates(true);
}
