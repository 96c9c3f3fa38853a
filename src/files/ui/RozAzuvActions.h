#pragma once
// TRozAzuvActions: the main window's "&RozAzuv-Datei ..." of the Import and the Export menus. It
// owns the exchange (files/RozAzuvExchange.h) and is its view: the two file dialogs, the
// magazine-type window, the status bar's first panel and the active editor; the wait window, the
// hourglass and the editors come through the document actions.

#include "files/RozAzuvExchange.h"

#include <QObject>
#include <functional>
#include <memory>

class TCarvelin;

class TRozAzuvActions : public QObject, public TRozAzuvView {
public:
    // Connects the two actions.
    explicit TRozAzuvActions(TCarvelin& window);
    ~TRozAzuvActions() override;

    TCarvelin& Window;
    std::unique_ptr<TRozAzuvExchange> Exchange;

    // The file dialogs' answers for the tests (unset: the real dialogs): the folder in, the
    // chosen file out.
    std::function<QString(const QString& folder)> ExportAnswer, ImportAnswer;

    void FileExportRozAzuvFileExecute();
    void FileImportRozAzuvFileExecute();

    QString ExportDialog(const QString& initialDir) override;
    QString ImportDialog(const QString& initialDir) override;
    TMagType ChooseMagType(const TMagTypeOffer& offer) override;
    void StatusText(const QString& text) override;
    void MarkActiveEditor() override;
};
