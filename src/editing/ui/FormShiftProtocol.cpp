/*
 * Shows the shift report as coloured lines in a read-only text and loads, saves and prints such
 * texts. Reports built by the protocol and files read by LoadFile both enter through SetLines,
 * which writes a text block per line and colours it with ColorLine; SaveFile takes text and
 * colours out again with Lines. When the window becomes visible with the protocol in state 2, the
 * report is built anew and replaces a loaded file; in other states the text stays. Save and Print
 * are enabled while there is text, so a change of the text has to be followed by UpdateButtons.
 */
#include "editing/ui/FormShiftProtocol.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"
#include "editing/ShiftProtocol.h"
#include "files/ShowSession.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

const QString TFormShiftProtocol::Caption = QStringLiteral("Verschiebe-Protokoll");
const QString TFormShiftProtocol::OpenDialogTitle = QString::fromUtf8("Verschiebe-Protokoll öffnen ...");
const QString TFormShiftProtocol::SaveDialogTitle = QStringLiteral("Verschiebe-Protokoll speichern ...");
const QString TFormShiftProtocol::FileFilter = QStringLiteral("Textdatei (*.txt)");

namespace {

const QRgb Blue = qRgb(0, 0, 255);

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    // QDialog would otherwise make one of these buttons its default, and Enter would press it.
    b->setAutoDefault(false);
    return b;
}

// The numbered lines of a report: the first ':' at position 2, 3 or 4 (from 1).
bool IsNumberedLine(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    // The index counts from 0: "7: a" has its colon at 1 and "123: a" at 3, while "1234: a" (4),
    // ":a" (0) and a line without a colon (-1) are not numbered lines. What stands before the
    // colon is not tested.
    return colon >= 1 && colon <= 3;
}

} // namespace

// Both references are kept as members, so the main window and the protocol must outlive this
// window.
TFormShiftProtocol::TFormShiftProtocol(TCarvelin& window, TShiftProtocol& protocol)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint),
      Window(window), Protocol(protocol)
{
    setObjectName(QStringLiteral("FormShiftProtocol"));
    setWindowTitle(Caption);
    setModal(false);
    resize(760, 420);

    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setAcceptRichText(false);
    RichEdit->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setToolTip(QStringLiteral("Liste der Verschiebe-Aktionen"));
    RichEdit->setGeometry(8, 8, 744, 364);

    ButtonOpen = NewButton(this, "ButtonOpen", QString::fromUtf8("&Öffnen"), QRect(8, 384, 82, 25));
    ButtonSave = NewButton(this, "ButtonSave", QStringLiteral("S&peichern"), QRect(98, 384, 82, 25));
    ButtonPrint = NewButton(this, "ButtonPrint", QStringLiteral("&Drucken"), QRect(188, 384, 82, 25));
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(364, 380, 32, 32);
    Image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    ButtonHelp = NewButton(this, "ButtonHelp", QStringLiteral("&Hilfe"), QRect(580, 384, 82, 25));
    ButtonClose = NewButton(this, "ButtonClose", QString::fromUtf8("&Schließen"), QRect(670, 384, 82, 25));

    connect(ButtonOpen, &QPushButton::clicked, this, &TFormShiftProtocol::ButtonOpenClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormShiftProtocol::ButtonSaveClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormShiftProtocol::ButtonPrintClick);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Window.ShowHelp(1, HelpTopic); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::close);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

void TFormShiftProtocol::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyFontSize(this);
    FitFormToContents(this);
    BuildReport();
    UpdateButtons();
}

void TFormShiftProtocol::ClearText()
{
    RichEdit->clear();
    UpdateButtons();
}

void TFormShiftProtocol::BuildReport()
{
    if (Protocol.State == 2) {
        QList<TColouredLine> lines;
        for (const TShiftProtocol::TReportLine& line : Protocol.BuildReport(Window.Session->ShowTables))
            lines.append({line.Text, line.Blue ? Blue : qRgb(0, 0, 0)});
        SetLines(lines);
    }
    RichEdit->setFocus();
    UpdateButtons();
}

void TFormShiftProtocol::SetLines(const QList<TColouredLine>& lines)
{
    RichEdit->clear();
    // After clear() the document still has one empty block, so a block is opened only from the
    // second line on: three lines take two insertBlock calls. A line must not contain a line
    // break, because insertText would split it into more blocks and ColorLine would then count to
    // the wrong one.
    QTextCursor cursor(RichEdit->document());
    QTextCharFormat format;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(lines[i].Text, format);
    }
    // ColorLine finds a line by its block number, so the blocks have to exist first. Black lines
    // are left without a foreground, which Lines reads back as black.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].Colour != qRgb(0, 0, 0))
            ColorLine(int(i), lines[i].Colour);
    UpdateButtons();
}

void TFormShiftProtocol::ColorLine(int line, QRgb colour)
{
    const QTextBlock block = RichEdit->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // EndOfBlock stops before the block separator, so the next line keeps its colour.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(QColor(colour));
    cursor.mergeCharFormat(format);
    // An empty line keeps the colour for text typed into it.
    QTextCursor(block).mergeBlockCharFormat(format);
    // The widget takes this cursor over below; without dropping the selection the coloured line
    // would stay marked on screen.
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    RichEdit->setTextCursor(cursor);
}

QList<TColouredLine> TFormShiftProtocol::Lines() const
{
    QList<TColouredLine> lines;
    // An empty document still has one block, which would otherwise come back as one empty line.
    if (RichEdit->document()->isEmpty())
        return lines;
    for (QTextBlock b = RichEdit->document()->begin(); b.isValid(); b = b.next()) {
        QTextCharFormat format = b.charFormat();
        // length() counts the block separator, so 1 means an empty line, whose colour is kept in
        // the block's own format. Otherwise the cursor steps over the first character, because
        // charFormat() describes the character before it: in "7: a" the colour of the 7 stands for
        // the whole line.
        if (b.length() > 1) {
            QTextCursor c(b);
            c.movePosition(QTextCursor::NextCharacter);
            format = c.charFormat();
        }
        const QRgb colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb() : qRgb(0, 0, 0);
        lines.append({b.text(), colour});
    }
    return lines;
}

void TFormShiftProtocol::UpdateButtons()
{
    const bool text = !RichEdit->document()->isEmpty();
    ButtonOpen->setEnabled(true);
    ButtonHelp->setEnabled(true);
    ButtonClose->setEnabled(true);
    ButtonSave->setEnabled(text);
    ButtonPrint->setEnabled(text);
}

bool TFormShiftProtocol::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A numbered line becomes blue whatever colour the file gave it; other lines keep theirs. If
    // opening failed, the text on screen has not been touched.
    QList<TColouredLine> lines = ReadRichTextLines(file.readAll());
    for (TColouredLine& line : lines)
        if (IsNumberedLine(line.Text))
            line.Colour = Blue;
    SetLines(lines);
    return true;
}

bool TFormShiftProtocol::SaveFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write() needs no test: QSaveFile remembers the error and commit() returns
    // false. The data goes to a temporary file until then, so a failed save leaves an existing
    // file as it was.
    file.write(WriteRichTextLines(Lines()));
    return file.commit();
}

QString TFormShiftProtocol::DocumentFolder() const
{
    const QString document = Window.Session->State.DocumentFileName();
    return document.isEmpty() ? QDir::homePath() : QFileInfo(document).absolutePath();
}

QString TFormShiftProtocol::ProposedSaveName() const
{
    QString name = QFileInfo(Window.Session->State.DocumentFileName()).fileName();
    // The case is ignored: "Show.CVL" gives "Show - Verschiebe-Protokoll".
    if (name.endsWith(QLatin1String(".cvl"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(" - Verschiebe-Protokoll");
}

void TFormShiftProtocol::PrintTo(QPrinter& printer)
{
    printer.setDocName(Caption);
    RichEdit->print(&printer);
}

// The open or save dialog in the show's folder; the chosen file is handed to `act`, and a file
// that cannot be read or written is reported.
void TFormShiftProtocol::RunFileDialog(bool save, const std::function<bool(const QString&)>& act)
{
    QFileDialog dialog(DialogParent(), save ? SaveDialogTitle : OpenDialogTitle, DocumentFolder());
    MakeQuestion(dialog);
    // Qt expects this option to be set before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setNameFilter(FileFilter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (save)
        dialog.selectFile(ProposedSaveName());
    // After a cancel `act` is not called, so neither the text nor a file changes.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().first();
        if (!act(file))
            MessageDlgEx((save ? QStringLiteral("Die Datei kann nicht geschrieben werden!\n\n")
                               : QStringLiteral("Die Datei kann nicht gelesen werden!\n\n")) +
                             QDir::toNativeSeparators(file),
                         mtError, mbOK);
    }
    UpdateButtons();
}

void TFormShiftProtocol::ButtonOpenClick()
{
    RunFileDialog(false, [this](const QString& file) { return LoadFile(file); });
}

void TFormShiftProtocol::ButtonSaveClick()
{
    RunFileDialog(true, [this](const QString& file) { return SaveFile(file); });
}

void TFormShiftProtocol::ButtonPrintClick()
{
    // The dialog writes the user's choices into this printer, which PrintTo then uses. Declared
    // first, it outlives the dialog that points to it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, DialogParent());
    MakeQuestion(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    MarkLettersApart(&dialog);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
    UpdateButtons();
}
