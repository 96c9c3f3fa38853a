#pragma once
// TFormShowPicture: the picture window. It shows the picture of the current record of the editor
// entered last (a slot, the slot of a program step, or a black area for a magazine), sized by the
// record's slide format, captioned with the editor, magazine and slot, its bottom right corner at
// the magazine grid's right edge and the timeline navigator's top. While it is shown it follows
// the editors (their scroll and click handlers, the picture actions, undo and redo call
// ShowPictureOfRecord); reached from the slide editor it makes the slot's format that of its
// picture. A stay-on-top tool window, made with the main window and only shown and hidden.

#include "model/ui/ActionStateRefresh.h"

#include <QWidget>

class QLabel;
class TCarvelin;
class TSQLMemTable;

class TFormShowPicture : public QWidget, public TActionStateSource {
    Q_OBJECT
public:
    explicit TFormShowPicture(TCarvelin& window);
    ~TFormShowPicture() override;

    TCarvelin& Window;
    QLabel* Image;
    // The record shown last.
    int MagNo = 0, MagNoArch = 0, SlideNo = 0;
    quint8 SlideFormat = 0;

    // Nothing while the window is hidden or when the table is not that of the editor entered
    // last (the main window's TableMagazine, TableSlide or TableTimeline). Without
    // `correctFormat` (undo and redo) a slot is shown as it is: an undone correction is not made
    // again at once. No correction either while the rules are detached or one of them runs.
    void ShowPictureOfRecord(TSQLMemTable& table, bool correctFormat = true);
    // The action "Bi&lder anzeigen": shows the window with the record of the editor entered last
    // and gives that editor's grid the focus.
    void SlideShowPictureExecute();

    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void PlaceWindow();
    bool showing_ = false;
};
