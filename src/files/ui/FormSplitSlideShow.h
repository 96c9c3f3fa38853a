#pragma once
// TFormSplitSlideShow: "Dia-Show zerlegen", the dialog of the split: the file names of the two
// parts (chosen with the main window's save dialog) and the first magazine and slot of the
// second part. It starts every opening with no names and the split point at magazine 1, slot 1;
// "O&K" is enabled by SplitChoiceComplete (files/ShowSplitJoin.h). The split reads the four
// members after the dialog has closed.

#include "editing/ui/RecordDialog.h"
#include "files/ShowSplitJoin.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TVelComboBox;

class TFormSplitSlideShow : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormSplitSlideShow(TCarvelin& window);

    QString FirstPartFileName, SecondPartFileName;
    int SplitMagNo = 1;
    int SplitSlideNo = 1;
    // The four values as the split takes them.
    TSplitChoice Choice() const;

    QLineEdit *EditFileName_1, *EditFileName_2;
    QPushButton *ButtonFileName_1, *ButtonFileName_2;
    TVelComboBox *ComboBoxMagNo, *ComboBoxSlideNo;
    QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;

    // The save dialog's answer for the tests (unset: the main window's save dialog). It gets the
    // title and the start folder and answers the chosen file, or empty.
    std::function<QString(const QString& title, const QString& folder)> SaveAnswer;

    // "..." of the first (1) or the second (2) part.
    void ButtonFileNameClick(int part);
    void ComboBoxMagNoChange();
    void ComboBoxSlideNoChange();

    void done(int result) override;

protected:
    void FormShow() override;

private:
    void FillSlideNos();
    void UpdateOK();
};
