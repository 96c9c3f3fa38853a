#pragma once
// TShowInformation: the show's running time, its information text and the scaling of the
// timeline to a wanted length. The running time sums the dissolves and standing times of the
// steps by kind (normal or special light function); the information text lists the
// description, magazines, slots, timeline statistics, check state and running time; the
// scaling multiplies the chosen kinds of times by one factor, keeps every time within its
// limits and records the whole change as one undo step. The session owns one; the windows
// plug in as its TShowInformationView.

#include "app/ViewRef.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QString>
#include <QStringList>

// One duration: Value in seconds, and for a total its counts and text.
struct Duration {
    qint32 Hours = 0;
    qint32 Minutes = 0;
    qint32 Seconds = 0;
    double Value = 0.0;
    QString Text;
};

// The times of steps with light function 0 (Normal) and with light functions 1 to 7 (Special).
struct DurationCompound {
    Duration Normal;
    Duration Special;
};

// Dissolve and standing times by kind, and their sum.
struct ShowDuration {
    DurationCompound Dissolves;
    DurationCompound Timers;
    Duration Total;
};

// The computed and the wanted running time and the four kinds of times the scaling changes.
struct TSlideShow {
    ShowDuration Actual;
    ShowDuration Desired; // only Desired.Total is used
    bool ScaleNormalDissolves = true;
    bool ScaleSpecialDissolves = true;
    bool ScaleNormalTimers = true;
    bool ScaleSpecialTimers = true;
};

// Splits a total in seconds into its counts and text "hh:mm:ss". The seconds are rounded
// first, so a rounded 60 carries into the minutes (3599.6 s is 01:00:00).
Duration SplitDuration(double seconds);

// What the scaling needs of the windows; the defaults are those of a program without them.
class TShowInformationView {
public:
    virtual ~TShowInformationView() = default;
    virtual void UpdateActionStates(bool all) {}
};

// How a scaling ended.
enum class TScaleResult {
    NothingChosen, // no kind of time chosen: nothing happens
    FixedTooLong,  // the times not scaled reach the wanted length already: refused
    NothingToScale,// the chosen times add up to 0 s: refused
    Unchanged,     // the factor is 1: nothing happens, nothing is said
    Scaled,        // every time stayed within its limits
    Corrected,     // some times were set to their limits
};

class TShowInformation {
public:
    TShowInformation(TShowTables& tables, TUndoList& undo, TDocumentState& state);
    TShowInformation(const TShowInformation&) = delete;
    TShowInformation& operator=(const TShowInformation&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TDocumentState& State;
    TViewRef<TShowInformationView> View;

    // The running times and the scaling choices; the choices stay for the process.
    TSlideShow SlideShow;
    // The show was scaled (cleared at the main window's first showing).
    bool SlideShowScaled = false;

    // Fills SlideShow.Actual from the timeline (null rows add nothing; pauses are not
    // counted).
    void CalcSlideShowDuration();
    // The information text of the show with its description (the seven texts, notes
    // possibly of several lines) and its document file.
    QString GetSlideShowInfo(const QStringList& slideShowDescr, const QString& documentFileName);
    // Scales the timeline to SlideShow.Desired.Total.Value with the four choices, as one undo
    // step, and says how it went in a message box (nothing for NothingChosen and Unchanged).
    TScaleResult ScaleSlideShow();

    // The message texts of the scaling.
    static QString FixedTooLongText();
    static QString NothingToScaleText();
    static QString CorrectedText();
    static QString ScaledText();

private:
    int StepCount();
};
