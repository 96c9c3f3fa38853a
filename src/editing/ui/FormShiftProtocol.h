#pragma once
// TFormShiftProtocol: the window of the shift protocol. It shows the report (rebuilt each time
// the window becomes visible while the protocol is finished) in a read-only text with its
// numbered lines in blue, and opens, saves (Rich Text Format) and prints such reports.

#include <QDialog>
#include <QList>
#include <QRgb>
#include <functional>

#include "app/RichTextFile.h"

class QLabel;
class QPrinter;
class QPushButton;
class QTextEdit;
class TCarvelin;
class TShiftProtocol;

class TFormShiftProtocol : public QDialog {
    Q_OBJECT
public:
    TFormShiftProtocol(TCarvelin& window, TShiftProtocol& protocol);

    TCarvelin& Window;
    TShiftProtocol& Protocol;

    QTextEdit* RichEdit;
    QPushButton* ButtonOpen;
    QPushButton* ButtonSave;
    QPushButton* ButtonPrint;
    QLabel* Image;
    QPushButton* ButtonHelp;
    QPushButton* ButtonClose;

    static const QString Caption;
    static const QString OpenDialogTitle;
    static const QString SaveDialogTitle;
    static const QString FileFilter;
    static constexpr int HelpTopic = 84;

    // Writes the report in state 2; in any state the text gets the focus and the buttons follow.
    void BuildReport();
    // Gives the whole line (from 0) the colour and puts the caret at the end without a selection.
    void ColorLine(int line, QRgb colour);
    void UpdateButtons();
    // Clears the text (the protocol's entries are freed by the protocol).
    void ClearText();

    // The text as lines with their colours, and replaced by such lines (the buttons follow).
    QList<TColouredLine> Lines() const;
    void SetLines(const QList<TColouredLine>& lines);

    // Loads a file (Rich Text Format, else plain text) and colours its numbered lines blue: those
    // whose first ':' stands at position 2, 3 or 4. False when the file cannot be read.
    bool LoadFile(const QString& fileName);
    // Writes the text as Rich Text Format, colours included.
    bool SaveFile(const QString& fileName) const;
    // The file name the save dialog proposes: the show document's name without ".cvl" and
    // " - Verschiebe-Protokoll"; the folder is the document's.
    QString ProposedSaveName() const;
    QString DocumentFolder() const;
    // Prints the text with the caption as the job's title.
    void PrintTo(QPrinter& printer);

    void ButtonOpenClick();
    void ButtonSaveClick();
    void ButtonPrintClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunFileDialog(bool save, const std::function<bool(const QString&)>& act);
};
