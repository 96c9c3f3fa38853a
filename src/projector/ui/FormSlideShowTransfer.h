#pragma once
// TFormSlideShowTransfer: the small "Dia-Show übertragen" window every transfer shows while it
// runs: the direction, the line progress of a program transfer and its Cancel. It is made once
// with the main window and shown and closed by the transfers, never modally; Cancel only sets
// the run state's show state, which the running transfer polls after each line.

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TCarvelin;

class TFormSlideShowTransfer : public QDialog {
public:
    explicit TFormSlideShowTransfer(TCarvelin& window);

    TCarvelin& Window;
    QGroupBox* GroupBoxTransferMode = nullptr;
    QLabel* LabelPleaseWait = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelHint = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Shown for the run state's direction and painted at once; a module transfer, which has no
    // line progress, shows a full bar.
    void ShowTransfer();
    void FormShow();
    // After program line n: pending messages first (a click on Cancel is handled there), then the
    // hint and the bar against the timeline's step count.
    void ShowLineProgress(int n);
    void ButtonCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close the window: only the transfer does.
    void reject() override {}
};
