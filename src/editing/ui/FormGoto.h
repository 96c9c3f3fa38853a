#pragma once
// TFormGoto: "Zu einem Datensatz gehen", the dialog that moves the three editors to a magazine,
// a slot or a program step given by its numbers. What it decides (limits, which way of
// addressing excludes which, the checks, messages and moves) is core (editing/GotoRecord.h);
// the dialog keeps its inputs from one opening to the next once a go-to passed its checks or
// it was left with OK, and empties them whenever the show changes (ClearInputs).

#include "editing/GotoRecord.h"
#include "editing/ui/RecordDialog.h"

#include <array>

class QPushButton;
class QTabWidget;
class TEditInteger;

class TFormGoto : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormGoto(TCarvelin& window);

    QTabWidget* PageControlGoto;
    QWidget *TabSheetMagazine, *TabSheetSlide, *TabSheetTimeline;
    TEditInteger *EditMagazineTableMagNo, *EditMagazineTableMagNoArch;
    TEditInteger *EditSlideTableMagNo, *EditSlideTableSlideNo;
    TEditInteger *EditTimelineTableProgNo, *EditTimelineTableMagNo, *EditTimelineTableSlideNo,
        *EditTimelineTableSlideNoAbs;
    QPushButton *ButtonGoto, *ButtonOK, *ButtonHelp;

    // The eight edits in the order of TGotoField.
    TEditInteger* Edit(TGotoField field) const { return edits_[size_t(field)]; }

    // Empties the eight edits and shows the magazine page: no numbers of another show remain.
    void ClearInputs();
    // Enables and focuses the fields of the active page.
    void PrepareActivePage();

    void ButtonGotoClick();
    void ButtonOKClick();
    // The inputs survive closing (left with OK, or a go-to passed its checks).
    bool KeepInputs() const { return keepInputs_; }
    // The page the dialog shows.
    TGotoPage ActivePage() const;

    void done(int result) override;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FieldChanged(TGotoField field);
    TGotoFields Fields() const;
    // Writes texts and enabled states back without running the change handlers.
    void ApplyFields(const TGotoFields& fields);
    void FocusField(TGotoField field);
    void SetSlotLimit(TGotoField magField, TGotoField slotField);

    std::array<TEditInteger*, gfCount> edits_{};
    TGotoLimits limits_;
    bool keepInputs_ = false;
    bool applying_ = false;
};
