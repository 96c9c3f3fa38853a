/*
 * Shows a small non-modal prompt with a line of text and a running clip, kept as one shared
 * window. FormMagazineChangeInstance makes that window on first use, and the global pointer
 * follows its life through constructor and destructor. ShowPrompt sets text and clip before the
 * window appears; the size is fitted in showEvent, or at once when the window is already up.
 * Hiding pauses the clip, and the next show event starts it again if it is still active.
 */
#include "editing/ui/FormMagazineChange.h"

#include "app/ui/Animate.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"

#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QPushButton>

TFormMagazineChange* FormMagazineChange = nullptr;

TFormMagazineChange* FormMagazineChangeInstance()
{
    // The result of new is not assigned here because the constructor itself stores the window in
    // FormMagazineChange.
    if (!FormMagazineChange)
        new TFormMagazineChange(Carvelin);
    return FormMagazineChange;
}

TFormMagazineChange::TFormMagazineChange(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint)
{
    // Only the first window registers; a further one leaves the shared pointer alone, and the
    // destructor clears it only for the registered window.
    if (!FormMagazineChange)
        FormMagazineChange = this;
    setObjectName(QStringLiteral("FormMagazineChange"));
    setWindowTitle(QStringLiteral("Magazin-Wechsel"));
    setModal(false);
    setFixedSize(247, 175);

    LabelMagazineChange = new QLabel(QString::fromUtf8("Bitte nächstes Magazin ankoppeln!"), this);
    LabelMagazineChange->setObjectName(QStringLiteral("LabelMagazineChange"));
    LabelMagazineChange->setAlignment(Qt::AlignCenter);
    LabelMagazineChange->setGeometry(6, 12, 235, 16);

    // Two lowered bevels around the clip.
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setLineWidth(2);
    Panel->setGeometry(41, 38, 165, 83);
    AnimateMagazineChange = new TAnimate(Panel);
    AnimateMagazineChange->setObjectName(QStringLiteral("AnimateMagazineChange"));
    AnimateMagazineChange->setGeometry(2, 2, 161, 79);

    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(89, 140, 69, 20);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::close);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

TFormMagazineChange::~TFormMagazineChange()
{
    if (FormMagazineChange == this)
        FormMagazineChange = nullptr;
}

void TFormMagazineChange::ShowPrompt(const QString& text, const QString& clip)
{
    LabelMagazineChange->setText(text);
    AnimateMagazineChange->SetFileName(clip);
    AnimateMagazineChange->SetActive(true);
    // show() on a visible window sends no show event, so the new text has to be fitted here.
    if (isVisible())
        FitToText();
    show();
}

void TFormMagazineChange::FitToText()
{
    FitFormToContents(this);
    CentreOnScreen(this);
}

void TFormMagazineChange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The font comes first, as FitToText measures the text in it.
    ApplyFontSize(this);
    if (AnimateMagazineChange->Active())
        AnimateMagazineChange->SetActive(true);
    FitToText();
}

void TFormMagazineChange::hideEvent(QHideEvent* event)
{
    // A closed prompt does not play on; shown again, an active clip goes on.
    if (QMovie* movie = AnimateMagazineChange->Movie())
        movie->setPaused(true);
    QDialog::hideEvent(event);
}
