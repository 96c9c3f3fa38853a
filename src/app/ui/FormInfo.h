#pragma once
// TFormInfo: the modal window "Programm-Info" with the program's name, the system, the OpenGL
// and GLU implementation, the program version and the maker's links, around a textured cube
// that turns while the window is open (arrow keys change its speeds, Space starts it afresh).
// The cube is drawn once a frame from the measured time; where no GL context can be made the
// panel stays plain and everything else is shown as usual.

#include "app/CubeAnimation.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TClock;
class TCubeView;
class THyperLink;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    // clock: what the animation measures its steps with (the steady clock in the program).
    explicit TFormInfo(QWidget* parent = nullptr);
    TFormInfo(TClock& clock, QWidget* parent);
    ~TFormInfo() override;

    QLabel *LabelText_1, *LabelText_2;
    QFrame* PanelCube;
    // The GL surface in the panel and the container that places it; null where no GL context
    // can be made.
    TCubeView* CubeView = nullptr;
    QWidget* CubeContainer = nullptr;
    QLabel *LabelWindowsVersionLeft, *LabelWindowsVersionRight;
    QLabel* LabelOpenGLInfoLeft;
    QPlainTextEdit* MemoOpenGLInfo;
    QToolButton* SpeedButtonToggleMemoSize;
    QLabel *LabelProgramVersionLeft, *LabelProgramVersionRight;
    QLabel *LabelHomePage, *LabelNews, *LabelDownloadCenter, *LabelEMail;
    THyperLink *HyperLinkHomePage, *HyperLinkNews, *HyperLinkDownloadCenter, *HyperLinkEMail;
    QPushButton* ButtonOK;

    TCubeAnimation Animation;
    // Drives the frames while the window is shown (and a GL view draws).
    QTimer* FrameTimer;
    // The memo's height while the toggle button is up: one line of its font (set at each showing).
    int MemoHeight = 0;
    // The memo's height while the toggle button is down.
    static constexpr int MemoHeightDown = 150;

    // One frame: the animation moves on by the time measured since the last one, the cube is
    // drawn again.
    void ApplicationIdle();
    // A key of the window (seen before its controls): true when it was consumed.
    bool FormKeyDown(int key);
    void SpeedButtonToggleMemoSizeClick();
    void ButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // OK is also the cancel button: Escape and the close box close with OK.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FillOpenGLInfo();
    QString glVendor_, glRenderer_, glVersion_;
    bool forwardingKey_ = false;
};
