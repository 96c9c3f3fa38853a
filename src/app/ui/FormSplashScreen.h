#pragma once
// TFormSplashScreen: the borderless window shown while the program starts: the splash picture
// above a status bar with the version panel and the start-up status panel.

#include <QWidget>

class QLabel;

class TFormSplashScreen : public QWidget {
    Q_OBJECT
public:
    // pictureFile: where the splash picture is kept between starts (SplashPictureFile); empty
    // draws it and keeps nothing.
    explicit TFormSplashScreen(QWidget* parent = nullptr, const QString& pictureFile = QString());

    QLabel* ImageSplashScreen = nullptr;
    QWidget* StatusBar = nullptr;
    QLabel* VersionPanel = nullptr;  // "Version: ..."
    QLabel* StatusPanel = nullptr;   // "Status: ..."

    // Writes a panel's text and lets the splash repaint at once.
    void SetVersionText(const QString& text);
    void SetStatusText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool waitCursor_ = false;
};

// The splash while the program starts; null when there is none.
extern TFormSplashScreen* FormSplashScreen;
