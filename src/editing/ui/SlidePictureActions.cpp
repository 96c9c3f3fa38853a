/*
 * Connects the slide editor's picture actions to their core and serves that core as its view. An
 * action starts an operation in Pictures, which calls back here for the file dialog, the wait
 * window, the busy cursor and the picture display. The wait window is made at first use, then
 * shown, fed with progress and closed by the core's calls.
 */
#include "editing/ui/SlidePictureActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormWait.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

const QString TSlidePictureActions::OpenPictureDialogTitle =
    QString::fromUtf8("Bild-Datei(en) für Dia(s) öffnen (Mehrfachauswahl möglich)");
const QList<QPair<QString, QString>> TSlidePictureActions::OpenPictureDialogFilters = {
    {QStringLiteral("Alle Bild-Dateien (*.jpg; *.jpeg; *.bmp;*)"), QStringLiteral("*.jpg;*.jpeg;*.bmp")},
    {QStringLiteral("JPEG Bild-Datei (*.jpg)"), QStringLiteral("*.jpg")},
    {QStringLiteral("JPEG Bild-Datei (*.jpeg)"), QStringLiteral("*.jpeg")},
    {QStringLiteral("Bitmap-Datei (*.bmp)"), QStringLiteral("*.bmp")},
};

TSlidePictureActions::TSlidePictureActions(TCarvelin& window)
    : Window(window), Pictures(window.Session->TableRules, window.WindowSettings.DefaultPictureDir)
{
    // The core reaches the user through this registration, so it comes before the actions are
    // connected.
    Pictures.View.Set(this);
    TSlidePictures* p = &Pictures;
    Window.ConnectAction(TActionId::SlideSearchPicture, this, [p] { p->SlideSearchPictureExecute(); });
    Window.ConnectAction(TActionId::SlideRemovePicture, this, [p] { p->SlideRemovePictureExecute(); });
    Window.ConnectAction(TActionId::SlideRotatePictureClockwise, this,
                         [p] { p->SlideRotatePictureClockwiseExecute(); });
    Window.ConnectAction(TActionId::SlideRotatePictureCounterClockwise, this,
                         [p] { p->SlideRotatePictureCounterClockwiseExecute(); });
    Window.ConnectAction(TActionId::SlideShowPicture, this, [this] {
        // The picture window is looked up at each trigger, not captured, as it may not exist; the
        // action then does nothing.
        if (Window.FormShowPicture)
            Window.FormShowPicture->SlideShowPictureExecute();
    });
}

TSlidePictureActions::~TSlidePictureActions()
{
    // Taken back while the object is still whole: Pictures is a member and is destroyed only after
    // this body.
    Pictures.View.Unset(this);
}

// A selected file decides the starting folder and is marked in the list: "/dias/a.jpg" opens
// "/dias" whatever initialDir says. Cancelling gives an empty list.
QStringList TSlidePictureActions::OpenPictureDialog(const QString& selectedFile, const QString& initialDir)
{
    QFileDialog dialog(DialogParent(), OpenPictureDialogTitle, selectedFile.isEmpty() ? initialDir : QFileInfo(selectedFile).absolutePath());
    MakeQuestion(dialog);
    // Set before the other properties, since Qt wants this choice made first; the size grip below
    // belongs to Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    SetLabelledNameFilters(dialog, OpenPictureDialogFilters);
    if (!selectedFile.isEmpty())
        dialog.selectFile(selectedFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void TSlidePictureActions::ShowWait()
{
    // The new window is not stored here: the next line relies on its constructor to set FormWait.
    if (!FormWait)
        new TFormWait(&Window);
    FormWait->show();
}

void TSlidePictureActions::WaitProgress(int position, int count, const QString& text)
{
    Window.ShowProgressText(text);
    // Progress may come without a visible wait window. The status bar then shows the text alone,
    // and the events are processed here so that it gets painted during the long operation.
    if (FormWait && FormWait->isVisible())
        FormWait->ShowProgress(position, count, text);
    else
        QCoreApplication::processEvents();
}

void TSlidePictureActions::CloseWait()
{
    Window.ClearProgressText();
    // Closed, not deleted here; ShowWait makes a new one only when FormWait is null.
    if (FormWait)
        FormWait->close();
}

void TSlidePictureActions::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TSlidePictureActions::BusyCursor(bool busy)
{
    SetBusyCursor(busy);
}

void TSlidePictureActions::ShowPictureOfRecord(TSQLMemTable& table)
{
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(table);
}
