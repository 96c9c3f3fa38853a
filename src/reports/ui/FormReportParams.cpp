/*
 * Lets the user choose which reports to produce and how they are laid out, working directly on the
 * report settings passed in. The constructor builds and connects the controls, FormShow copies the
 * settings into them, and only ButtonOKClick copies them back. Every loop over the report kinds
 * reaches its box through ReportCheckBox, so that mapping joins the settings, the layout and the
 * click handlers. The state of the box for all reports is derived from the others and is not
 * stored.
 */
#include "reports/ui/FormReportParams.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// T needs a constructor taking a text and a parent, as QCheckBox and QRadioButton have. Caption
// and hint are read as UTF-8, the object name as Latin-1.
template <class T>
T* NewControl(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* control = new T(QString::fromUtf8(caption), parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setToolTip(QString::fromUtf8(hint));
    return control;
}

} // namespace

// The settings are held by reference, not copied, so they must live as long as the dialog.
TFormReportParams::TFormReportParams(TCarvelin& window, TReportSettings& settings)
    : TRecordDialog(window, "FormReportParams", QStringLiteral("Bericht-Einstellungen"),
                    Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Settings(settings)
{
    GroupBoxShowWhat = new QGroupBox(QStringLiteral("Was soll gezeigt werden?"), this);
    GroupBoxShowWhat->setObjectName(QStringLiteral("GroupBoxShowWhat"));
    QWidget* what = GroupBoxShowWhat;
    CheckBoxShowAll = NewControl<QCheckBox>(what, "CheckBoxShowAll", "&Alle", "Alle anzeigen");
    CheckBoxShowDescription = NewControl<QCheckBox>(what, "CheckBoxShowDescription", "&Beschreibung der Dia-Show",
                                                    "Beschreibung der Dia-Show anzeigen");
    CheckBoxShowMagazines = NewControl<QCheckBox>(what, "CheckBoxShowMagazines", "&Magazine", "Alle Magazine anzeigen");
    CheckBoxShowSlides = NewControl<QCheckBox>(what, "CheckBoxShowSlides", "&Dias", "Alle Dias anzeigen");
    CheckBoxShowTimeline = NewControl<QCheckBox>(what, "CheckBoxShowTimeline", "&Timeline",
                                                 "Alle Programm-Schritte in der Timeline anzeigen");
    CheckBoxShowTimelineAbstract =
        NewControl<QCheckBox>(what, "CheckBoxShowTimelineAbstract", "Timeline-&Zusammenfassung",
                              "Zusammenfassung der Timeline anzeigen (Magazin- und Dia-Nummern)");
    CheckBoxShowFirstSlides = NewControl<QCheckBox>(what, "CheckBoxShowFirstSlides", "&Start-Dias aller Magazine",
                                                    "Start-Dias (jeweils erstes Dia) aller Magazine anzeigen");
    CheckBoxShowInfo = NewControl<QCheckBox>(what, "CheckBoxShowInfo", "Dia-Show-&Info",
                                             "Zusammenfassende Informationen zur Dia-Show anzeigen");
    auto* whatLayout = new QVBoxLayout(GroupBoxShowWhat);
    whatLayout->addWidget(CheckBoxShowAll);
    // The boxes are laid out in the order of the report kinds. They must all have been created
    // above, because ReportCheckBox returns the member pointers as they are at the time of the
    // call.
    for (int k = 0; k < ReportKindCount; ++k) {
        QCheckBox* box = ReportCheckBox(TReportKind(k));
        whatLayout->addWidget(box);
        // Connected to clicked, which only a user's click emits, and not to toggled. With toggled,
        // clearing one report box would clear the box for all, whose handler would then clear the
        // other six as well.
        connect(box, &QCheckBox::clicked, this, [this] { CheckBoxShowSpecialClick(); });
    }
    connect(CheckBoxShowAll, &QCheckBox::clicked, this, [this] { CheckBoxShowAllClick(); });

    GroupBoxShowHow = new QGroupBox(QStringLiteral("Wie soll es gezeigt werden?"), this);
    GroupBoxShowHow->setObjectName(QStringLiteral("GroupBoxShowHow"));
    QWidget* how = GroupBoxShowHow;
    CheckBoxSeparateReports =
        NewControl<QCheckBox>(how, "CheckBoxSeparateReports", "S&eparate Berichte", "Separate Berichte anzeigen");
    CheckBoxSeparateReports->setChecked(true);
    // The user can't change this box, but it still takes part in the round trip: FormShow replaces
    // the checked state set above with the stored one, and OK writes that back.
    CheckBoxSeparateReports->setEnabled(false);
    // The two radio buttons share the group box as parent, which makes them exclude each other
    // without a button group.
    RadioButtonPagePortrait = NewControl<QRadioButton>(how, "RadioButtonPagePortrait", "H&ochformat",
                                                       "Bericht im Hochformat anzeigen");
    RadioButtonPageLandscape = NewControl<QRadioButton>(how, "RadioButtonPageLandscape", "&Querformat",
                                                        "Bericht im Querformat anzeigen");
    CheckBoxPrintWithoutPreview = NewControl<QCheckBox>(how, "CheckBoxPrintWithoutPreview", "Bericht ohne &Vorschau drucken",
                                                        "Bericht sofort drucken (ohne Vorschau)");
    auto* howLayout = new QVBoxLayout(GroupBoxShowHow);
    // The element type is spelled out because the list mixes check boxes and radio buttons, from
    // which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxSeparateReports, RadioButtonPagePortrait,
                                                      RadioButtonPageLandscape, CheckBoxPrintWithoutPreview})
        howLayout->addWidget(w);

    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = NewButton("ButtonCancel", QStringLiteral("Abbrechen"));
    ButtonHelp = NewHelpButton(47);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxShowWhat);
    layout->addWidget(GroupBoxShowHow);
    layout->addLayout(buttons);
    AdjustFormToScreen(this);
}

// The kind is used as an array index without a range check, so it must lie between 0 and
// ReportKindCount - 1. A new report kind needs its box at the same position here; if it were left
// out, the last entry would be null and the loops would dereference it.
QCheckBox* TFormReportParams::ReportCheckBox(TReportKind kind) const
{
    // The boxes stand in the order of the reports.
    QCheckBox* const boxes[ReportKindCount] = {CheckBoxShowDescription,      CheckBoxShowMagazines,
                                               CheckBoxShowSlides,           CheckBoxShowTimeline,
                                               CheckBoxShowTimelineAbstract, CheckBoxShowFirstSlides,
                                               CheckBoxShowInfo};
    return boxes[int(kind)];
}

bool TFormReportParams::AllChecked() const
{
    for (int k = 0; k < ReportKindCount; ++k)
        if (!ReportCheckBox(TReportKind(k))->isChecked())
            return false;
    return true;
}

void TFormReportParams::FormShow()
{
    for (int k = 0; k < ReportKindCount; ++k)
        ReportCheckBox(TReportKind(k))->setChecked(Settings.Chosen(TReportKind(k)));
    CheckBoxSeparateReports->setChecked(Settings.ReportSeparate);
    CheckBoxPrintWithoutPreview->setChecked(Settings.ReportPrintWithoutPreview);
    // Must follow the loop, since AllChecked reads the boxes and not the settings. With six of the
    // seven reports chosen this box ends up clear.
    CheckBoxShowAll->setChecked(AllChecked());
    // Going from portrait to landscape, Qt ignores the first call, as the checked button of an
    // exclusive pair can't be cleared directly; checking the other button in the next line then
    // clears it.
    RadioButtonPagePortrait->setChecked(Settings.ReportLandscape == 0);
    RadioButtonPageLandscape->setChecked(Settings.ReportLandscape == 1);
    ButtonOK->setFocus();
}

// The clicked box already has its new state here. With three reports chosen and this box clear,
// one click checks all seven and a second click clears all seven, so the earlier choice of three
// is not restored.
void TFormReportParams::CheckBoxShowAllClick()
{
    // Setting a box's state does not run its click handler.
    for (int k = 0; k < ReportKindCount; ++k)
        ReportCheckBox(TReportKind(k))->setChecked(CheckBoxShowAll->isChecked());
}

// Clicking the last unchecked report therefore also checks the box for all, and clearing any one
// report clears it.
void TFormReportParams::CheckBoxShowSpecialClick() { CheckBoxShowAll->setChecked(AllChecked()); }

void TFormReportParams::ButtonOKClick()
{
    for (int k = 0; k < ReportKindCount; ++k)
        Settings.Chosen(TReportKind(k)) = ReportCheckBox(TReportKind(k))->isChecked();
    Settings.ReportSeparate = CheckBoxSeparateReports->isChecked();
    Settings.ReportPrintWithoutPreview = CheckBoxPrintWithoutPreview->isChecked();
    // Whatever is not portrait is stored as landscape, 1.
    Settings.ReportLandscape = RadioButtonPagePortrait->isChecked() ? 0 : 1;
    // Closes the dialog last, so a caller that sees it accepted finds the settings complete.
    accept();
}

void TFormReportParams::ButtonCancelClick() { reject(); }
