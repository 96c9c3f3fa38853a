#pragma once
// TRozAzuvExchange: the export of the open, checked show into a RozAzuv program file and the
// import of such a file as a new, saved show (the format: files/RozAzuvFile.h). Both run through
// the session's document flows; the windows come through a TRozAzuvView and the document flows'
// own view (wait window, hourglass, editors), so tests run both without a window.
//
// The export writes nothing into the show and records no undo step; it writes through a
// temporary file renamed into place and reports a failure instead of success.
//
// The import makes a new untitled show, takes the description from the header, reads the step
// lines once to count steps and magazines, lets the user choose the magazine type among those
// the slide numbers allow, creates the magazines and then one step per line (the show builder of
// the projector read-back places them), carries comments, portrait marks and magazine archive
// numbers into the slots and magazines, finishes the tables, checks the timeline and saves the
// show. A line that cannot be taken is reported and leaves nothing behind; the import goes on
// with the next. It records no undo step: the setting "UseUndoRedo" is off meanwhile and has its
// value back on every way out.

#include "app/CodeTypes.h"
#include "app/Records.h"
#include "app/ViewRef.h"
#include "files/RozAzuvFile.h"
#include "model/ProgramShowBuilder.h"

#include <QDateTime>
#include <functional>
#include <QString>

class TShowSession;

// What the export and the import need of the windows beyond the document flows' view; the
// defaults are those of a program without windows (dialogs cancelled, the proposed type taken).
class TRozAzuvView {
public:
    virtual ~TRozAzuvView() = default;
    // The save dialog "RozAzuv-Datei exportieren ..." starting in a folder; empty when cancelled.
    virtual QString ExportDialog(const QString& initialDir) { return QString(); }
    // The open dialog "RozAzuv-Datei importieren ..." starting in a folder; empty when cancelled.
    virtual QString ImportDialog(const QString& initialDir) { return QString(); }
    // The magazine-type window in its mode 0: the offered types, the proposed one preselected;
    // the type chosen (the window has no Cancel).
    virtual TMagType ChooseMagType(const TMagTypeOffer& offer) { return offer.Proposed; }
    // The first panel of the main window's status bar.
    virtual void StatusText(const QString& text) {}
    // After an import: the timeline editor marked active when its grid is enabled, else the slot
    // editor when its grid is, else the magazine editor when its grid is.
    virtual void MarkActiveEditor() {}
};

class TRozAzuvExchange {
public:
    explicit TRozAzuvExchange(TShowSession& session);
    TRozAzuvExchange(const TRozAzuvExchange&) = delete;
    TRozAzuvExchange& operator=(const TRozAzuvExchange&) = delete;

    TShowSession& Session;
    TViewRef<TRozAzuvView> View;

    // "RozAzuv-Datei exportieren": the open show into the chosen file. True when it was written.
    bool FileExportRozAzuvFileExecute();
    // "RozAzuv-Datei importieren": the chosen file as a new show, saved at the end. True when the
    // show was made (whether or not the user saved it); false after a cancelled dialog (no show
    // open then), a file that cannot be read, or a file without step lines (the untitled show with
    // its description stays open).
    bool FileImportRozAzuvFileExecute();

    // The whole file of the open show: the header and one line per step for the projector type.
    // progress(i, count) runs before step line i.
    QByteArray ExportBytes(const std::function<void(int i, int count)>& progress = {});

    // The note the import adds to the show's notes: the file and its modification time.
    static QString ImportNote(const QString& path, const QDateTime& modified);

    static const QString ExportDoneText, ExportFailedText, NoStepsText, CommentsText, NotCheckedText,
        ReadFailedText, StepFailedText;

private:
    // One step line of the second pass as step progNo; throws EDatabaseError (before anything is
    // written) when one of its values does not fit its field.
    void ImportStep(TProgramShowBuilder& builder, int progNo, TProgLine& line, TRozAzuvLayout layout);
};
