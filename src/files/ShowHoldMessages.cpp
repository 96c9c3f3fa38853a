#include "files/ShowHoldMessages.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ShowHold.h"

namespace {

QString NotDoneText(THoldFor purpose)
{
    return purpose == THoldFor::Opening ? QStringLiteral("geöffnet") : QStringLiteral("gespeichert");
}

} // namespace

QString ShowHeldText(const QString& document, THoldFor purpose)
{
    const QString text = QStringLiteral("Die Dia-Show \"%1\" ist in einem anderen Programm geöffnet (auf diesem oder "
                                        "einem anderen Rechner).\n\n")
                             .arg(document);
    if (purpose == THoldFor::Opening)
        return text + QStringLiteral("Sie wird hier erst geöffnet, wenn sie dort geschlossen ist: Zwei Programme "
                                     "würden beim Schließen gegenseitig ihre Änderungen überschreiben.");
    return text + QStringLiteral("Sie wird nicht überschrieben, es wurde nichts gespeichert. Schließen Sie sie "
                                 "zuerst dort oder wählen Sie einen anderen Datei-Namen.");
}

QString InUntitledFolderText(const QString& document, const QString& folder, THoldFor purpose)
{
    return QStringLiteral("Die Datei \"%1\" liegt im Ordner \"%2\", den ein anderes Programm, das noch läuft, für "
                          "seine unbenannte Dia-Show hält.\n\nDie Dateien dort gehören diesem Programm; die Datei "
                          "wird hier nicht %3.")
        .arg(document, folder, NotDoneText(purpose));
}

QString HoldUnknownText(const QString& document, const QString& lockFile, THoldFor purpose)
{
    return QStringLiteral("Ob die Dia-Show \"%1\" in einem anderen Programm geöffnet ist, lässt sich nicht "
                          "feststellen: Der Datenträger kennt keine Dateisperren, und die Sperrdatei \"%2\" liegt "
                          "schon dort. Sie bleibt auch zurück, wenn ein Programm mit der geöffneten Dia-Show "
                          "unerwartet beendet wurde.\n\nIst die Dia-Show noch in einem anderen Programm geöffnet, "
                          "überschreiben die beiden Programme beim Schließen gegenseitig ihre Änderungen. Soll sie "
                          "trotzdem %3 werden?")
        .arg(document, lockFile, NotDoneText(purpose));
}

QString UntitledFolderUnknownText(const QString& document, const QString& folder, THoldFor purpose)
{
    return QStringLiteral("Die Datei \"%1\" liegt im Ordner \"%2\", in dem ein Programm seine unbenannte Dia-Show "
                          "hält. Ob dieses Programm noch läuft, lässt sich nicht feststellen: Der Datenträger kennt "
                          "keine Dateisperren.\n\nLäuft es noch, gehören ihm die Dateien dort. Soll die Datei trotzdem "
                          "%3 werden?")
        .arg(document, folder, NotDoneText(purpose));
}

bool TakeShowHold(const QString& document, TShowHold& hold, THoldFor purpose, const QString& ownUntitledFolder)
{
    const auto ask = [](const QString& question) {
        return MessageDlgEx(question, QStringList(), mtWarning, mbYesNo, mbNo) == mrYes;
    };
    QString folder;
    switch (UntitledFolderHold(document, ownUntitledFolder, &folder)) {
    case TShowHold::TTaken::Taken: break;
    case TShowHold::TTaken::Unknown:
        if (ask(UntitledFolderUnknownText(document, folder, purpose)))
            break;
        return false;
    default: MessageDlgEx(InUntitledFolderText(document, folder, purpose), mtError, mbOK); return false;
    }
    int error = 0;
    switch (hold.Take(document, &error)) {
    case TShowHold::TTaken::Taken: return true;
    case TShowHold::TTaken::Elsewhere: MessageDlgEx(ShowHeldText(document, purpose), mtError, mbOK); return false;
    case TShowHold::TTaken::Unknown:
        if (ask(HoldUnknownText(document, hold.LockFile(), purpose))) {
            hold.Adopt();
            return true;
        }
        hold.Release();
        return false;
    case TShowHold::TTaken::Failed: break;
    }
    QString text = FileWriteFailedText(hold.LockFile(), error);
    if (purpose == THoldFor::Opening)
        text = QStringLiteral("Die Datei \"") + document + QStringLiteral("\" konnte nicht geöffnet werden!\n\n") + text;
    MessageDlgEx(text, mtError, mbOK);
    return false;
}
