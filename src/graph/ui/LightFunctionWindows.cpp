/*
 * Opens the parameter window that belongs to the light function of the timeline's current step.
 * The grid's cell button and the graph's command both end in DBGridTimelineEditButtonClick, which
 * settles the open cell, posts the row, reads the step's code and shows the matching window. Each
 * step relies on the one before it, since the window is chosen and filled from what the tables
 * hold.
 */
#include "graph/ui/LightFunctionWindows.h"

#include "app/ui/Carvelin.h"
#include "files/ShowSession.h"
#include "graph/ui/FormLightFunctionParams.h"
#include "graph/ui/FormShowImage.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include "app/MessageDlg.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>

TLightFunctionWindows::TLightFunctionWindows(TCarvelin& window) : Window(window)
{
    // The hook is set once, here, so the grid editors must exist before this object is made;
    // otherwise the button stays unconnected. The handler keeps a pointer to this object and must
    // not run after its end.
    if (TDbAltGrid* grid = Window.GridEditors ? Window.GridEditors->EditorGrid(egTimeline) : nullptr)
        grid->EditButtonClick = [this](int) { DBGridTimelineEditButtonClick(); };
}

// Defaulted here and not in the header, because unique_ptr needs the complete form classes to
// delete them and the header only declares these.
TLightFunctionWindows::~TLightFunctionWindows() = default;

TFormLightFunctionParams* TLightFunctionWindows::Form(TLightFunctionForm form)
{
    // The enumerator's value is the slot's index, so a further kind needs a larger forms_ array as
    // well as its own case. The reference makes the assignments below fill the slot itself.
    std::unique_ptr<TFormLightFunctionParams>& f = forms_[size_t(form)];
    if (!f) {
        switch (form) {
        case TLightFunctionForm::Normal: f = std::make_unique<TFormLightFunctionNormalParams>(Window, &Window); break;
        case TLightFunctionForm::FadeIn: f = std::make_unique<TFormLightFunctionFadeInParams>(Window, &Window); break;
        case TLightFunctionForm::Freeze: f = std::make_unique<TFormLightFunctionFreezeParams>(Window, &Window); break;
        case TLightFunctionForm::BlinkFlash:
            f = std::make_unique<TFormLightFunctionBlinkFlashParams>(Window, &Window);
            break;
        case TLightFunctionForm::Swing: f = std::make_unique<TFormLightFunctionSwingParams>(Window, &Window); break;
        case TLightFunctionForm::FadeOutIn:
            f = std::make_unique<TFormLightFunctionFadeOutInParams>(Window, &Window);
            break;
        }
    }
    return f.get();
}

TFormShowImage* TLightFunctionWindows::FormShowImage()
{
    if (!showImage_)
        showImage_ = std::make_unique<TFormShowImage>(Window, &Window);
    return showImage_.get();
}

void TLightFunctionWindows::DBGridTimelineEditButtonClick()
{
    TShowTables& tables = Window.Session->ShowTables;
    if (!tables.TableTimeline.Active() || tables.TableTimeline.IsEmpty())
        return;
    // A value typed into the cell is confirmed first, so the window loads what the grid shows.
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline))
        if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
            // Both slots are protected in Qt's item view, so they are invoked by name. The direct
            // connection runs them at once: the editor's value reaches the model before the editor
            // closes.
            QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint,
                                            QAbstractItemDelegate::SubmitModelCache));
            // Lets events queued by the closing editor run before the row is posted.
            QCoreApplication::processEvents();
        }
    // A row the grid left in edit state is posted through the rules.
    try {
        tables.TableTimeline.CheckBrowseMode();
    } catch (const EDatabaseError& e) {
        // A refused post ends here, so no window opens on values that the table did not accept.
        MessageDlgEx(e.Message, mtError, mbOK);
        return;
    }
    // Read only after the post, so that a light function just typed into the row decides which
    // window opens.
    const auto form = LightFunctionFormOf(tables.GetLightFunction(tables.GetCurrentProgNo(true)));
    if (form)
        Form(*form)->ShowModal();
}
