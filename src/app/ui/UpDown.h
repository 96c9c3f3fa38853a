#pragma once
// TUpDown: a pair of small arrow buttons, one above the other, that report which of them was
// clicked (the class library's up-down control without a buddy and without its position).
// The arrow keys do nothing with it.

#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    QToolButton* UpperButton() const { return upper_; }
    QToolButton* LowerButton() const { return lower_; }

Q_SIGNALS:
    // The upper (true) or the lower arrow was clicked.
    void Click(bool upper);

private:
    QToolButton* upper_;
    QToolButton* lower_;
};
