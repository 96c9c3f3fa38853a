#pragma once
// TRecordDialog: the frame of the record dialogs: a modal dialog of the main window that stays
// on top, opens centred on the screen with the user's font size, fills itself each time it is
// shown (FormShow) and refreshes the main window's action states when it loses the activation.

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class TCarvelin;

class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    TCarvelin& Window;

protected:
    // `extra` adds window flags to the dialog's (title, system menu, close box, on top).
    TRecordDialog(TCarvelin& window, const char* name, const QString& caption, Qt::WindowFlags extra = {});
    virtual void FormShow() = 0;
    // A button that is no default button, with its hint.
    QPushButton* NewButton(const char* name, const QString& caption, const QString& hint = QString());
    // "&Hilfe" and F1, both opening the dialog's help topic.
    QPushButton* NewHelpButton(int topic);
    // The row "O&K" (the default button), "Abbrechen" and "&Hilfe" at the right.
    QHBoxLayout* NewOkCancelHelpRow(int topic, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

    void showEvent(QShowEvent* event) override;
};
