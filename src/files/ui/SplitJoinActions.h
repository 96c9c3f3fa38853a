#pragma once
// TSplitJoinActions: the main window's "Dia-Show zerle&gen" and "Dia-Show &zusammenfügen". It
// owns the split and the join (files/ShowSplitJoin.h) and is their view: the split dialog
// TFormSplitSlideShow (made at its first use and kept), the open dialog of the join, the wait
// window, the hourglass and the editors' refresh.

#include "files/ShowSplitJoin.h"

#include <QObject>
#include <functional>
#include <memory>

class TCarvelin;
class TFormSplitSlideShow;

class TSplitJoinActions : public QObject, public TShowSplitJoinView {
public:
    // Connects the two actions.
    explicit TSplitJoinActions(TCarvelin& window);
    ~TSplitJoinActions() override;

    TCarvelin& Window;
    std::unique_ptr<TShowSplitJoin> Tool;
    TFormSplitSlideShow& FormSplitSlideShow();

    // The join's open dialog answers for the tests (unset: the real dialog): title and folder
    // in, the chosen file out.
    std::function<QString(const QString& title, const QString& folder)> OpenAnswer;

    void FileSlideShowSplitExecute();
    void FileSlideShowJoinExecute();

    bool SplitDialog(TSplitChoice& choice) override;
    QString OpenDialog(const QString& title, const QString& initialDir) override;
    void ProcessMessages() override;
    void BusyCursor(bool busy) override;
    void ShowWait(const QString& label) override;
    void WaitProgress(int percent) override;
    void CloseWait() override;
    void RefreshEditors() override;

private:
    std::unique_ptr<TFormSplitSlideShow> form_;
};
