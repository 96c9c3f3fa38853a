#pragma once
// TCarvelin: the main window and the hub through which every window reaches the show, the
// settings and the common services. Its members are implemented by topic in the subsystem
// folders (src/<subsystem>/ui/Carvelin*.cpp); the logic they call lives in the core libraries.

#include <QMainWindow>

#include "app/DefaultValues.h"

// ---- Window services (scaling, balloon tips, help) ----
#include "app/Balloons.h"
#include "app/ImageTools.h"
#include "app/Vector.h"
#include "app/ui/BalloonWindow.h"
#include <QPointer>
class QAction;
// ---- end window services ----

// ---- Show model ----
#include "model/ShowTables.h"
#include <QImage>
// ---- end show model ----

// ---- Undo and redo, read-only rules ----
#include "model/ReadOnlyRules.h"
#include "model/UndoList.h"
// ---- end undo and redo ----

class TCarvelin : public QMainWindow {
    Q_OBJECT
public:
    explicit TCarvelin(QWidget* parent = nullptr);
    ~TCarvelin() override;

    // The application title shown in the task bar and the window caption.
    static QString ApplicationTitle();
    // The program version the settings key is named after.
    static QString ProgramVersion();

    // Stops every timer of the program's windows (and later its worker threads) so that
    // nothing runs on after a fatal error.
    void StopThreadsAndTimers();

    // Set by a Vector range error and never cleared; repeating timers stop when they see it.
    bool FatalError = false;

    // --- Settings ---
    // The one settings record; every window reads and changes it in place. At start it is
    // filled by TSettingsStore::LoadAtStart (app/SettingsStore.h) and at exit written back by
    // TSettingsStore::SaveAtExit; the projector limits follow SetProjectorLimits.
    TDefaultValues DefaultValues;

    // ---- Window services: screen scaling, balloon tips, help (CarvelinWindowServices.cpp) ----
    // Screen factors against the reference screen 1920 x 1200 at 96 pixels per inch, from the
    // first monitor; fixed for the process's lifetime.
    double ScreenFactorX = 1.0, ScreenFactorY = 1.0, PixelsPerInchFactor = 1.0;
    double WindowScale = 1.0;  // scale of window layouts
    double BitmapScale = 1.0;  // scale of bitmaps and glyphs
    // Sets the window services up; the constructor calls it.
    void InitWindowServices();
    void InitScreenFactors(int width, int height, double dpi);

    // The font size of all windows (setting "FontSizeCVN"; the settings record takes it over).
    int FontSizeCVN = 8;
    // Resampling of bitmaps and glyphs.
    TImageTools ImageTools;

    // An open balloon tip; the list is used from index 1, in the order the balloons appeared.
    struct BalloonTip {
        static constexpr const char* VectorTypeName = "TCarvelin::BalloonTip";
        QPointer<TBalloonWindow> Balloon; // not owned: the balloon releases itself
        bool MouseCanClose = false;
    };
    Vector<BalloonTip> BalloonTips;
    // "Ballon-Tips verwenden" (setting "UseBalloonTips", checked by default); the main menu
    // shows this action.
    QAction* MenuUseBalloonTips = nullptr;
    void ShowBalloonTipAtControl(int kind, bool mouseCanClose, int duration, QWidget* control,
                                 TBalloonHorz horizontal, TBalloonVert vertical,
                                 const QString& text);
    void ShowBalloonTipAtPixel(int kind, bool mouseCanClose, int duration,
                               TBalloonPosition position, int y, int x, const QString& text);
    void CloseBalloonTips(bool all);
    void BringBalloonTipsToFront();
    // A balloon closed: its entry leaves the list.
    void RemoveBalloonTip(QWidget* balloon);

    // Opens help command 1 (topic), 3 (contents) or 257 (keyword search) in the browser.
    void ShowHelp(int command, int topic);
    // The folder of the help pages (index.html, topic<N>.html).
    QString HelpDir;
    // The first monitor's area not covered by panels and docks.
    QRect GetWorkArea() const;

    // Data folders the long-message window opens (set with the program's folders).
    QString ArchiveDir, AudioRecorderDir, BitmapsDir, SlideShowsDir, PlaceHolderDir, PlayListsDir;

    // Moves the magazine or timeline table to record n (the show tables implement these).
    virtual void GotoMagazine(int n, bool visible, bool scroll);
    virtual void GotoProgStep(int n, bool visible, bool scroll);
    // ---- end window services ----

    // ---- Show model (model/ui/CarvelinShow.cpp) ----
    // The show's tables with their twins, the handler bracket and the queries by key
    // (model/ShowTables.h); the rules flags are the show model's own.
    TShowTables ShowTables{DefaultValues};
    bool& RulesActive = ShowTables.RulesActive;
    bool& RuleRunning = ShowTables.RuleRunning;
    // Sizes a slide picture can be decoded at.
    enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
    // The slot's picture decoded at the scale; a null image when the slide table is closed or
    // the picture cannot be decoded (then after an error message).
    QImage GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos);
    // ---- end show model ----

    // ---- Undo and redo, read-only rules (model/ui/CarvelinUndo.cpp) ----
    // The records and the list are plain core code (model/UndoList.h); these are the window's
    // names for them.
    using UndoInfoStruct = TUndoInfo;
    using UndoItemStruct = TUndoItem;
    TUndoList UndoHistory{ShowTables};
    UndoInfoStruct& UndoInfo = UndoHistory.UndoInfo;
    qint32& UndoCount = UndoHistory.UndoCount;
    qint32& UndoPosition = UndoHistory.UndoPosition;
    qint64& UndoMemorySize = UndoHistory.UndoMemorySize;
    bool& Undoing = UndoHistory.Undoing;
    bool& Redoing = UndoHistory.Redoing;
    // Least forms until the file actions and the timeline check own them: a document is open,
    // it has unsaved changes, the timeline has passed the check.
    bool DocumentOpen = false;
    bool DocumentModified = false;
    bool TimelineCheckDone = false;
    // The actions "&Rückgängig (Undo)" (Ctrl+Z), "&Widerrufen (Redo)" (Ctrl+Y) and
    // "Undo-&Liste verwerfen", category "100_Edit"; the menus and tool bar show them.
    QAction* EditUndo = nullptr;
    QAction* EditRedo = nullptr;
    QAction* DiscardUndoList = nullptr;
    void InitUndo();  // the constructor calls it
    static void ResetUndoInfo(UndoInfoStruct& info) { TUndoList::ResetUndoInfo(info); }
    void TakeUndoSnapshot(bool magazines, bool slides, bool progSteps)
    {
        UndoHistory.TakeUndoSnapshot(magazines, slides, progSteps);
    }
    void PushUndoItem() { UndoHistory.PushUndoItem(); }
    void DropUndoSnapshot() { UndoHistory.DropUndoSnapshot(); }
    bool RestoreUndoItem() { return UndoHistory.RestoreUndoItem(); }
    // Writes the Undo twins of the tables the item at UndoPosition changed back by key.
    void ApplyUndoTables()
    {
        if (UndoPosition >= 0 && UndoPosition < int(UndoHistory.UndoList.size()))
            UndoHistory.ApplyUndoTables(UndoHistory.UndoList[size_t(UndoPosition)]->Info);
    }
    QByteArray SaveTableToUndoStream(TSQLMemTable& table, bool compress)
    {
        return UndoHistory.SaveTableToUndoStream(table, compress);
    }
    void LoadTableFromUndoStream(TSQLMemTable& table, const QByteArray& stream)
    {
        UndoHistory.LoadTableFromUndoStream(table, stream);
    }
    QStringList& UndoDescriptionList = UndoHistory.UndoDescriptionList;
    void DeleteUndoItem(int index) { UndoHistory.DeleteUndoItem(index); }
    void ClearUndoList() { UndoHistory.ClearUndoList(); }
    void EditUndoExecute(QObject* sender = nullptr);
    void EditRedoExecute(QObject* sender = nullptr);
    void DiscardUndoListExecute(QObject* sender = nullptr);
    // The undo part of the action states: enabling, captions and hints.
    void UpdateUndoActionStates();
    // Read-only flags of the current record of a visible table.
    void UpdateReadOnlyFields(TSQLMemTable& table);
    void UpdateUseOnlyLowSlideNosAbs() { ::UpdateUseOnlyLowSlideNosAbs(ShowTables); }
    // The remote-control window is visible (false until that window exists).
    virtual bool RemoteControlShown() const { return false; }
    // ---- end undo and redo ----

private:
    void HandleFatalError(const QString& report);
};

// The one main window, reached by every other window.
extern TCarvelin* Carvelin;
