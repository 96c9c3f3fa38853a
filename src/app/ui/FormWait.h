#pragma once
// TFormWait: the program's one progress window. Long operations show it, report progress through
// ShowProgress (which keeps the program responsive) and close it when done. The Cancel button is
// there only while the file tool window is open: it stops that window's archive operation.

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormWait : public QDialog {
    Q_OBJECT
public:
    explicit TFormWait(QWidget* parent = nullptr);
    ~TFormWait() override;

    // Shows text (an empty text keeps the current one) and done of total as 0..100; a total of
    // 0 or less shows 0. Then lets pending events run.
    void ShowProgress(int done, int total, const QString& text);
    // Shows the window with its own text and progress: showing starts it afresh ("Bitte
    // warten ...", 0), so a text set before the show would be lost.
    void ShowWithText(const QString& text, int done = 0, int total = 100);

    // The file tool window (file information) as the wait window needs it: whether it is
    // visible, and cancelling its running operation, which answers the tool's mode
    // (1 archiving, 2 restoring from an archive, other: nothing to report).
    std::function<bool()> FileToolVisible;
    std::function<int()> CancelFileTool;

    QLabel* LabelWait;
    QProgressBar* ProgressBar;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // Belongs, for Qt and the window manager, to the modal window that stands while it shows
    // (the file tool archiving), else to its parent's window.
    void BelongToWorkingWindow();
    // The size its text and font need (as high as the controls shown), centred on the screen.
    void FitToTexts();
    void ButtonCancelClick();
};

// The one wait window, made at start.
extern TFormWait* FormWait;
