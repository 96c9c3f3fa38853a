/*
 * Builds a frameless, always-on-top window with a picture above a thin status strip. The text
 * setters run the event loop themselves, so new text appears even while the caller is busy.
 * Showing the window takes the application's wait cursor, then sizes and centres the window from
 * the picture; hiding it gives the cursor back.
 */
#include "app/ui/FormSplashScreen.h"

#include "app/ShellLayout.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/ProgramBitmaps.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormSplashScreen* FormSplashScreen = nullptr;

TFormSplashScreen::TFormSplashScreen(QWidget* parent, const QString& pictureFile)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplashScreen"));
    setFont(QFont(QStringLiteral("Arial")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // This grey shows in the 2-pixel margin the layout leaves round the picture and strip.
    pal.setColor(QPalette::Window, Qt::gray);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2); // BorderWidth 2
    layout->setSpacing(0);
    ImageSplashScreen = new QLabel(this);
    ImageSplashScreen->setObjectName(QStringLiteral("ImageSplashScreen"));
    ImageSplashScreen->setPixmap(
        QPixmap::fromImage(LoadSplashPicture(pictureFile, TCarvelin::ProgramVersion())));
    ImageSplashScreen->setAlignment(Qt::AlignCenter);
    layout->addWidget(ImageSplashScreen);

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(18);
    StatusBar->setAutoFillBackground(true);
    QPalette barPal = StatusBar->palette();
    barPal.setColor(QPalette::Window, QColor(0xe0, 0xe0, 0xe0));
    StatusBar->setPalette(barPal);
    auto* bar = new QHBoxLayout(StatusBar);
    bar->setContentsMargins(4, 0, 4, 0);
    VersionPanel = new QLabel(QStringLiteral("Version: "), StatusBar);
    StatusPanel = new QLabel(QStringLiteral("Status: "), StatusBar);
    bar->addWidget(VersionPanel);
    bar->addWidget(StatusPanel);
    bar->addStretch();
    layout->addWidget(StatusBar);
    StepsAsideForQuestions(this);
}

void TFormSplashScreen::SetVersionText(const QString& text)
{
    VersionPanel->setText(text);
    // Other pending events run here too, so callers can be re-entered before this returns.
    QCoreApplication::processEvents();
}

void TFormSplashScreen::SetStatusText(const QString& text)
{
    StatusPanel->setText(text);
    QCoreApplication::processEvents();
}

void TFormSplashScreen::showEvent(QShowEvent* event)
{
    // The hourglass stands while the splash does: not over a question it stepped aside for.
    if (!waitCursor_) {
        // Override cursors stack, so the flag pairs one push with one restore even if show events
        // repeat.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
    if (ReturnsFromAside(this)) {
        QWidget::showEvent(event);
        return;
    }
    const QSize picture = ImageSplashScreen->pixmap().size();
    // The 4 is the 2-pixel margin on both sides: a 400 x 300 picture gives 404 x 322, with the
    // 18-pixel strip.
    resize(picture.width() + 4, picture.height() + StatusBar->height() + 4);
    const auto widths = SplashPanelWidths(picture.width());
    // Fixed widths keep the panels from shifting when their texts change.
    VersionPanel->setFixedWidth(widths[0]);
    StatusPanel->setFixedWidth(widths[1]);
    // Must follow the resize, because rect() supplies the half size subtracted from the screen's
    // centre.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TFormSplashScreen::hideEvent(QHideEvent* event)
{
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    QWidget::hideEvent(event);
}
