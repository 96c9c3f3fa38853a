#include "files/ShowSplitJoin.h"

#include "app/FileWrite.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FileIdentity.h"
#include "files/FilesAside.h"
#include "files/HeldShowGate.h"
#include "files/ShowNames.h"
#include "files/ShowSession.h"
#include "model/EditingFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRandomGenerator>

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <set>

const QString TShowSplitJoin::SplitDoneText = QStringLiteral("Die Dia-Show wurde erfolgreich zerlegt!");
const QString TShowSplitJoin::JoinRequestText = QStringLiteral(
    "Bitte die zwei zusammenzufügenden Dia-Shows in der\ngewünschten Reihenfolge nacheinander auswählen!");
const QString TShowSplitJoin::NoShowFileText = QStringLiteral("Es handelt sich um keine gültige *.cvl-Datei!");
const QString TShowSplitJoin::PartsFailedText = QStringLiteral(
    "Die erforderlichen Dateien\n(*.txt, *.mg.tbl, *.sl.tbl, *.tl.tbl)\nkonnten nicht erzeugt werden!");
const QString TShowSplitJoin::JoinDoneText = QStringLiteral("Die beiden Dia-Shows wurden erfolgreich zusammengefügt!");
const QString TShowSplitJoin::NotJoinedText = QStringLiteral("Die Dia-Shows wurden nicht zusammengefügt.");

QString TShowSplitJoin::HeldShowText(const QString& document)
{
    return QStringLiteral("Die Dia-Show \"%1\" ist in einem anderen Programm geöffnet (auf diesem oder einem anderen "
                          "Rechner).\n\nSie wird erst zusammengefügt, wenn sie dort geschlossen ist.")
        .arg(document);
}

QString TShowSplitJoin::TooManyStepsText(int maxProgSteps)
{
    return QStringLiteral("Es sind maximal ") + QString::number(maxProgSteps) +
           QStringLiteral(" Programm-Schritte möglich!");
}

namespace {

const QStringList AudioAliasFields{QStringLiteral("AudioAliasName"), QStringLiteral("AudioAliasName_1")};
const QStringList PictureAliasFields{QStringLiteral("PictureAliasName")};

QString AbsolutePath(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString StemOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The non-empty values of fields over all rows of a table.
QStringList FieldValues(TSQLMemTable& table, const QStringList& fields)
{
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
        for (const QString& f : fields)
            if (const QString v = table.FieldByName(f).AsString(); !v.isEmpty())
                values << v;
    return values;
}

// The names in a media folder, files of every kind (a waveform cache too).
QStringList FolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The steps that show slots from..to of a magazine (null rows have slot 0).
std::vector<int> StepsShowing(TShowTables& tables, int magNo, int fromSlideNo, int toSlideNo)
{
    std::vector<int> steps;
    TSQLMemTable& h = tables.TableTimelineHidden;
    TField& mag = h.FieldByName(QStringLiteral("MagNo"));
    TField& slide = h.FieldByName(QStringLiteral("SlideNo"));
    TField& prog = h.FieldByName(QStringLiteral("ProgNo"));
    for (h.First(); !h.Eof(); h.Next())
        if (mag.AsInteger() == magNo && slide.AsInteger() >= fromSlideNo && slide.AsInteger() <= toSlideNo)
            steps.push_back(prog.AsInteger());
    return steps;
}

void DeleteSteps(TShowSession& session, std::vector<int> steps)
{
    // The split's own work: no question, no audio function cleared, no balloon.
    TStepDeleteOptions quiet;
    quiet.Silent = true;
    session.TableRules.DeleteSelectedProgSteps(std::move(steps), quiet);
}

void DeleteMagazine(TShowSession& session, int magNo)
{
    session.TableRules.DeleteMagRecNo = magNo;
    session.TableRules.DeleteMagazine();
}

// The document flows of the split's second part: the open show's options and drives, nothing
// shown besides messages.
class TPartDocumentView : public TDocumentView {
public:
    explicit TPartDocumentView(TDocumentView& main) : main_(main) {}
    TDriveKind DriveKind(const QString& folder) override { return main_.DriveKind(folder); }
    TDocumentOptions Options() override
    {
        TDocumentOptions options = main_.Options();
        options.ShowSlideShowDescrAtOpen = false;
        options.ShowSchedule = false;
        return options;
    }
    void ProcessMessages() override { main_.ProcessMessages(); }

private:
    TDocumentView& main_;
};

class TPartFilesView : public TShowFilesView {
public:
    explicit TPartFilesView(TShowFilesView& main) : main_(main) {}
    bool HideMediaDirs() override { return main_.HideMediaDirs(); }
    bool ExcludeMediaFiles() override { return main_.ExcludeMediaFiles(); }

private:
    TShowFilesView& main_;
};

// The three tables of one show of a join, loaded from its table files into a database of the
// join's own.
struct TJoinShow {
    QString Container;
    TPartFileNames Parts;
    std::array<std::unique_ptr<TSQLMemTable>, 3> Rows;  // magazines, slots, steps
    TSQLMemTable& Magazines() { return *Rows[0]; }
    TSQLMemTable& Slots() { return *Rows[1]; }
    TSQLMemTable& Steps() { return *Rows[2]; }
    QString MediaFolder(const QString& kind) const
    {
        const QString base = TShowFiles::MediaBase(Container);
        return base.isEmpty() ? QString() : base + u'/' + kind;
    }
};

int StepsWithoutNullRows(TSQLMemTable& steps)
{
    int count = 0;
    TField& slide = steps.FieldByName(QStringLiteral("SlideNo"));
    for (steps.First(); !steps.Eof(); steps.Next())
        if (slide.AsInteger() != 0)
            ++count;
    return count;
}

// Adds to integer fields of every row, from the last row back: the index order stays the same
// at every step, so no row is met twice.
void AddToFields(TSQLMemTable& table, const std::vector<std::pair<QString, int>>& additions)
{
    if (table.IsEmpty())
        return;
    for (table.Last();; table.Prior()) {
        table.Edit();
        for (const auto& [field, add] : additions) {
            TField& f = table.FieldByName(field);
            f.SetValue(f.AsInteger() + add);
        }
        table.Post();
        if (table.RecNo() <= 1)
            break;
    }
}

// Gives the copies in the second show's media folder whose stem the first show uses new names,
// and the second show's records the new names. False, with the message, when a copy cannot be
// renamed.
bool RenameCollidingMedia(TJoinShow& first, TJoinShow& second, const QString& kind, int table,
                          const QStringList& fields, qint64 next, QString& failure)
{
    const QString folder = second.MediaFolder(kind);
    const QStringList taken = FolderNames(first.MediaFolder(kind)) + FieldValues(*first.Rows[size_t(table)], fields);
    const QStringList names = FolderNames(folder) + FieldValues(*second.Rows[size_t(table)], fields);
    const std::map<QString, QString> stems = NewMediaStems(taken, names, next);
    if (stems.empty())
        return true;
    for (const QString& name : FolderNames(folder))
        if (const QString renamed = RenamedMediaName(name, stems); renamed != name)
            if (const int error = RenameOnDisk(folder + u'/' + name, folder + u'/' + renamed)) {
                failure = QStringLiteral("Die Datei \"") + folder + u'/' + name +
                          QStringLiteral("\" konnte nicht umbenannt werden!\n\n") + DiskErrorText(error);
                return false;
            }
    TSQLMemTable& rows = *second.Rows[size_t(table)];
    for (rows.First(); !rows.Eof(); rows.Next())
        for (const QString& f : fields) {
            const QString name = rows.FieldByName(f).AsString();
            if (const QString renamed = RenamedMediaName(name, stems); renamed != name) {
                rows.Edit();
                rows.FieldByName(f).SetValue(renamed);
                rows.Post();
            }
        }
    return true;
}

} // namespace

bool SplitChoiceComplete(const TSplitChoice& c)
{
    return !c.FirstPartFileName.isEmpty() && !c.SecondPartFileName.isEmpty() &&
           !SameFile(c.FirstPartFileName, c.SecondPartFileName) &&
           !(c.SplitMagNo <= 1 && c.SplitSlideNo <= 1);
}

std::map<QString, QString> NewMediaStems(const QStringList& takenNames, const QStringList& names, qint64 next)
{
    QSet<QString> used;
    for (const QString& n : takenNames)
        used.insert(StemOf(n));
    std::set<QString> colliding;  // in name order, so the new numbers follow it
    for (const QString& n : names) {
        // A name that is no plain file name names no copy: it is left to the open's report.
        if (!IsPlainFileName(n))
            continue;
        if (used.contains(StemOf(n)))
            colliding.insert(StemOf(n));
    }
    for (const QString& n : names)
        used.insert(StemOf(n));
    std::map<QString, QString> stems;
    for (const QString& stem : colliding) {
        while (used.contains(QString::number(next)))
            ++next;
        stems[stem] = QString::number(next);
        used.insert(QString::number(next));
    }
    return stems;
}

QString RenamedMediaName(const QString& name, const std::map<QString, QString>& stems)
{
    if (!IsPlainFileName(name))
        return name;
    const auto it = stems.find(StemOf(name));
    if (it == stems.end())
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return it->second + (dot < 0 ? QString() : name.mid(dot));
}

TShowSplitJoin::TShowSplitJoin(TShowSession& session) : Session(session) {}

QString TShowSplitJoin::InitialDir() const
{
    const TShowDocument& d = Session.Documents;
    const QString last = d.DefaultSlideShowDir ? *d.DefaultSlideShowDir : QString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : d.SlideShowsDir;
}

// ---- split ------------------------------------------------------------------------------------

void TShowSplitJoin::ReduceToFirstPart(TShowSession& session, int magNo, int slideNo)
{
    TShowTables& t = session.ShowTables;
    TInnerOperation noUndoSteps(session.TableRules);
    TTableHandlerBracket rulesOff(t, nullptr, true);
    if (slideNo > 1)
        DeleteSteps(session, StepsShowing(t, magNo, slideNo, INT_MAX));
    for (int m = t.TableMagazineHidden.RecordCount(); m >= (slideNo > 1 ? magNo + 1 : magNo); --m)
        DeleteMagazine(session, m);
    session.State.SetDocumentModified(true);
}

void TShowSplitJoin::ReduceToSecondPart(TShowSession& session, int magNo, int slideNo)
{
    TShowTables& t = session.ShowTables;
    TInnerOperation noUndoSteps(session.TableRules);
    TTableHandlerBracket rulesOff(t, nullptr, true);
    // The split magazine's null rows end it and stay with it.
    if (slideNo > 1)
        DeleteSteps(session, StepsShowing(t, magNo, 1, slideNo - 1));
    for (int m = 1; m < magNo; ++m)
        DeleteMagazine(session, 1);
    session.State.SetDocumentModified(true);
}

bool TShowSplitJoin::MakeSecondPart(const QString& path, int magNo, int slideNo, TShowHold hold)
{
    TSQLMemDatabase database(QStringLiteral("SPLIT"));
    TShowSession part(Session.ShowTables.Settings, &database);
    part.ShowTables.StartTables();
    TPartDocumentView documentView(*Session.Documents.View);
    TPartFilesView filesView(*Session.ShowFiles.View);
    part.Documents.View.Set(&documentView);
    part.ShowFiles.View.Set(&filesView);
    part.Documents.AudioFileInfo = Session.Documents.AudioFileInfo;
    part.State.SetDocumentFileName(path);
    part.Documents.MediaMadeFor = path;
    part.Documents.Hold = std::move(hold);
    if (!part.Documents.FileOpenExecute())
        return false;
    ReduceToSecondPart(part, magNo, slideNo);
    const bool saved = part.Documents.FileSaveExecute();
    part.Documents.FileCloseExecute();
    return saved && !part.State.DocumentOpen();
}

bool TShowSplitJoin::FileSlideShowSplitExecute()
{
    TDocumentState& state = Session.State;
    TShowTables& t = Session.ShowTables;
    TShowDocument& documents = Session.Documents;
    if (!state.DocumentOpen())
        return false;
    TSplitChoice choice;
    if (!View->SplitDialog(choice))
        return false;
    choice.FirstPartFileName = ShowFileSaveName(choice.FirstPartFileName);
    choice.SecondPartFileName = ShowFileSaveName(choice.SecondPartFileName);
    if (!SplitChoiceComplete(choice))
        return false;
    const int mag = choice.SplitMagNo;
    const int slot = choice.SplitSlideNo;
    if (mag < 1 || mag > t.TableMagazineHidden.RecordCount() || slot < 1 || slot > t.GetSlideCount(mag))
        return false;
    const QString first = AbsolutePath(choice.FirstPartFileName);
    const QString second = AbsolutePath(choice.SecondPartFileName);
    // The user's files in the way of the parts' working files and media: asked about, and set
    // aside until both copies are made.
    TFilesAside aside;
    std::vector<TShowHold> holds;  // of the parts' names, from before anything is written there
    if (!documents.MayWriteShowAt({first, second},
                                  TShowDocument::ReplaceQuestionText(first + QStringLiteral("\" und \"") + second,
                                                                     QStringLiteral("das Zerlegen"), QStringLiteral("zerlegt")),
                                  aside, holds))
        return false;

    // The parts are made from the document on disk: changes are saved first or left out.
    if (state.DocumentModified()) {
        const int answer = MessageDlgEx(TShowDocument::SaveQuestionText, mtConfirmation, mbYesNoCancel);
        View->ProcessMessages();
        if (answer != mrYes && answer != mrNo)
            return false;
        if (answer == mrYes && !documents.FileSaveExecute())
            return false;
    }
    const QString document = state.DocumentFileName();
    // A part under the open show's own name (in any spelling its disk takes) is the show itself:
    // never copied over, set aside or taken back.
    const auto isDocument = [&](const QString& part) { return SameFile(part, document); };

    // What lies under the parts' names (the dialog asked) and their backups stay aside until the
    // parts are made; the original is never among them.
    QStringList replaced;
    for (const QString& part : {first, second})
        for (const QString& file : {part, ShowBackupPath(part)})
            if (!isDocument(part) && QFileInfo(file).isFile())
                replaced << file;
    QString error;
    if (!aside.Move(replaced, QFileInfo(first).absolutePath(), &error)) {
        MessageDlgEx(error, mtError, mbOK);
        return false;
    }
    // A failure takes back every file the split made (the parts with their working files,
    // backups and media) and puts back what was set aside: the split's record.
    const auto fail = [&](const QString& message) {
        aside.PutBack();
        View->BusyCursor(false);
        if (!message.isEmpty())
            MessageDlgEx(message, mtError, mbOK);
        return false;
    };

    // Both copies and their media are complete before anything else happens; a failure leaves
    // the open show as it was.
    View->BusyCursor(true);
    for (const QString& part : {first, second}) {
        if (isDocument(part))
            continue;
        int copyError = aside.MadeShow(part);
        if (copyError != 0 || !CopyFileReplacing(document, part, {}, &copyError))
            return fail(FileWriteFailedText(part, copyError));
        // The audio copies travel with the parts: their sources may no longer be on this disk.
        // The opening of a part drops the copies it no longer names.
        QString failure;
        if (!Session.ShowFiles.CopyMediaDirs(document, part, true, &failure))
            return fail(failure);
    }

    // The show stays held through its close and the openings of the parts: each part's hold goes
    // to its opening.
    TShowHold original = std::move(documents.Hold);
    documents.FileCloseExecute(true);
    if (state.DocumentOpen()) {
        documents.Hold = std::move(original);
        return fail(QString());  // the close has said why the show stays open
    }
    const auto holdOf = [&](const QString& part) {
        return isDocument(part) ? std::move(original) : TShowDocument::HoldOf(holds, part);
    };
    // From here on a failure opens the original again, as the split found it.
    const auto reopen = [&](const QString& message) {
        fail(message);
        state.SetDocumentFileName(document);
        documents.Hold = std::move(original);
        documents.FileOpenExecute();
        View->RefreshEditors();
        return false;
    };
    // A part that is the show itself is opened under the name its disk keeps.
    if (!MakeSecondPart(isDocument(second) ? document : second, mag, slot, holdOf(second)))
        return reopen(QString());
    const QString firstPart = isDocument(first) ? document : first;
    state.SetDocumentFileName(firstPart);
    documents.MediaMadeFor = firstPart;
    documents.Hold = holdOf(first);
    if (!documents.FileOpenExecute())
        return reopen(QString());
    // Both parts stand: a save of the first that fails keeps it open with its changes, as any
    // failed save does; one that holds leaves it unchanged.
    aside.Drop();
    ReduceToFirstPart(Session, mag, slot);
    const bool saved = documents.FileSaveExecute();
    View->RefreshEditors();
    View->BusyCursor(false);
    if (saved)
        MessageDlgEx(SplitDoneText, mtInformation, mbOK);
    return saved;
}

// ---- join -------------------------------------------------------------------------------------

bool TShowSplitJoin::FileSlideShowJoinExecute()
{
    MessageDlgEx(JoinRequestText, mtInformation, mbOK);
    TShowDocument& documents = Session.Documents;
    QString shows[2];
    // Both shows are held until their copies are made: a show open in a program is its working
    // files, not its archive, and no program opens one while the join reads it.
    THeldShowGate gate;
    for (int i = 0; i < 2; ++i) {
        const QString title = QStringLiteral("Datei öffnen: ") + (i == 0 ? QStringLiteral("erste") : QStringLiteral("zweite")) +
                              QStringLiteral(" Dia-Show");
        const QString chosen = View->OpenDialog(title, InitialDir());
        if (chosen.isEmpty())
            return false;
        if (const THeldShowGate::TRefusal refusal = gate.Ask(chosen)) {
            MessageDlgEx(refusal.Taken == TShowHold::TTaken::Elsewhere ? HeldShowText(refusal.Show)
                                                                        : refusal.Reason() + QStringLiteral("\n\n") +
                                                                              NotJoinedText,
                         mtError, mbOK);
            return false;
        }
        if (!QFileInfo(chosen).isFile() || !Session.ShowFiles.IsShowArchive(chosen, false)) {
            MessageDlgEx(NoShowFileText, mtError, mbOK);
            return false;
        }
        shows[i] = AbsolutePath(chosen);
        if (documents.DefaultSlideShowDir)
            *documents.DefaultSlideShowDir = QFileInfo(shows[i]).absolutePath() + u'/';
    }
    View->ProcessMessages();
    View->BusyCursor(true);
    QString refusal;
    const bool joined = Join(shows[0], shows[1], refusal);
    View->CloseWait();
    View->BusyCursor(false);
    if (!refusal.isEmpty())
        MessageDlgEx(refusal, mtError, mbOK);
    if (joined)
        MessageDlgEx(JoinDoneText, mtInformation, mbOK);
    return joined;
}

bool TShowSplitJoin::Join(const QString& first, const QString& second, QString& refusal)
{
    TShowFiles& files = Session.ShowFiles;
    TShowTables& t = Session.ShowTables;
    TDocumentState& state = Session.State;
    auto refuse = [&refusal](const QString& text) {
        refusal = text;
        return false;
    };

    // Copies of both shows in a folder of the join's own, directly in the journal folder; the
    // same file chosen twice gives two copies. The folder goes whole when the join ends, and at
    // the next start after a crash; what the join writes into it is noted nowhere else.
    if (files.JournalDir.isEmpty())
        return refuse(PartsFailedText);
    TFilesAside workRecord{TFilesAside::TNotCurrent()};
    QString workPath;
    for (int attempt = 0, error = EEXIST; error == EEXIST && attempt < 100; ++attempt) {
        workPath = QDir(files.JournalDir).absolutePath() + QStringLiteral("/Join-") +
                   QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        error = workRecord.ScratchFolder(workPath);
        if (error != 0 && error != EEXIST)
            return refuse(FolderFailedText(workPath, error));
    }
    if (!QFileInfo(workPath).isDir())
        return refuse(PartsFailedText);
    const QDir work(workPath);
    TSQLMemDatabase scratch(QStringLiteral("JOIN"));  // outlives the tables in it
    TJoinShow shows[2];
    const QString sources[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const QString folder = work.path() + u'/' + QString::number(i + 1);
        const QString name = QFileInfo(sources[i]).fileName();
        const QString archive = ShowArchivePath(folder + u'/' + name);
        int error = MakeFoldersOnDisk(folder);
        if (error == 0 && !CopyFileReplacing(sources[i], archive, {}, &error))
            return refuse(CopyFailedText(sources[i], archive, error));
        if (error != 0)
            return refuse(FolderFailedText(folder, error));
        shows[i].Container = folder + u'/' + name;
        if (!files.UnpackDocument(archive, {}, shows[i].Container))
            return false;  // it said why
    }

    View->ShowWait(QStringLiteral("Bereite Dateien auf ..."));
    View->WaitProgress(0);
    for (TJoinShow& show : shows) {
        View->WaitProgress(50);
        TDocumentState cutState;
        TShowFiles cutter(t, cutState);
        cutState.SetDocumentFileName(show.Container);
        QString failure;
        if (!cutter.FileSplit(&failure))
            return refuse(PartsFailedText + QStringLiteral("\n\n") + failure);
        show.Parts = PartFileNames(show.Container);
        View->WaitProgress(100);
    }
    View->CloseWait();

    // Both shows' tables are read before anything is written: a join beyond the limits of a
    // show is refused while nothing has changed.
    for (int i = 0; i < 2; ++i) {
        const QString parts[3] = {shows[i].Parts.Magazine, shows[i].Parts.Slide, shows[i].Parts.Timeline};
        for (int kind = 0; kind < 3; ++kind) {
            auto table = std::make_unique<TSQLMemTable>(&scratch);
            table->SetTableName(QStringLiteral("JoinTable%1%2").arg(i).arg(kind));
            if (!files.LoadTableFile(kind, table.get(), parts[kind]))
                return false;  // it said why
            table->Open();
            shows[i].Rows[size_t(kind)] = std::move(table);
        }
    }
    const int magazines = shows[0].Magazines().RecordCount();
    if (magazines + shows[1].Magazines().RecordCount() > TTableRules::MaxMagazines)
        return refuse(QString::fromUtf8(TooManyMagazinesMessage));
    const int maxSteps = t.Settings.MaxProgSteps;
    if (StepsWithoutNullRows(shows[0].Steps()) + StepsWithoutNullRows(shows[1].Steps()) > maxSteps)
        return refuse(TooManyStepsText(maxSteps));

    // The second show's copies whose names the first one uses get names of their own.
    const qint64 now = Session.Documents.EpochSeconds();
    QString failure;
    if (!RenameCollidingMedia(shows[0], shows[1], AudioFolderName, 2, AudioAliasFields, now, failure) ||
        !RenameCollidingMedia(shows[0], shows[1], PicturesFolderName, 1, PictureAliasFields, now, failure))
        return refuse(failure);

    // The joined show's description is the first show's: nothing to ask for meanwhile.
    if (!Session.Documents.FileNewExecute(false, false) || !state.DocumentOpen() ||
        state.DocumentFileName() != files.UntitledPath)
        return false;
    const QString untitled = files.UntitledPath;
    Session.Documents.ReadDescription(TShowDocument::ReadDescriptionFile(shows[0].Parts.Description));
    {
        std::optional<TTableHandlerBracket> rulesOff(std::in_place, t, nullptr, true);
        const int steps = shows[0].Steps().RecordCount();
        TSQLMemTable* working[3] = {&t.TableMagazine, &t.TableSlide, &t.TableTimeline};
        // The first show's rows become the show's, the second show's follow them renumbered.
        AddToFields(shows[1].Magazines(), {{QStringLiteral("MagNo"), magazines}});
        AddToFields(shows[1].Slots(), {{QStringLiteral("MagNo"), magazines}});
        AddToFields(shows[1].Steps(), {{QStringLiteral("ProgNo"), steps}, {QStringLiteral("MagNo"), magazines}});
        for (int kind = 0; kind < 3; ++kind) {
            TSQLMemTable& target = *working[kind];
            target.DisableControls();
            target.Close();
            t.BatchMove.Mode = batCopy;
            t.BatchMove.Source = shows[0].Rows[size_t(kind)].get();
            t.BatchMove.Destination = &target;
            t.BatchMove.Execute();
            target.Open();
            t.BatchMove.Mode = batAppend;
            t.BatchMove.Source = shows[1].Rows[size_t(kind)].get();
            t.BatchMove.Execute();
            target.EnableControls();
        }
        // The joined show is not kept without the media of both.
        if (!files.CopyMediaDirs(shows[0].Container, untitled, true, &failure) ||
            !files.CopyMediaDirs(shows[1].Container, untitled, false, &failure)) {
            rulesOff.reset();
            Session.Documents.FileCloseExecute(true);
            return refuse(failure);
        }

        // The null rows of both shows go through the check action on a checked timeline.
        state.SetTimelineCheckDone(true);
        Session.TimelineCheck.TimelineCheckExecute();
        state.SetTimelineCheckDone(false);
        t.CalcMagTypeMix();
        t.RecalcSlideNosAbs();

        const TPartFileNames parts = PartFileNames(untitled);
        files.DescriptionFileName = parts.Description;
        files.MagazineTableFileName = parts.Magazine;
        files.SlideTableFileName = parts.Slide;
        files.TimelineTableFileName = parts.Timeline;
        t.OpenTables();
    }
    // The joined show starts its history here, as an opened one does.
    Session.UndoHistory.ClearUndoList();
    state.SetDocumentModified(true);
    View->RefreshEditors();
    return true;
}
