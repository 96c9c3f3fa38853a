#pragma once
// TFormLongMessage: texts too long for a message dialog (timeline-check report, show
// information, missing-media reports, the data folders). A "#" line of the timeline-check report
// leads to the magazine or program step it names; a folder line of the folder list opens the
// folder. The content can be printed or saved as PDF.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTextEdit;

class TFormLongMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormLongMessage(QWidget* parent = nullptr);
    ~TFormLongMessage() override;

    // 0 warning, 1 error, 2 information: icon and background of the text.
    uint8_t MessageKind = 2;
    // Replaces the content: an empty first line, then one line per piece between line feeds.
    // With columns, each line's text after its tabs stands in one column, right of the widest
    // text before them (the folder list's names and paths), in whatever font the window shows.
    void SetMessageText(const QString& text, bool columns = false);

    // Prints the content with the caption as the job's title.
    void PrintTo(QPrinter& printer);
    // The pause after a clicked "#" line is selected, before the jump (milliseconds).
    int JumpDelayMs = 500;

    QTextEdit* RichEdit;
    QCheckBox* CheckBoxWordWrap;
    QLabel* Image;
    QPushButton* ButtonPrint;
    QPushButton* ButtonClose;

    // Handles a left click that put the caret on line (0 = the empty first line).
    void LineClicked(int line);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ButtonPrintClick();
    void CheckBoxWordWrapClick();
    void RichEditMouseMove(const QPoint& pos);
    void RichEditMouseUp(Qt::MouseButton button);
    void GrowToText();
    void LineUpColumns();
    bool columns_ = false;
    void CentreHorizontally();
    int TimelineBoxScreenTop() const;
    int TimelineGridScreenTop() const;
};

// The one long-message window, made at start.
extern TFormLongMessage* FormLongMessage;
