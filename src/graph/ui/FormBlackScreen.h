#pragma once
// TFormBlackScreen: a black window without border, on top, filling the second monitor while the
// screen simulation runs full screen there. With one monitor it is not shown: it never covers
// the primary screen.

#include <QWidget>

class TFormBlackScreen : public QWidget {
public:
    explicit TFormBlackScreen(QWidget* parent = nullptr);

    // Shown on monitor 1's screen (nothing without one).
    void ShowOnMonitor1();
    // Placed on monitor 1 (the next screen after the primary one) and filling it; hidden again
    // when there is no such screen.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
