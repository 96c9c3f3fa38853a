#include "app/ui/MessageDlgWidget.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

int ShowMessageDlgWidget(const TMessageDlgRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    switch (request.Type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons;
    if (request.Buttons & mbYes)
        buttons |= QMessageBox::Yes;
    if (request.Buttons & mbNo)
        buttons |= QMessageBox::No;
    if (request.Buttons & mbOK)
        buttons |= QMessageBox::Ok;
    if (request.Buttons & mbNoToAll)
        buttons |= QMessageBox::NoToAll;
    if (request.Buttons & mbYesToAll)
        buttons |= QMessageBox::YesToAll;
    if (request.Buttons & mbCancel)
        buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons);
    if (request.Buttons & mbYes)
        box.setDefaultButton(QMessageBox::Yes);
    else if (request.Buttons & mbOK)
        box.setDefaultButton(QMessageBox::Ok);

    switch (box.exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::YesToAll: return mrYesToAll;
    case QMessageBox::NoToAll: return mrNoToAll;
    default: return MessageDlgEscapeResult(request.Buttons);
    }
}

void InstallMessageDlgWidget() { SetMessageDlgPresenter(ShowMessageDlgWidget); }

bool InstallGermanTranslations(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
