#pragma once
// TSlidePictureActions: the slide editor's picture actions (search, remove, the two quarter
// turns) and the picture window's action "Bi&lder anzeigen". It owns the picture operations'
// core (editing/SlidePictures.h) and is their view: the picture dialog, the wait window with the
// status bar's first panel, the hourglass and the picture window.

#include "editing/SlidePictures.h"

#include <QList>
#include <QObject>
#include <QPair>

class TCarvelin;

class TSlidePictureActions : public QObject, public TSlidePicturesView {
public:
    explicit TSlidePictureActions(TCarvelin& window);
    ~TSlidePictureActions() override;

    TCarvelin& Window;
    TSlidePictures Pictures;

    // The picture dialog's title and filters (label, patterns).
    static const QString OpenPictureDialogTitle;
    static const QList<QPair<QString, QString>> OpenPictureDialogFilters;

    QStringList OpenPictureDialog(const QString& selectedFile, const QString& initialDir) override;
    void ShowWait() override;
    void WaitProgress(int position, int count, const QString& text) override;
    void CloseWait() override;
    void ProcessMessages() override;
    void BusyCursor(bool busy) override;
    void ShowPictureOfRecord(TSQLMemTable& table) override;
};
