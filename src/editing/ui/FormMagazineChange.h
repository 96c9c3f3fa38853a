#pragma once
// TFormMagazineChange ("Magazin-Wechsel"): the prompt the remote control shows at a change of
// magazines during a show: a text and a clip of a magazine being coupled on or off. It stays on
// top of the program's windows without a modal loop (the window flag; on Wayland the
// compositor decides), its caller sets text and clip, shows it and closes it; closing the show
// closes it too. OK, Enter and Escape close it.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TAnimate;

class TFormMagazineChange : public QDialog {
    Q_OBJECT
public:
    explicit TFormMagazineChange(QWidget* parent = nullptr);
    ~TFormMagazineChange() override;

    QLabel* LabelMagazineChange;
    QFrame* Panel;
    TAnimate* AnimateMagazineChange;
    QPushButton* ButtonOK;

    // What a caller does: the text, the clip (named below the Bitmaps folder as the caller has
    // it, e.g. "VRC\AVI\AddMagazine.avi"), the animation started, the window shown without
    // waiting.
    void ShowPrompt(const QString& text, const QString& clip);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // As large as the prompt's text needs in the window's font, centred on the screen.
    void FitToText();
};

// The one magazine-change window; made on first use (FormMagazineChangeInstance).
extern TFormMagazineChange* FormMagazineChange;
TFormMagazineChange* FormMagazineChangeInstance();
