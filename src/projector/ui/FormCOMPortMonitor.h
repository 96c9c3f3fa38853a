#pragma once
// TFormCOMPortMonitor: the window "Monitor für den seriellen Port", the program's only log. It
// shows the serial monitor's text (projector/COMPortMonitorLog.h) and adds its buttons: saving
// the text, writing every line to a file as it arrives, closing with a question when lines are
// unsaved. The link writes its lines whether or not the window is visible, from the window
// thread and the audio thread; the window catches up on the window thread, in order.

#include "projector/COMPortMonitorLog.h"

#include <QWidget>
#include <atomic>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TCarvelin;

class TFormCOMPortMonitor : public QWidget {
    Q_OBJECT
public:
    explicit TFormCOMPortMonitor(TCarvelin& window);
    ~TFormCOMPortMonitor() override;

    TCarvelin& Window;
    // The monitor's text, counter, start time and log file.
    TCOMPortMonitorLog Log;

    // Appends one monitor line; any thread.
    void WriteStringToCOMPortMonitorWindow(const QString& text);

    void CheckBoxWriteImmediatelyClick();
    void ButtonSaveClick();
    void ButtonCloseClick();

    QPlainTextEdit* RichEditMonitor;
    QCheckBox* CheckBoxWriteImmediately;
    QPushButton *ButtonSave, *ButtonClose, *ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // Brings the text control up to the monitor's text, scrolls to its end and sets the save
    // button (after every change of the text).
    void RichEditMonitorChange();
    void ShowFileError(const QString& fileName);
    QString JournalDir() const;

    qsizetype shown_ = 0;                 // characters of the monitor's text in the control
    std::atomic<bool> updatePosted_{false};
};
