/*
 * Converts between the open show and a RozAzuv program file, in both directions. Export walks the
 * timeline by program number, turns each row into a TRozAzuvStep and collects the finished lines
 * in memory before the target is touched. Import reads its file twice: the first pass yields the
 * counts the show builder needs before a magazine type can be offered and magazines created, the
 * second hands one parsed line after another to ImportStep. ImportStep checks a line's values
 * before it writes to slots, magazines and timeline. Both directions work on the tables, document
 * and state flags of the one Session, so the order of the import's stages matters.
 */
#include "files/RozAzuvExchange.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "files/ShowSession.h"
#include "model/SQLMemTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString ImportWaitText = QStringLiteral("Importiere RozAzuv-Datei ...");

// The number at a position of a text as the C library reads one (white space skipped, digits up
// to the first other character, 0 when there are none); 0 beyond the end.
int NumberAt(const QString& text, qsizetype pos)
{
    // A position beyond the end is legal, as when the text stops right after a marker: neither
    // loop runs and the result is 0.
    qsizetype i = pos;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    qint64 value = 0;
    // Comment text can hold any number of digits, so the value is capped at 1000000000 after each
    // one. The product before the cap stays far inside qint64, and the result fits an int.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), 1000000000);
    return int(value);
}

// A value checked against the range of a field of the visible table (the ranges the editors
// keep); throws EDatabaseError with the field's message.
void CheckField(TSQLMemTable& table, const char* name, const QVariant& value)
{
    // The converted value is dropped; the call is made only for the exception it throws on a value
    // out of range.
    table.FieldByName(QString::fromLatin1(name)).Canonical(value, true);
}

} // namespace

const QString TRozAzuvExchange::ExportDoneText = QStringLiteral("Export in eine RozAzuv-Datei erfolgreich abgeschlossen!");
const QString TRozAzuvExchange::ExportFailedText =
    QStringLiteral("Die RozAzuv-Datei konnte nicht geschrieben werden!\n\n");
const QString TRozAzuvExchange::NoStepsText = QString::fromUtf8("Die RozAzuv-Datei enthält (noch) keine Programm-Zeilen!");
const QString TRozAzuvExchange::CommentsText = QString::fromUtf8(
    "Die Kommentare müssen ggf. noch nachbearbeitet werden!\n\nÄnderungen am Kommentar im Dia-Editor können "
    "automatisch\nin die Timeline übernommen werden.");
const QString TRozAzuvExchange::NotCheckedText = QString::fromUtf8(
    "Die Timeline ist nicht in Ordnung!\n\nMöglicherweise fehlt die abschließende Null-Zeile.\n\nSchon vorhandene "
    "Null-Zeilen werden entfernt,\nder Timeline-Check muss wiederholt werden.\n\nProbleme beim Timeline-Check werden "
    "möglicherweise\ndurch die Wahl eines anderen Magazin-Typs beim\nImportieren der RozAzuv-Datei behoben.");
const QString TRozAzuvExchange::ReadFailedText = QStringLiteral("Die RozAzuv-Datei konnte nicht gelesen werden!\n\n");
const QString TRozAzuvExchange::StepFailedText = QStringLiteral("Fehler in Programmschritt ");

TRozAzuvExchange::TRozAzuvExchange(TShowSession& session) : Session(session) {}

// ---- export ---------------------------------------------------------------------------------

QByteArray TRozAzuvExchange::ExportBytes(const std::function<void(int i, int count)>& progress)
{
    TShowTables& t = Session.ShowTables;
    const QStringList& d = Session.Documents.SlideShowDescr;
    // Entries 0, 3, 4 and 6 are the same ones the import fills, so the two lists must change
    // together. value() gives an empty text for an entry the list does not have.
    QByteArray bytes = RozAzuvHeaderLines({d.value(0), d.value(3), d.value(4), d.value(6)});
    const int type = t.Settings.ProjectorType;
    // With no active timeline the count is 0 and the file consists of the five header lines alone.
    const int count = t.TableTimelineHidden.Active() ? t.TableTimelineHidden.RecordCount() : 0;
    for (int i = 1; i <= count; ++i) {
        // The default argument is an empty std::function, and calling that would throw.
        if (progress)
            progress(i, count);
        TRozAzuvStep step;
        // The loop index serves as program number and as key of every lookup below, so the
        // timeline must be numbered from 1 to the record count without a gap.
        step.ProgNo = i;
        step.SlideNoAbs = t.GetSlideNoAbs(i);
        step.Dissolve = t.GetDissolve(i);
        step.Timer = t.GetTimer(i);
        step.SlideFormat = TSlideFormat(t.GetSlideFormatOfProgNo(i));
        // Light, mechanics, special timer and counter share one code in the file; ImportStep takes
        // it apart again with DecodeSpecialFunction.
        t.EncodeSpecialFunction(step.SpecialFunctionCode, t.GetLightFunction(i), t.GetMechFunction(i),
                                t.GetSpecialTimer(i), t.GetCounter(i));
        step.Comment = t.GetSlideCommentOfProgNo(i);
        bytes += RozAzuvStepLine(step, type);
    }
    return bytes;
}

bool TRozAzuvExchange::FileExportRozAzuvFileExecute()
{
    TShowDocument& doc = Session.Documents;
    const QString name = View->ExportDialog(doc.SlideShowsDir + QStringLiteral("RozAzuv/"));
    if (name.isEmpty())
        return false;
    doc.RozAzuvFileName = name;
    doc.View->BusyCursor(true);
    // The whole content is built before the file is opened. The callback runs once per step and
    // lets the window process its messages, so the status text can change during a long export.
    const QByteArray bytes = ExportBytes([this, &doc](int i, int count) {
        View->StatusText(QStringLiteral("Exportiere Programm-Zeile %1 von %2 ...").arg(i).arg(count));
        doc.View->ProcessMessages();
    });
    // Written beside the target and renamed into place: a failed write leaves the old file.
    QSaveFile file(name);
    // The order counts: commit() runs only after every byte was accepted. If an earlier part
    // fails, the QSaveFile is destroyed uncommitted and its temporary file goes with it.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    doc.View->BusyCursor(false);
    if (!written) {
        MessageDlgEx(ExportFailedText + name + u'\n' + file.errorString(), mtError, mbOK);
        return false;
    }
    MessageDlgEx(ExportDoneText, mtInformation, mbOK);
    return true;
}

// ---- import ---------------------------------------------------------------------------------

QString TRozAzuvExchange::ImportNote(const QString& path, const QDateTime& modified)
{
    const QString stamp = ShortDateText(modified.date()) + QStringLiteral(", ") + LongTimeText(modified.time());
    return QStringLiteral("Diese *.cvl-Datei wurde aus der RozAzuv-Datei\r\n\"") + path +
           QStringLiteral("\"\r\nmit dem Zeitstempel ") + stamp + QStringLiteral(" importiert.");
}

void TRozAzuvExchange::ImportStep(TProgramShowBuilder& builder, int progNo, TProgLine& line, TRozAzuvLayout layout)
{
    // Works in three stages: take the line apart, check every value, then write. Keep new checks
    // above the first SetMagazineField or SetSlideField call, or a rejected line would leave
    // traces in the show.
    TShowTables& t = Session.ShowTables;
    TSQLMemTable& steps = t.TableTimeline;
    TProgramStepValues values;
    values.SlideNoAbs = line.SlideNoAbs;
    CheckField(steps, "ProgNo", progNo);
    // A null row has no slot, so only its program number and the builder's current magazine are
    // checked. The other values keep their defaults, whatever the line holds in those columns.
    if (line.SlideNoAbs == 0) {
        CheckField(steps, "MagNo", builder.CurrentMagazine());
        builder.AppendStep(progNo, values);
        return;
    }
    const TProgramShowBuilder::TPlace place = builder.PlaceOfSlide(line.SlideNoAbs);
    values.Dissolve = line.Dissolve;
    values.Timer = line.Timer;
    values.SpecialFunctionCode = line.SpecialFunctionCode;

    QString comment = TrimRozAzuvText(RozAzuvCommentText(line.SlideComment, layout));
    // A portrait mark in the comment, taken out of it; a format letter decides where there is one.
    bool portrait = false;
    // Only the first mark found is removed, and only its first occurrence. In layout C the mark is
    // still cut from the comment, but the format letter below overrides what it said; layout B
    // comments keep such text.
    if (layout != TRozAzuvLayout::B) {
        for (const QString& mark : {QStringLiteral("/fHF"), QStringLiteral("\\fHF"), QStringLiteral("HochFormat")}) {
            const qsizetype p = comment.indexOf(mark);
            if (p >= 0) {
                comment.remove(p, mark.size());
                portrait = true;
                break;
            }
        }
    }
    // Any letter except 'Q' counts as portrait. A line too short to reach the letter was parsed as
    // 'Q' and so becomes landscape.
    if (layout != TRozAzuvLayout::A)
        portrait = line.SlideFormat != 'Q';
    values.SlideFormat = portrait ? 1 : 0;

    // Magazine archive numbers: "Dia-Magazin 12" and "Dia-Kasten 12", taken out of the comment up
    // to the next ";".
    int archiveNo = 0;
    // Both markers are looked for, and if a comment holds both, the number after "Dia-Kasten" wins
    // because it is read last.
    for (const QString& marker : {QStringLiteral("Dia-Magazin"), QStringLiteral("Dia-Kasten")}) {
        const qsizetype p = comment.indexOf(marker);
        if (p < 0)
            continue;
        // The extra 1 steps over the character after the marker: in "Dia-Magazin 12" at position 0
        // the marker has 11 characters, so reading starts at 12 and gives 12.
        archiveNo = NumberAt(comment, p + marker.size() + 1);
        CheckField(t.TableMagazine, "MagNoArch", archiveNo);
        // The semicolon itself stays for the clean-up below. "Dia-Magazin 12; Berg" becomes ";
        // Berg", then " Berg", and after the last trim "Berg".
        const qsizetype semicolon = comment.indexOf(u';', p + marker.size());
        comment.remove(p, (semicolon < 0 ? comment.size() : semicolon) - p);
    }
    comment = TrimRozAzuvText(comment);
    if (comment.indexOf(u';') == 0)
        comment.remove(0, 1);
    // Compares the first semicolon with the last position, so a closing semicolon goes only when
    // it is the sole one: "Berg;" becomes "Berg", while "Berg;See;" stays as it is.
    if (!comment.isEmpty() && comment.indexOf(u';') == comment.size() - 1)
        comment.chop(1);
    comment = TrimRozAzuvText(comment);
    values.SlideComment = comment;

    // Every value of the step against its field before anything is written.
    CheckField(steps, "MagNo", place.MagNo);
    CheckField(steps, "SlideNo", place.SlideNo);
    // The parsed line carries tenths while the fields hold seconds: 25 is checked as 2.5. The
    // values given to AppendStep remain in tenths.
    CheckField(steps, "Dissolve", values.Dissolve / 10.0);
    CheckField(steps, "Timer", values.Timer / 10.0);
    CheckField(steps, "Brightness", t.Settings.Brightness);
    TLightFunction light = 0;
    TMechFunction mech = 0;
    int specialTimer = 0, counter = 0;
    // A special timer or counter of 0 means the code has none, so the range checks below apply
    // only to values above 0.
    t.DecodeSpecialFunction(values.SpecialFunctionCode, light, mech, specialTimer, counter);
    if (specialTimer > 0)
        CheckField(steps, "SpecialTimer", specialTimer);
    if (counter > 0)
        CheckField(steps, "Counter", counter);

    const TSlidePos slot{place.MagNo, place.SlideNo};
    // From here on the show is changed. An archive number of 0 means none was found and leaves the
    // magazine's present number alone.
    if (archiveNo > 0)
        t.SetMagazineField(place.MagNo, QStringLiteral("MagNoArch"), true, archiveNo);
    if (portrait)
        t.SetSlideField(QStringLiteral("SlideFormat"), true, QStringLiteral("1"), slot);
    // Format and comment belong to the slot, not the step. When several steps show the same slide,
    // a later line with an empty comment does not erase what an earlier one stored.
    if (!comment.isEmpty())
        t.SetSlideField(QStringLiteral("SlideComment"), true, comment, slot);
    builder.AppendStep(progNo, values);
}

bool TRozAzuvExchange::FileImportRozAzuvFileExecute()
{
    TShowDocument& doc = Session.Documents;
    TDocumentView& docView = *doc.View;
    TShowTables& t = Session.ShowTables;
    TDocumentState& state = Session.State;
    // No undo steps: the setting goes back on every way out.
    struct TUndoOff {
        // The guard holds a reference to the setting and is created before FileNewExecute, so the
        // making, closing and saving of the new show are covered as well.
        explicit TUndoOff(bool& setting) : Setting(setting), Former(setting) { setting = false; }
        ~TUndoOff() { Setting = Former; }
        bool& Setting;
        bool Former;
    } undoOff(t.Settings.UseUndoRedo);

    // The new show is made before the file is chosen, which is why a cancelled dialog has to close
    // it again.
    if (!doc.FileNewExecute())
        return false;
    const QString path = View->ImportDialog(doc.SlideShowsDir + QStringLiteral("RozAzuv/"));
    if (!path.isEmpty())
        doc.RozAzuvFileName = QFileInfo(path).absoluteFilePath();
    docView.ProcessMessages();
    if (path.isEmpty()) {
        doc.FileCloseExecute();
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Nothing was read into the untitled show yet: it goes again.
        MessageDlgEx(ReadFailedText + path + u'\n' + file.errorString(), mtError, mbOK);
        doc.FileCloseExecute();
        return false;
    }
    docView.BusyCursor(true);
    docView.RefreshEditors();

    // The header.
    TRozAzuvReader reader(file);
    // A file with fewer than five lines is no error: ReadLine clears its argument even at the end,
    // so the missing header lines are empty.
    QByteArray header[5];
    for (QByteArray& line : header)
        reader.ReadLine(line);
    const TRozAzuvHeader h = ParseRozAzuvHeader(header);
    doc.SlideShowDescr[0] = h.Description;
    // The parsed notes end in CR LF, so the import note starts on a line of its own.
    doc.SlideShowDescr[3] = h.Notes + ImportNote(doc.RozAzuvFileName, QFileInfo(file).lastModified());
    doc.SlideShowDescr[4] = h.Filing;
    doc.SlideShowDescr[6] = h.ModuleNo;

    // First pass.
    const TRozAzuvCounts counts = CountRozAzuvSteps(reader);
    // The show stays open here with the description just read, and is marked modified so that this
    // text counts as unsaved work.
    if (counts.StepCount == 0) {
        state.SetDocumentModified(true);
        docView.BusyCursor(false);
        docView.RefreshEditors();
        MessageDlgEx(NoStepsText, mtInformation, mbOK);
        return false;
    }

    // The magazines.
    TProgramShowBuilder builder(t);
    builder.NullRowCount = counts.MagazineEnds;
    builder.LargestSlideNo = counts.LargestSlideNo;
    builder.LargestFirstMagazineSlideNo = counts.LargestFirstMagazineSlideNo;
    builder.CutDissolve = 1;
    builder.ZeroParametersKeepDefaults = true;
    // Offer() must come after the counts are set, since the magazine types that fit follow from
    // the slide numbers. The choice then governs both CreateMagazines and BeginPlacing.
    const TMagType type = View->ChooseMagType(builder.Offer());
    docView.ShowWait(ImportWaitText);
    docView.WaitProgress(0, 100, ImportWaitText);
    t.MagTypeMix = TMagTypeMix(type + 8);
    t.TableMagazine.DisableControls();
    t.TableSlide.DisableControls();
    builder.CreateMagazines(Session.TableRules, type);
    t.TableMagazine.EnableControls();
    t.TableSlide.EnableControls();

    // Second pass: the step lines again, one step each; a run of null rows gives one step.
    {
        // The bracket lives only for this block, so it has closed before FinishTables and the
        // timeline check run.
        TTableHandlerBracket bracket(t, nullptr, true);
        docView.RefreshEditors();
        // The first pass left the device at its end. Rewinding and skipping the five header lines
        // puts a fresh reader on the first step line again.
        file.seek(0);
        TRozAzuvReader steps(file);
        QByteArray skipped;
        for (int i = 0; i < 5; ++i)
            steps.ReadLine(skipped);
        builder.BeginPlacing(type);
        const int projectorType = t.Settings.ProjectorType;
        int progNo = 0;
        bool previousNull = false;
        for (int k = 1; k <= counts.StepCount; ++k) {
            docView.WaitProgress(k, counts.StepCount, ImportWaitText);
            View->StatusText(QStringLiteral("Importiere Programm-Zeile %1 von %2 ...").arg(k).arg(counts.StepCount));
            docView.ProcessMessages();
            TProgLine line;
            TRozAzuvLayout layout = TRozAzuvLayout::A;
            // Running out of lines is expected when the last one shows a slide: StepCount then
            // includes one closing null row that the file lacks, and it is made here.
            if (steps.ReadLine(line.Buffer))
                layout = ParseRozAzuvStepLine(line, projectorType);
            else
                line.SlideNoAbs = 0;
            // Skipped null rows use up no program number: slides 025, 000, 000, 001 become steps
            // 1, 2 and 3.
            if (line.SlideNoAbs == 0 && previousNull)
                continue;
            previousNull = line.SlideNoAbs == 0;
            ++progNo;
            try {
                ImportStep(builder, progNo, line, layout);
            } catch (const EDatabaseError& e) {
                // Nothing of the line stays; its program number stays unused.
                TSQLMemTable& hidden = t.TableTimelineHidden;
                // A failed CheckField throws before AppendStep, so there is normally no row to
                // find; this removes one that AppendStep had already begun.
                if (hidden.Locate(QStringLiteral("ProgNo"), progNo))
                    hidden.Delete();
                docView.BusyCursor(false);
                // Reports k, the position among the file's step lines, not progNo. After a merged
                // pair of null rows the two differ: the fourth line may be step 3.
                MessageDlgEx(StepFailedText + QString::number(k) + QStringLiteral(",\n") + e.Message, mtError, mbOK);
                docView.BusyCursor(true);
            }
        }
        // The numbers of failed lines were left out; the steps are numbered without a gap again,
        // as the check and every step lookup expect.
        if (t.TableTimelineHidden.RecordCount() < progNo)
            t.RenumberProgNos();
    }
    file.close();

    // Finish: the tables as after loading, the timeline checked twice (the first run takes the
    // null rows into their magazines, the second checks from scratch).
    Session.ShowFiles.FinishTables();
    // Set before the check runs and read again afterwards, where it decides whether NotCheckedText
    // is shown.
    state.SetTimelineCheckDone(counts.MagazineEnds > 0);
    if (state.TimelineCheckDone()) {
        Session.TimelineCheck.TimelineCheckExecute();
        Session.TimelineCheck.TimelineCheckExecute();
    }
    state.SetDocumentModified(true);
    t.GotoMagazine(1, true, false);
    t.GotoFirstSlideOfMagazine(1);
    t.GotoProgStep(1, true, false);
    View->MarkActiveEditor();
    // Given back early, so that the editors refreshed next already see the user's setting; the
    // destructor later writes the same value once more.
    undoOff.Setting = undoOff.Former;
    docView.RefreshEditors();
    docView.CloseWait();
    docView.BusyCursor(false);
    MessageDlgEx(CommentsText, mtInformation, mbOK);
    if (!state.TimelineCheckDone()) {
        MessageDlgEx(NotCheckedText, mtError, mbOK);
        // The null rows go only after the message has announced it. The flag is cleared afterwards
        // so that the show counts as unchecked.
        t.RemoveNullRows();
        state.SetTimelineCheckDone(false);
        docView.RefreshEditors();
    }
    docView.FocusEditor(t.TableTimelineHidden.RecordCount() > 0);
    doc.FileSaveExecute();
    return true;
}
