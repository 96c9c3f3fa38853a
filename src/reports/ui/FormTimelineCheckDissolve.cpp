/*
 * Offers six check boxes for the finishing options in a modal dialog and keeps them in step with
 * six flags of the settings. ShowModal runs it; at each show event FormShow fits the window to its
 * font, places it and loads the flags, and ButtonOKClick alone writes them back. The buttons and
 * reject leave through done with 1 for OK or 2 for Cancel. The window's place depends on the error
 * and warning counts the session's timeline check holds at that moment.
 */
#include "reports/ui/FormTimelineCheckDissolve.h"

#include "app/DefaultValues.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "reports/FinishingOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Set by the first dialog built and cleared when that one is destroyed; a second instance leaves
// it alone. It is null before and after, so users have to allow for that.
TFormTimelineCheckDissolve* FormTimelineCheckDissolve = nullptr;

namespace {

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// The position is relative to the group, not to the window. Margins are equal: 12 + 284 + 12 gives
// the group's width of 308.
QCheckBox* Box(QGroupBox* group, const char* name, const char* caption, const char* hint, int top)
{
    auto* box = new QCheckBox(T(caption), group);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(T(hint));
    box->setGeometry(12, top, 284, 17);
    return box;
}

QGroupBox* Group(QWidget* form, const char* name, const char* caption, int top, int height)
{
    auto* group = new QGroupBox(T(caption), form);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(8, top, 308, height);
    return group;
}

// The three callers pass 8, 116 and 224, which leaves 16 pixels between buttons of 92. Without
// auto-default, Return goes to the default button OK even when another button has the focus.
QPushButton* Button(QWidget* form, const char* name, const char* caption, int left)
{
    auto* button = new QPushButton(T(caption), form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 378, 92, 25);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFormTimelineCheckDissolve::TFormTimelineCheckDissolve(TDefaultValues& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | QuestionFlags),
      Settings(settings)
{
    if (!FormTimelineCheckDissolve)
        FormTimelineCheckDissolve = this;
    setObjectName(QStringLiteral("FormTimelineCheckDissolve"));
    RefreshActionStatesWhenDeactivated(this);
    setWindowTitle(T("Timeline-Check: Überblend- und Standzeiten"));
    setModal(true);
    resize(324, 411);

    // Everything stands at fixed places without a layout. A group starts 6 pixels below the one
    // before, as in 6 + 46 + 6 = 58 and 110 + 90 + 6 = 206, so a taller group means moving all
    // that follows, down to the note and the buttons.
    GroupBoxMagazineComment = Group(this, "GroupBoxMagazineComment", "Magazin-Kommentar", 6, 46);
    CheckBoxAdoptSlideCommentsToMagazine =
        Box(GroupBoxMagazineComment, "CheckBoxAdoptSlideCommentsToMagazine",
            "&Dia-Kommentare ==> Magazin-Kommentar",
            "Die Kommentare des ersten und letzten Dias eines Magazins als Magazin-Kommentar "
            "übernehmen",
            21);
    GroupBoxUseBrightness =
        Group(this, "GroupBoxUseBrightness", "Standardwert für Helligkeit verwenden", 58, 46);
    CheckBoxUseBrightness = Box(GroupBoxUseBrightness, "CheckBoxUseBrightness", "Für &alle Programm-Schritte",
                                "Standardwert für Helligkeit bei allen Programm-Schritten verwenden", 21);
    GroupBoxUseDissolve =
        Group(this, "GroupBoxUseDissolve", "Standardwert für Überblendzeiten verwenden", 110, 90);
    CheckBoxUseDissolveNormal =
        Box(GroupBoxUseDissolve, "CheckBoxUseDissolveNormal", "Bei &normaler Überblendung",
            "Standardwert für Überblendzeit bei normaler Überblendung verwenden", 21);
    CheckBoxUseHandlingForFormatChange =
        Box(GroupBoxUseDissolve, "CheckBoxUseHandlingForFormatChange", "Bei Dia-Format-&Wechsel",
            "Standardwert für Überblendzeit bzw. Ab-/Aufblenden bei Dia-Format-Wechsel verwenden", 43);
    CheckBoxUseDissolveNullRows =
        Box(GroupBoxUseDissolve, "CheckBoxUseDissolveNullRows", "Bei N&ull-Zeilen (Abblendzeit)",
            "Standardwert für Überblendzeit bei Null-Zeilen verwenden (Abblendzeit)", 65);
    GroupBoxUseTimer = Group(this, "GroupBoxUseTimer", "Standardwert für Standzeiten verwenden", 206, 46);
    CheckBoxUseTimerNormal = Box(GroupBoxUseTimer, "CheckBoxUseTimerNormal", "Bei n&ormaler Überblendung",
                                 "Standardwert für Standzeit bei normaler Überblendung verwenden", 21);

    LabelHint = new QLabel(TimelineCheckDissolveNote(), this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setAutoFillBackground(true);
    LabelHint->setMargin(4);
    QPalette yellow = LabelHint->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    yellow.setColor(QPalette::WindowText, Qt::black);
    LabelHint->setPalette(yellow);
    LabelHint->setGeometry(8, 262, 308, 104);

    ButtonOK = Button(this, "ButtonOK", "O&K", 8);
    ButtonOK->setDefault(true);
    ButtonCancel = Button(this, "ButtonCancel", "Abbrechen", 116);
    ButtonHelp = Button(this, "ButtonHelp", "&Hilfe", 224);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormTimelineCheckDissolve::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormTimelineCheckDissolve::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormTimelineCheckDissolve::HelpExecute);
    SetHelpTopic(this, 15);

    // Has to come before the size is fixed, so that the fixed size is the one adjusted for the
    // screen.
    AdjustFormToScreen(this);
    setFixedSize(size()); // a dialog border: no resizing
}

TFormTimelineCheckDissolve::~TFormTimelineCheckDissolve()
{
    if (FormTimelineCheckDissolve == this)
        FormTimelineCheckDissolve = nullptr;
}

int TFormTimelineCheckDissolve::ShowModal()
{
    const int result = exec();
    // Whatever is not 1 counts as Cancel, so callers have two results to deal with.
    return result == 1 ? 1 : 2;
}

void TFormTimelineCheckDissolve::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormTimelineCheckDissolve::FormShow()
{
    // Font and fitting come first, because the position below is worked out from the size of the
    // finished window frame.
    ApplyFontSize(this);
    // Group titles, boxes and the note whole in the font shown.
    FitFormToContents(this);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1920, 1200);
    // The main window's work area is preferred, then the screen's available area; without a screen
    // an assumed monitor of 1920 by 1200 stands in.
    const QRect area = Carvelin ? Carvelin->GetWorkArea() : screen ? screen->availableGeometry() : monitor;
    int errors = 0, warnings = 0, timelineBottom = monitor.bottom();
    // Without a main window both counts stay 0 and the monitor's bottom stands for the timeline's.
    if (Carvelin) {
        errors = Carvelin->Session->TimelineCheck.TimelineCheckErrorCount;
        warnings = Carvelin->Session->TimelineCheck.TimelineCheckWarningCount;
        // The lower edge of the timeline group in screen coordinates, the same system as monitor
        // and area.
        if (Carvelin->GroupBoxTimeline)
            timelineBottom = Carvelin->GroupBoxTimeline
                                 ->mapToGlobal(QPoint(0, Carvelin->GroupBoxTimeline->height()))
                                 .y();
    }
    MoveWindowFrame(this, TimelineCheckDissolvePosition(errors, warnings, monitor, area, WindowFrame(this).size(),
                                                        timelineBottom));
    // Loaded anew at each showing, so ticks dropped with Cancel do not come back the next time.
    CheckBoxAdoptSlideCommentsToMagazine->setChecked(Settings.AdoptSlideCommentsToMagazine);
    CheckBoxUseBrightness->setChecked(Settings.UseBrightness);
    CheckBoxUseDissolveNormal->setChecked(Settings.UseDissolve);
    CheckBoxUseHandlingForFormatChange->setChecked(Settings.UseHandlingForFormatChange);
    CheckBoxUseDissolveNullRows->setChecked(Settings.UseDissolveNullRows);
    CheckBoxUseTimerNormal->setChecked(Settings.UseTimer);
}

// The flags are written before done ends the modal loop, so the caller of ShowModal already finds
// the new values. A new check box needs a line here and one in FormShow.
void TFormTimelineCheckDissolve::ButtonOKClick()
{
    Settings.AdoptSlideCommentsToMagazine = CheckBoxAdoptSlideCommentsToMagazine->isChecked();
    Settings.UseBrightness = CheckBoxUseBrightness->isChecked();
    Settings.UseDissolve = CheckBoxUseDissolveNormal->isChecked();
    Settings.UseHandlingForFormatChange = CheckBoxUseHandlingForFormatChange->isChecked();
    Settings.UseDissolveNullRows = CheckBoxUseDissolveNullRows->isChecked();
    Settings.UseTimer = CheckBoxUseTimerNormal->isChecked();
    done(1);
}

void TFormTimelineCheckDissolve::ButtonCancelClick() { done(2); }

// Escape and the window's close button arrive here. The base class would end with 0; this keeps
// the result equal to that of the Cancel button.
void TFormTimelineCheckDissolve::reject() { done(2); }


// Uses the topic number given to SetHelpTopic in the constructor; the two have to be changed
// together. Without a main window nothing happens.
void TFormTimelineCheckDissolve::HelpExecute()
{
    if (Carvelin)
        Carvelin->ShowHelp(1, 15);
}
