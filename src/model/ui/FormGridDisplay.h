#pragma once
// The column display windows of the three editor grids: "Anzeige im Magazin-Editor",
// "Anzeige im Dia-Editor" and "Anzeige im Timeline-Editor". One check box per column (per
// field: a box may stand for several columns of one field, the program number in each
// timeline band), the row-height factor and, for the slide and timeline grids, the small
// pictures of code cells. The windows keep no state: they act on the main window's grids,
// whose layout texts and picture settings keep the choice across runs.

#include "model/GridRules.h"

#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QLineEdit;
class QShowEvent;
class TDbAltGrid;
class TGridEditors;

class TFormGridDisplay : public QDialog {
    Q_OBJECT
public:
    TFormGridDisplay(TEditorGrid kind, TGridEditors& editors, QWidget* parent);

    TEditorGrid Kind;
    TGridEditors& Editors;
    TDbAltGrid* Grid() const;

    // A column box and the fields of the columns it shows or hides.
    struct TColumnBox {
        QCheckBox* Box = nullptr;
        QStringList Fields;
    };
    std::vector<TColumnBox> ColumnBoxes;
    QCheckBox* ColumnBox(const QString& name) const;

    QSpinBox* UpDownRowHeight = nullptr;
    QLineEdit* EditRowHeight = nullptr;
    QCheckBox* CheckBoxShowImages = nullptr;  // none in the magazine window
    QPushButton *ButtonShowAllColumns = nullptr, *ButtonFitColumnWidth = nullptr,
                *ButtonClose = nullptr, *ButtonHelp = nullptr;

    // The boxes take the grid's state (see showEvent).
    void FormShow();
    // "Alle Spalten an&zeigen" is enabled unless every column box is checked.
    void UpdateShowAllColumnsButton();
    // A column box: its columns follow it, the grid's column moves to the first usable one
    // from the box's column on; no refit.
    void ColumnBoxClick(const TColumnBox& box);
    void UpDownRowHeightClick();
    void CheckBoxShowImagesClick();
    void ButtonShowAllColumnsClick();
    void ButtonFitColumnWidthClick();
    void ButtonCloseClick();
    void HelpExecute();

protected:
    void showEvent(QShowEvent* event) override;

    // The window's groups: a caption and its boxes (object name, caption, fields).
    struct TBoxDef {
        const char* Name;
        const char* Caption;
        QStringList Fields;
    };
    struct TGroupDef {
        QString Caption;
        std::vector<TBoxDef> Boxes;
    };
    // Builds the controls: the groups in columns of at most rowsPerColumn boxes, the height
    // factor with its hint, the picture box (empty caption: none).
    void Build(const std::vector<TGroupDef>& groups, const QString& heightHint, const QString& imagesCaption,
               const QString& imagesHint);
};

class TFormGridMagazineDisplay : public TFormGridDisplay {
    Q_OBJECT
public:
    TFormGridMagazineDisplay(TGridEditors& editors, QWidget* parent);
};

class TFormGridSlideDisplay : public TFormGridDisplay {
    Q_OBJECT
public:
    TFormGridSlideDisplay(TGridEditors& editors, QWidget* parent);
};

class TFormGridTimelineDisplay : public TFormGridDisplay {
    Q_OBJECT
public:
    TFormGridTimelineDisplay(TGridEditors& editors, QWidget* parent);
};

std::unique_ptr<TFormGridDisplay> MakeFormGridDisplay(TEditorGrid kind, TGridEditors& editors, QWidget* parent);
