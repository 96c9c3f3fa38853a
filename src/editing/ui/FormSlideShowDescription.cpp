/*
 * Builds and runs the modal dialog for a show's seven description texts. The constructor lays out
 * the fields; after that each showing passes through FormShow, which copies the document's texts
 * into them and clears their modified marks. OK gathers the fields with FieldTexts and hands them
 * to the document with a flag saying whether the user changed anything, while Cancel leaves the
 * document's texts alone. FormShow, FieldTexts and the document share one fixed order of texts,
 * with the notes at index 3, so a new field has to enter all of them at the same place.
 */
#include "editing/ui/FormSlideShowDescription.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const ClearAllQuestion = "Sollen wirklich alle Eingabe-Felder gelöscht werden?";

// Makes one single-line field as a child of the dialog, which owns it. The hint goes through UTF-8
// because hints may hold umlauts; the object name is plain Latin-1.
TEditString* NewText(QWidget* parent, const char* name, const char* hint)
{
    auto* edit = new TEditString(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(QString::fromUtf8(hint));
    edit->SetEnabled(true); // the enabled colour, clInfoBk
    return edit;
}

} // namespace

// Document is a reference into the session, so the session has to outlive the dialog.
TFormSlideShowDescription::TFormSlideShowDescription(TCarvelin& window)
    : TRecordDialog(window, "FormSlideShowDescription", QStringLiteral("Beschreibung der Dia-Show"),
                    Qt::WindowContextHelpButtonHint),
      Document(window.Session->Documents)
{
    EditDescription = NewText(this, "EditDescription", "Allgemeine Beschreibung");
    EditPlace = NewText(this, "EditPlace", "Ort des Geschehens");
    EditTime = NewText(this, "EditTime", "Zeit des Geschehens");
    MemoNotes = new TMemoString(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setToolTip(QStringLiteral("Bemerkungen, Notizen"));
    MemoNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of putting a tab character into the notes.
    MemoNotes->setTabChangesFocus(true);
    {
        QPalette pal = MemoNotes->palette();
        // The notes get the tool-tip background by hand, as they are not made by NewText and its
        // SetEnabled call.
        pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
        MemoNotes->setPalette(pal);
    }
    // Without this the dialog's eventFilter would not see the notes' focus events.
    MemoNotes->installEventFilter(this);
    EditFiling = NewText(this, "EditFiling", "Ablage");
    EditArchive = NewText(this, "EditArchive", "Dia-Archiv (Archiv-Nummern der Magazine)");
    EditModuleNo = NewText(this, "EditModuleNo", "Modul-Nummer");
    EditLastChange = new QLineEdit(this);
    EditLastChange->setObjectName(QStringLiteral("EditLastChange"));
    EditLastChange->setToolTip(QStringLiteral("Datum und Uhrzeit der letzten Änderung"));
    EditLastChange->setReadOnly(true);

    auto* grid = new QGridLayout;
    // Captions and fields in the order of the grid's rows. The ampersand marks the Alt letter, and
    // the label passes the focus to its buddy, so "&Ort:" with Alt+O leads to EditPlace.
    const struct {
        const char* caption;
        QWidget* field;
    } rows[] = {{"&Beschreibung:", EditDescription}, {"&Ort:", EditPlace},          {"&Zeit:", EditTime},
                {"Be&merkungen:", MemoNotes},        {"&Ablage:", EditFiling},      {"&Dia-Archiv:", EditArchive},
                {"Mod&ul-Nummer:", EditModuleNo},    {"Letzte &Änderung:", EditLastChange}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromUtf8(r.caption), this);
        label->setBuddy(r.field);
        grid->addWidget(label, row, 0, r.field == MemoNotes ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(r.field, row, 1);
        ++row;
    }
    // Row 3, counted from zero, holds the notes: they alone take the spare height. The number has
    // to follow when a row is put in before them.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    CheckBoxShowSlideShowDescrAtOpen = new QCheckBox(QString::fromUtf8("Beim Ö&ffnen einer Datei anzeigen"), this);
    CheckBoxShowSlideShowDescrAtOpen->setObjectName(QStringLiteral("CheckBoxShowSlideShowDescrAtOpen"));

    ButtonClearAll = NewButton("ButtonClearAll", QString::fromUtf8("Alle Eingabe-Felder l&öschen"),
                               QStringLiteral("Alle Edit-Felder leeren"));
    ButtonOK = NewButton("ButtonOK", QStringLiteral("O&K"));
    // NewButton switches auto-default off, so Enter in a single-line field goes to this button and
    // to no other.
    ButtonOK->setDefault(true);
    ButtonCancel = NewButton("ButtonCancel", QStringLiteral("Abbrechen"));
    ButtonHelp = NewHelpButton(40);
    connect(ButtonClearAll, &QPushButton::clicked, this, &TFormSlideShowDescription::ButtonClearAllClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSlideShowDescription::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormSlideShowDescription::ButtonCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonClearAll);
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(CheckBoxShowSlideShowDescrAtOpen);
    layout->addLayout(buttons);

    QWidget* order[] = {EditDescription, EditPlace,    EditTime,       MemoNotes,
                        EditFiling,      EditArchive,  EditModuleNo,   EditLastChange,
                        CheckBoxShowSlideShowDescrAtOpen, ButtonClearAll, ButtonOK, ButtonCancel,
                        ButtonHelp};
    // Each call links one pair of neighbours, so the 13 widgets need 12 calls, starting with the
    // pair 0 and 1.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    resize(640, 480);
    AdjustFormToScreen(this);
}

void TFormSlideShowDescription::WriteDescription(QStringList& lines) const { Document.WriteDescription(lines); }

void TFormSlideShowDescription::ReadDescription(const QStringList& lines) { Document.ReadDescription(lines); }

// An empty name, a missing file and a folder all give an empty text, since isFile holds for none
// of them.
QString TFormSlideShowDescription::LastChangeText(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return QString();
    const QDateTime changed = info.lastModified();
    const QLocale locale = QLocale::system();
    return locale.toString(changed.date(), QLocale::LongFormat) + QStringLiteral(", ") +
           locale.toString(changed.time(), QLocale::LongFormat);
}

// Runs at each showing, since the dialog is kept between openings: whatever a cancelled session
// left in the fields is overwritten here.
void TFormSlideShowDescription::FormShow()
{
    cleared_ = false;
    const QStringList& texts = Document.SlideShowDescr;
    // The null at index 3 stands for the notes, which are another widget type and take the else
    // branch below. The array needs an entry for each index below DescriptionCount.
    TEditString* edits[] = {EditDescription, EditPlace, EditTime, nullptr, EditFiling, EditArchive, EditModuleNo};
    for (int i = 0; i < TShowDocument::DescriptionCount; ++i) {
        // value() gives an empty text where the list is shorter than the index, so a short list
        // empties the remaining fields.
        const QString text = texts.value(i);
        if (edits[i]) {
            edits[i]->setText(text);
            edits[i]->setModified(false);
        } else {
            // The editor joins its lines with "\n" when read back, so "a\r\nb" is shown and later
            // returned as "a\nb".
            MemoNotes->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            MemoNotes->document()->setModified(false);
        }
    }
    EditLastChange->setText(LastChangeText(Window.Session->State.DocumentFileName()));
    // The box only mirrors the menu action while the dialog is open; the action gets the new state
    // in ButtonOKClick, so Cancel drops a changed tick.
    CheckBoxShowSlideShowDescrAtOpen->setChecked(Window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->isChecked());
    EditDescription->setFocus();
    Document.RememberShownDescription();
}

// The order has to be that of the edits array in FormShow, because the texts are told apart by
// position alone.
QStringList TFormSlideShowDescription::FieldTexts() const
{
    return {EditDescription->text(), EditPlace->text(),   EditTime->text(),    MemoNotes->toPlainText(),
            EditFiling->text(),      EditArchive->text(), EditModuleNo->text()};
}

// Relies on FormShow having reset the marks. It tells of edits, not of differences: a letter typed
// and deleted again may still count.
bool TFormSlideShowDescription::AnyFieldModified() const
{
    for (const TEditString* e : {EditDescription, EditPlace, EditTime, EditFiling, EditArchive, EditModuleNo})
        if (e->isModified())
            return true;
    return MemoNotes->document()->isModified();
}

void TFormSlideShowDescription::ButtonOKClick()
{
    // Clearing by the button counts as a change of its own, whatever the modified marks say.
    const bool changed = AnyFieldModified() || cleared_;
    Document.AcceptDescription(FieldTexts(), changed);
    Window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(CheckBoxShowSlideShowDescrAtOpen->isChecked());
    accept();
    // Lets the closed dialog vanish from the screen and pending events run before the main
    // window's actions are worked out anew.
    QApplication::processEvents();
    Window.UpdateActionStates(true);
}

void TFormSlideShowDescription::ButtonCancelClick() { reject(); }

void TFormSlideShowDescription::ButtonClearAllClick()
{
    // Only Yes clears; No, Cancel and closing the question leave the fields as they are.
    if (MessageDlgEx(QString::fromUtf8(ClearAllQuestion), mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    for (TEditString* e : {EditDescription, EditPlace, EditTime, EditFiling, EditArchive, EditModuleNo})
        e->clear();
    MemoNotes->clear();
    // Clearing a QPlainTextEdit resets its document's modified mark, so AnyFieldModified could
    // miss the change where only the notes held text. The document itself is untouched until OK.
    cleared_ = true;
}

bool TFormSlideShowDescription::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the notes selects them whole.
    if (watched == MemoNotes && event->type() == QEvent::FocusIn)
        MemoNotes->selectAll();
    // The event is passed on, not swallowed, so the notes still take the focus in the usual way.
    return QDialog::eventFilter(watched, event);
}
