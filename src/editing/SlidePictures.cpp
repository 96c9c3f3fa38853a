/*
 * Stores, clears and turns slot pictures while keeping program steps, format counts and undo in
 * agreement. The dialog action hands its files to LoadPictureFiles, which walks the visible slots
 * and uses LoadPictureIntoSlide for each file and SetSlotFormat where the shape changes. Loading,
 * removing and turning each open an editing frame before they write, commit once something was
 * changed, finish the frame and then update the picture window. The view's picture cache is reset
 * whenever stored pictures may have changed.
 */
#include "editing/SlidePictures.h"

#include "app/MessageDlg.h"
#include "model/EditingFrame.h"
#include "model/PictureJPEG.h"

#include <QFileInfo>
#include <algorithm>
#include <set>

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// An empty or closed timeline contributes nothing to an undo step. The rotation also uses the
// result as its test for whether there are steps to update.
TUndoScope TimelineScope(TShowTables& tables)
{
    return tables.TableTimelineHidden.Active() && !tables.TableTimelineHidden.IsEmpty() ? TUndoScope::WholeTable
                                                                                       : TUndoScope::None;
}

} // namespace

const QString TSlidePictures::ReplaceQuestion =
    QStringLiteral("Bereits vorhandene Bild-Dateien werden ersetzt!\nSoll der Vorgang fortgesetzt werden?");
const QString TSlidePictures::RemoveQuestion = QStringLiteral("Soll(en) die Bild-Datei(en) entfernt werden?");

QString TSlidePictures::ImportedText(int count)
{
    return QStringLiteral("Es wurden ") + QString::number(count) + QStringLiteral(" Bild-Dateien importiert!");
}

QString TSlidePictures::RemovedText(int count)
{
    return QStringLiteral("Es wurden ") + QString::number(count) + QStringLiteral(" Bild-Dateien entfernt!");
}

// Holds references, so the rules, their tables and the setting's string must outlive this object;
// a new folder is written straight into that string.
TSlidePictures::TSlidePictures(TTableRules& rules, QString& defaultPictureDir)
    : Rules(rules), Tables(rules.Tables), DefaultPictureDir(defaultPictureDir)
{
}

std::optional<int> TSlidePictures::LoadPictureIntoSlide(const QString& path)
{
    // Opens no undo step of its own. LoadPictureFiles calls it inside its frame and sets the file
    // name and the format afterwards, using the returned code.
    const std::optional<int> format = Tables.LoadPictureIntoSlot(Tables.GetCurrentSlidePos(true), path);
    Rules.View->ResetPictureCache();
    return format;
}

// Leaves the magazine's format counts alone; the caller has to update them once its slots are
// written.
void TSlidePictures::SetSlotFormat(const TSlidePos& pos, int format)
{
    const QString code = QString::number(format);
    Tables.SetSlideField(F("SlideFormat"), true, code, pos);
    const Vector<int> steps = Tables.GetProgStepsOfSlide(pos.MagNo, pos.SlideNo);
    // Bounded by Low plus Count, so an empty list runs no round.
    for (int i = steps.Low(); i < steps.Low() + steps.Count(); ++i)
        Tables.SetProgStepField(steps[i], F("SlideFormat"), true, code);
}

int TSlidePictures::SlideSearchPictureExecute()
{
    const TSlidePos current = Tables.GetCurrentSlidePos(true);
    QString selected = Tables.GetPictureFileName(current.MagNo, current.SlideNo);
    // A remembered file that no longer exists is not offered, and the dialog starts in the default
    // folder instead.
    if (!selected.isEmpty() && !QFileInfo(selected).isFile())
        selected.clear();
    const QStringList files = View->OpenPictureDialog(selected, selected.isEmpty() ? DefaultPictureDir : QString());
    if (files.isEmpty())
        return 0;
    return LoadPictureFiles(files);
}

int TSlidePictures::LoadPictureFiles(QStringList files)
{
    TSQLMemTable& t = Tables.TableSlide;
    if (files.isEmpty() || !t.Active() || t.IsEmpty())
        return 0;
    const int n = int(files.size());
    // Asked before the sort, the frame and the first write, so a refusal leaves nothing to take
    // back.
    if (n > 1 && !TEditingFrame::Confirm(ReplaceQuestion))
        return 0;
    View->BusyCursor(true);
    const TSlidePos start = Tables.GetCurrentSlidePos(true);
    // Compares whole paths character by character, not by number: Bild10.jpg comes before
    // Bild2.jpg. Paths that differ only in case keep the order in which they were passed.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    View->ProcessMessages();

    TEditingFrame frame(Rules, 7);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable, TimelineScope(Tables)));
    if (n > 1)
        View->ShowWait();
    int imported = 0;
    {
        // The slot table keeps its filter: the files go down the slots the editor shows.
        TTableHandlerBracket rulesOff(Tables, nullptr, false);
        // A set, so a magazine with many changed slots is recounted once after the walk.
        std::set<int> magazines;
        int next = 0;
        // The slot advances in each round, the file only at an occupied slot. With two files and
        // the slots occupied, empty, occupied, the first slot takes file 0, the empty one leaves
        // next at 1, the third takes file 1, and next reaches 2 and ends the loop.
        for (;;) {
            if (n > 1)
                View->WaitProgress(next + 1, n,
                                   QStringLiteral("Importiere Bild ") + QString::number(next + 1) +
                                       QStringLiteral(" von ") + QString::number(n) + QStringLiteral(" ..."));
            const TSlidePos pos = Tables.GetCurrentSlidePos(true);
            if (Tables.GetOccupied(pos)) {
                // Moves on before the path is checked, so a blank or missing path still uses up
                // its slot.
                const QString path = files[next++].trimmed();
                if (!path.isEmpty() && QFileInfo(path).isFile()) {
                    // Set before the load, so the folder is remembered even if the picture cannot
                    // be converted.
                    DefaultPictureDir = QFileInfo(path).absolutePath() + u'/';
                    const std::optional<int> format = LoadPictureIntoSlide(path);
                    // A file that could not be converted stored nothing: the slot stays as it was.
                    if (format && Tables.GetPictureFileName(pos.MagNo, pos.SlideNo) != path) {
                        Tables.SetSlideField(F("PictureFileName"), true, path, pos);
                        // The steps are rewritten and the magazine marked for a recount only when
                        // the shape differs from the slot's present format.
                        if (int(Tables.GetSlideFormat(pos)) != *format) {
                            SetSlotFormat(pos, *format);
                            magazines.insert(pos.MagNo);
                        }
                        ++imported;
                    }
                }
            }
            // An empty slot passes the same file on to the next one; files left over when the
            // slots end are not used.
            if (next >= n || t.RecNo() >= t.RecordCount())
                break;
            t.Next();
        }
        // The format counts follow the slots whose format changed.
        for (int m : magazines)
            Tables.UpdateFormatCounts(m);
        if (n > 1)
            View->CloseWait();
        if (imported > 1)
            MessageDlgEx(ImportedText(imported), mtInformation, mbOK);
    }
    // A single file returns to the starting slot, even if empty slots passed it further down.
    // After several files the cursor stays where the walk ended.
    if (n == 1)
        Tables.GotoSlide(true, false, start);
    if (imported > 0)
        frame.Commit();
    frame.Finish();
    View->ShowPictureOfRecord(t);
    View->BusyCursor(false);
    return imported;
}

int TSlidePictures::SlideRemovePictureExecute()
{
    TSQLMemTable& t = Tables.TableSlide;
    // The question stands last in the condition, so it is not asked for a closed or empty table.
    if (!t.Active() || t.IsEmpty() || !TEditingFrame::Confirm(RemoveQuestion))
        return 0;
    View->BusyCursor(true);
    const TSlidePos current = Tables.GetCurrentSlidePos(true);
    std::vector<TBookmark> rows = Rules.View->SelectedSlides();
    TSQLMemTable& hidden = Tables.TableSlideHidden;
    // The selection's bookmarks are used on the Hidden table below, so they have to be valid
    // there. Without a selection, the current slot's bookmark makes a list of one.
    if (rows.empty() && hidden.Locate(F("MagNo;SlideNo"), QVariantList{current.MagNo, current.SlideNo}))
        rows.push_back(hidden.GetBookmark());

    TEditingFrame frame(Rules, 7);
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable, TimelineScope(Tables)));
    int removed = 0;
    {
        TTableHandlerBracket rulesOff(Tables, nullptr, false);
        for (const TBookmark& row : rows) {
            if (!hidden.BookmarkValid(row))
                continue;
            hidden.GotoBookmark(row);
            // A slot without a picture is passed over: five selected slots of which two hold
            // pictures give 2.
            if (hidden.FieldByName(F("Picture")).IsNull())
                continue;
            hidden.Edit();
            // SlideFormat is not touched, so neither the steps nor the magazine's format counts
            // need an update.
            hidden.FieldByName(F("PictureFileName")).Clear();
            hidden.FieldByName(F("Picture")).Clear();
            hidden.Post();
            ++removed;
        }
        Rules.View->ResetPictureCache();
    }
    // Comes after the loop, which still needed the selected rows.
    Rules.View->ClearSlideSelection();
    if (removed > 0)
        frame.Commit();
    if (removed > 1)
        MessageDlgEx(RemovedText(removed), mtInformation, mbOK);
    frame.Finish();
    Tables.GotoSlide(true, false, current);
    View->ShowPictureOfRecord(t);
    View->BusyCursor(false);
    return removed;
}

bool TSlidePictures::RotateSlidePicture(bool clockwise)
{
    const TSlidePos pos = Tables.GetCurrentSlidePos(true);
    if (pos.MagNo < 1 || !Tables.HasPicture(pos))
        return false;
    // The decoder says itself why a picture cannot be read.
    const std::optional<TJPEGImage> turned =
        RotatePicture(Tables.GetSlideJPEGImage(TShowTables::jsFullSize, pos), clockwise);
    // Decoding and turning come before the frame, so a picture that fails leaves no undo step
    // behind.
    if (!turned)
        return false;
    // A quarter turn swaps width and height, so the code has to come from the turned image and not
    // from the slot's old format.
    const int format = PictureFormatCode(turned->Image.size());
    const Vector<int> steps = Tables.GetProgStepsOfSlide(pos.MagNo, pos.SlideNo);
    const bool timeline = TimelineScope(Tables) != TUndoScope::None;

    TEditingFrame frame(Rules, 7);
    // The slot's own magazine by number: with all magazines shown the magazine editor may stand
    // on another one.
    TUndoInfo info = TUndoInfo::Of(ueSlides, TUndoScope::ListedRows, TUndoScope::CurrentRow,
                                   steps.Count() > 0 ? TUndoScope::ListedRows : TUndoScope::None);
    info.MagazineRows.Append(pos.MagNo, 1);
    // Lists the same steps that are written below, so the undo step covers each row the rotation
    // changes.
    for (int i = steps.Low(); i < steps.Low() + steps.Count(); ++i)
        info.ProgStepRows.Append(steps[i], 1);
    frame.BeginUndo(info);

    TSQLMemTable& hidden = Tables.TableSlideHidden;
    if (!hidden.Locate(F("MagNo;SlideNo"), QVariantList{pos.MagNo, pos.SlideNo}))
        return false;
    // Picture and format are posted in one edit, so the row never holds the turned picture with
    // the old format.
    hidden.Edit();
    hidden.FieldByName(F("Picture")).SetAsBytes(turned->Data);
    hidden.FieldByName(F("SlideFormat")).SetValue(QString::number(format));
    hidden.Post();
    // The write went through the Hidden twin, so the visible table has to read the row again.
    Tables.TableSlide.Refresh();
    Rules.View->ResetPictureCache();
    {
        TTableHandlerBracket rulesOff(Tables, &Tables.TableSlide, false);
        // Needs the new format already posted, since the counts are taken from the slots.
        Tables.UpdateFormatCounts(pos.MagNo);
        if (timeline) {
            THiddenRefreshPause pause(Tables, &Tables.TableTimeline);
            for (int i = steps.Low(); i < steps.Low() + steps.Count(); ++i)
                Tables.SetProgStepField(steps[i], F("SlideFormat"), true, QString::number(format));
        }
    }
    // Needs no test for a change, because this point is reached only after the slot was rewritten.
    frame.Commit();
    frame.Finish();
    View->ShowPictureOfRecord(Tables.TableSlide);
    return true;
}
