#pragma once
// TShowSplitJoin: the two file actions that work on whole shows. The split cuts the open show at
// a magazine and slot into two show files, of which the first stays open; the join appends a
// second show file to a first one and leaves the result as the new, untitled show. Both run
// through the session's document flows and show files; the windows (the split dialog, the open
// dialog, the wait window) come through a TShowSplitJoinView, so tests run both on real files
// without a window.
//
// Nothing a user had is lost on the way: the split checks both copies before it closes the show,
// and the join works on copies in a temporary folder, so its sources are never renamed, unpacked
// or deleted, and a join that would pass the limits of a show is refused before anything is
// written.

#include "app/ViewRef.h"
#include "files/ShowHold.h"

#include <QString>
#include <map>

class TShowSession;

// The four values the split dialog leaves: the two parts' file names and the first magazine and
// slot of the second part (both from 1).
struct TSplitChoice {
    QString FirstPartFileName, SecondPartFileName;
    int SplitMagNo = 1;
    int SplitSlideNo = 1;
};

// "O&K" of the split dialog: both names chosen and naming two files (not one file under two
// spellings on a disk that ignores letter case), and a split point after the first slot of the
// first magazine.
bool SplitChoiceComplete(const TSplitChoice& choice);

// What the split and the join need of the windows; the defaults are those of a program without
// windows (every dialog cancelled, nothing shown).
class TShowSplitJoinView {
public:
    virtual ~TShowSplitJoinView() = default;
    // The split dialog, modally; false unless it was left with OK.
    virtual bool SplitDialog(TSplitChoice& choice) { return false; }
    // The open dialog with its title, starting in a folder: the chosen file, or empty.
    virtual QString OpenDialog(const QString& title, const QString& initialDir) { return {}; }
    virtual void ProcessMessages() {}
    virtual void BusyCursor(bool busy) {}
    // The wait window with its label, its progress in percent, closed.
    virtual void ShowWait(const QString& label) {}
    virtual void WaitProgress(int percent) {}
    virtual void CloseWait() {}
    // The footers of the three editors recounted and the action states.
    virtual void RefreshEditors() {}
};

// The new names of a show's media copies whose name stem (the name up to its last ".") another
// show already uses: each such stem gets the first number from `next` on that neither show
// uses and no other stem got, so a copy and its waveform cache keep one stem.
std::map<QString, QString> NewMediaStems(const QStringList& takenNames, const QStringList& names, qint64 next);
// A name with its stem replaced as the map says; other names as they are.
QString RenamedMediaName(const QString& name, const std::map<QString, QString>& stems);

class TShowSplitJoin {
public:
    explicit TShowSplitJoin(TShowSession& session);
    TShowSplitJoin(const TShowSplitJoin&) = delete;
    TShowSplitJoin& operator=(const TShowSplitJoin&) = delete;

    TShowSession& Session;
    TViewRef<TShowSplitJoinView> View;

    // "Dia-Show zerle&gen": after the dialog and, for a changed show, the save question (Yes
    // saves, No splits the file as it lies on disk, Cancel stops), the document and its media
    // folder are copied to both parts (each named as ShowFileSaveName says); only when both
    // copies are complete is the show closed.
    // The second part keeps the magazines from the split point on (the split magazine's steps
    // from the split slot), numbered from 1; the first part keeps the rest and stays open.
    // True when the show was split.
    bool FileSlideShowSplitExecute();
    // "Dia-Show &zusammenfügen": two chosen show files joined into the new untitled show: the
    // first show's description, magazines, slots and steps, then the second show's behind them,
    // the media of both (a copy of the second show whose name the first uses renamed), the null
    // rows taken out. True when the shows were joined.
    bool FileSlideShowJoinExecute();

    // The open show of a session reduced to one part of a split at magazine `magNo`, slot
    // `slideNo`: the first part keeps the magazines before it and, from slot 2 on, the split
    // magazine with the steps that show its slots before the split slot and its null rows; the
    // second part keeps the magazines from the split magazine on and, from slot 2 on, none of
    // the steps that show the split magazine's slots before the split slot. No question, no
    // undo step; the show is marked modified.
    static void ReduceToFirstPart(TShowSession& session, int magNo, int slideNo);
    static void ReduceToSecondPart(TShowSession& session, int magNo, int slideNo);

    // The folder the join's open dialogs start in: the folder of the last document chosen when
    // it exists, else the shows folder.
    QString InitialDir() const;

    static const QString SplitDoneText, JoinRequestText, NoShowFileText, PartsFailedText, JoinDoneText, NotJoinedText;
    // A show chosen for the join that another program has open: "Die Dia-Show "<document>" ist in
    // einem anderen Programm geöffnet ..."
    static QString HeldShowText(const QString& document);
    // "Es sind maximal <max> Programm-Schritte möglich!"
    static QString TooManyStepsText(int maxProgSteps);

private:
    // The split's second part: opened, reduced, saved and closed in a session of its own, so that
    // the open show's windows see nothing of it.
    bool MakeSecondPart(const QString& path, int magNo, int slideNo, TShowHold hold);
    // The join after both files were chosen; a refusal's message goes to `refusal` (the ones
    // the show files give are shown by them).
    bool Join(const QString& first, const QString& second, QString& refusal);
};
