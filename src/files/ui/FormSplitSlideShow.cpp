/*
 * Asks for what a split needs: two file names and the magazine and slot where the second part
 * begins. FormShow resets everything at an opening; after that a chosen name, magazine or slot
 * leads to UpdateOK, which enables OK once SplitChoiceComplete accepts the values. A change of
 * magazine refills the slot list first. The names go into their members as soon as they are
 * chosen, but the split point stays in the combo boxes until done() copies it. Choice() therefore
 * gives the current split point only after the dialog has closed.
 */
#include "files/ui/FormSplitSlideShow.h"

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/SplitJoinActions.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int HelpTopic = 25;
}

TFormSplitSlideShow::TFormSplitSlideShow(TCarvelin& window)
    : TRecordDialog(window, "FormSplitSlideShow", QStringLiteral("Dia-Show zerlegen"), Qt::MSWindowsFixedSizeDialogHint)
{
    auto* names = new QGridLayout;
    // Builds the controls of one part and returns the edit and its button for std::tie. Each part
    // takes two grid rows, the label above and the edit with the button below: row 1 uses grid
    // rows 2 and 3.
    auto newName = [this, names](int row, const char* label, const char* edit, const char* button, const char* hint) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(edit));
        // A name comes only from the save dialog, so the text shown and the member behind it
        // cannot differ.
        e->setReadOnly(true);
        e->setToolTip(QString::fromUtf8(hint));
        e->setMinimumWidth(420);
        l->setBuddy(e);
        QPushButton* b = NewButton(button, QStringLiteral("..."), QStringLiteral("Datei-Namen besorgen"));
        // One and a half times as wide as high, taken from the size hint so that it follows the
        // font: a height of 24 gives 36.
        b->setFixedWidth(b->sizeHint().height() * 3 / 2);
        names->addWidget(l, 2 * row, 0, 1, 2);
        names->addWidget(e, 2 * row + 1, 0);
        names->addWidget(b, 2 * row + 1, 1);
        return std::pair{e, b};
    };
    std::tie(EditFileName_1, ButtonFileName_1) =
        newName(0, "Datei-Name des &ersten Teils:", "EditFileName_1", "ButtonFileName_1",
                "Datei-Name des ersten Teils der zerlegten Dia-Show");
    std::tie(EditFileName_2, ButtonFileName_2) =
        newName(1, "Datei-Name des &zweiten Teils:", "EditFileName_2", "ButtonFileName_2",
                "Datei-Name des zweiten Teils der zerlegten Dia-Show");
    connect(ButtonFileName_1, &QPushButton::clicked, this, [this] { ButtonFileNameClick(1); });
    connect(ButtonFileName_2, &QPushButton::clicked, this, [this] { ButtonFileNameClick(2); });

    auto* group = new QGroupBox(QStringLiteral("Beginn des zweiten Teils bei ..."), this);
    group->setObjectName(QStringLiteral("GroupBoxSplitPoint"));
    ComboBoxMagNo = new TVelComboBox(group);
    ComboBoxMagNo->setObjectName(QStringLiteral("ComboBoxMagNo"));
    ComboBoxSlideNo = new TVelComboBox(group);
    ComboBoxSlideNo->setObjectName(QStringLiteral("ComboBoxSlideNo"));
    auto* point = new QFormLayout(group);
    auto* magLabel = new QLabel(QStringLiteral("&Magazin-Nummer:"), group);
    magLabel->setBuddy(ComboBoxMagNo);
    auto* slotLabel = new QLabel(QStringLiteral("&Dia-Fach-Nummer:"), group);
    slotLabel->setBuddy(ComboBoxSlideNo);
    point->addRow(magLabel, ComboBoxMagNo);
    point->addRow(slotLabel, ComboBoxSlideNo);
    // This signal also comes when the program changes the index, so code that fills the boxes has
    // to block it.
    connect(ComboBoxMagNo, &QComboBox::currentIndexChanged, this, [this] { ComboBoxMagNoChange(); });
    connect(ComboBoxSlideNo, &QComboBox::currentIndexChanged, this, [this] { ComboBoxSlideNoChange(); });

    QHBoxLayout* buttons = NewOkCancelHelpRow(HelpTopic, ButtonOK, ButtonCancel, ButtonHelp);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(group);
    layout->addLayout(buttons);

    AdjustFormToScreen(this);
}

TSplitChoice TFormSplitSlideShow::Choice() const
{
    TSplitChoice c;
    c.FirstPartFileName = FirstPartFileName;
    c.SecondPartFileName = SecondPartFileName;
    c.SplitMagNo = SplitMagNo;
    c.SplitSlideNo = SplitSlideNo;
    return c;
}

void TFormSplitSlideShow::FormShow()
{
    EditFileName_1->clear();
    EditFileName_2->clear();
    FirstPartFileName.clear();
    SecondPartFileName.clear();
    TShowTables& tables = Window.Session->ShowTables;
    {
        // Without the blocker, clearing and the first added entry would call ComboBoxMagNoChange
        // while the list is still being built.
        const QSignalBlocker quiet(ComboBoxMagNo);
        ComboBoxMagNo->clear();
        // A table that is not open counts as no magazines; the box then stays empty with index -1.
        const int magazines = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
        for (int m = 1; m <= magazines; ++m)
            ComboBoxMagNo->addItem(QString::number(m));
        ComboBoxMagNo->setCurrentIndex(magazines > 0 ? 0 : -1);
    }
    // Called directly, because the blocked signal did not fill the slots.
    FillSlideNos();
    ButtonOK->setEnabled(false);
}

// Fills the slots of the chosen magazine and goes back to slot 1. The box's signal is blocked, so
// the caller has to bring the OK button up to date itself.
void TFormSplitSlideShow::FillSlideNos()
{
    const QSignalBlocker quiet(ComboBoxSlideNo);
    ComboBoxSlideNo->clear();
    // The entries begin at 1, the indexes at 0: index 2 is magazine 3. Without a selection, -1
    // becomes 0 and the slot list stays empty.
    const int magNo = ComboBoxMagNo->currentIndex() + 1;
    const int slots = magNo > 0 ? Window.Session->ShowTables.GetSlideCount(magNo) : 0;
    for (int s = 1; s <= slots; ++s)
        ComboBoxSlideNo->addItem(QString::number(s));
    ComboBoxSlideNo->setCurrentIndex(slots > 0 ? 0 : -1);
}

void TFormSplitSlideShow::ButtonFileNameClick(int part)
{
    TShowSplitJoin& tool = *Window.SplitJoinActions->Tool;
    const QString title = QStringLiteral("Datei speichern: ") + (part == 1 ? QStringLiteral("erste") : QStringLiteral("zweite")) +
                          QStringLiteral(" Dia-Show");
    const QString folder = tool.InitialDir();
    const QString chosen = ShowFileSaveName(
        SaveAnswer ? SaveAnswer(title, folder) : Window.DocumentActions->SaveDialog(title, folder, QString()));
    // An empty answer leaves the part's earlier name and the remembered folder as they are.
    if (!chosen.isEmpty()) {
        const QString path = QFileInfo(chosen).absoluteFilePath();
        QLineEdit* edit = part == 1 ? EditFileName_1 : EditFileName_2;
        edit->setText(path);
        edit->deselect();
        // With the cursor at the end, a path too long for the edit shows its file name and not its
        // beginning.
        edit->setCursorPosition(int(path.size()));
        (part == 1 ? FirstPartFileName : SecondPartFileName) = path;
        // The pointer may be null; then no folder is remembered. Otherwise it is stored with a
        // closing slash: "D:/Shows/a.cvl" gives "D:/Shows/".
        if (QString* last = Window.Session->Documents.DefaultSlideShowDir)
            *last = QFileInfo(path).absolutePath() + u'/';
    }
    UpdateOK();
}

void TFormSplitSlideShow::ComboBoxMagNoChange()
{
    // The slots come first, since UpdateOK reads the slot index that the refill resets.
    FillSlideNos();
    UpdateOK();
}

void TFormSplitSlideShow::ComboBoxSlideNoChange()
{
    UpdateOK();
}

void TFormSplitSlideShow::UpdateOK()
{
    // While the dialog is open, Choice() still carries the split point of the last closing, so
    // both numbers are replaced by those of the boxes. An empty box gives 0.
    TSplitChoice c = Choice();
    c.SplitMagNo = ComboBoxMagNo->currentIndex() + 1;
    c.SplitSlideNo = ComboBoxSlideNo->currentIndex() + 1;
    ButtonOK->setEnabled(SplitChoiceComplete(c));
}

void TFormSplitSlideShow::done(int result)
{
    // Every way of closing takes the split point.
    SplitMagNo = ComboBoxMagNo->currentIndex() + 1;
    SplitSlideNo = ComboBoxSlideNo->currentIndex() + 1;
    // Comes last: the base ends the dialog, and the caller reads the members as soon as exec()
    // returns.
    TRecordDialog::done(result);
}
