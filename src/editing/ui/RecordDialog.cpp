/*
 * Gives the derived dialogs their common window flags, buttons and start-up steps. A derived
 * constructor makes its widgets with the button helpers, and showEvent later calls its FormShow to
 * fill them.
 */
#include "editing/ui/RecordDialog.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

TRecordDialog::TRecordDialog(TCarvelin& window, const char* name, const QString& caption, Qt::WindowFlags extra)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint | extra),
      Window(window)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setModal(true);
    RefreshActionStatesWhenDeactivated(this);
}

QPushButton* TRecordDialog::NewButton(const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the
    // focus. Switched off here, Enter is left to the one button a dialog sets as default.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// Connects the button and registers the same topic for the dialog, so both ways lead to one page.
// The lambda keeps its own copy of the topic.
QPushButton* TRecordDialog::NewHelpButton(int topic)
{
    QPushButton* button = NewButton("ButtonHelp", QStringLiteral("&Hilfe"));
    connect(button, &QPushButton::clicked, this, [this, topic] { Window.ShowHelp(1, topic); });
    SetHelpTopic(this, topic);
    return button;
}

QHBoxLayout* TRecordDialog::NewOkCancelHelpRow(int topic, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = NewButton("ButtonOK", QStringLiteral("O&K"));
    ok->setDefault(true);
    cancel = NewButton("ButtonCancel", QStringLiteral("Abbrechen"));
    help = NewHelpButton(topic);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

// exec() on a kept dialog comes through here each time, so the fields are filled anew for each
// opening.
void TRecordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Filling the fields again then would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    // The font comes before the centring, as it can change the size the position is worked out
    // from.
    ApplyFontSize(this);
    CentreOnScreen(this);
    FormShow();
}

