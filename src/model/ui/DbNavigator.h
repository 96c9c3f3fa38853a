#pragma once
// TDBNavigator: the four record buttons (first, prior, next, last) of an editor. A click moves
// the bound table's cursor and then tells the owner which button it was; the owner sets the
// buttons' states from its scroll states (the ends of the table).

#include <QWidget>
#include <functional>

class QToolButton;
class TSQLMemTable;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);

    TSQLMemTable* DataSet = nullptr;
    // After the move (empty: nothing more).
    std::function<void(TNavigateBtn button)> Click;

    QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    // First and prior, next and last enable in pairs.
    void SetButtonStates(bool firstPrior, bool nextLast);
    // Moves the table as the button does, then runs Click.
    void BtnClick(TNavigateBtn button);

private:
    QToolButton* buttons_[4];
};
