#include "files/StepAudioFiles.h"

#include "app/FileTouch.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/ShowDocument.h"
#include "reports/TimelineCheck.h"

#include <QDir>
#include <QFileInfo>

const QString TStepAudioFiles::CopyFailedText =
    QStringLiteral("Die Audio-Datei konnte nicht in das Audio-Verzeichnis der Dia-Show kopiert werden!");
const QString TStepAudioFiles::VBRWarningText = QString::fromUtf8(
    "Diese Audio-Datei ist eine MP3-Datei mit variabler Bit-Rate!\n\nDie angezeigte zeitliche Länge und "
    "Position innerhalb der MP3-Datei\nsind u.U. unzuverlässig. Sie sollten nach Möglichkeit nur "
    "MP3-Dateien\nmit konstanter Bit-Rate verwenden. Näheres in der Hilfe-Funktion!");
const QString TStepAudioFiles::BadMp3Text =
    QStringLiteral("Fehlerhafte MP3-Datei! Es können keine MP3-Informationen eingeholt werden.");
const QString TStepAudioFiles::RemoveQuestionText = QStringLiteral("Soll(en) die Audio-Datei(en) entfernt werden?");
const QString TStepAudioFiles::RemoveFunctionsQuestionText =
    QStringLiteral("Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?");

namespace {

QString Field(const char* name, int track)
{
    return TShowTables::AudioFieldName(QString::fromLatin1(name), track);
}

} // namespace

TStepAudioFiles::TStepAudioFiles(TShowTables& tables, TUndoList& undo, TDocumentState& state, TShowDocument& document)
    : Tables(tables), Undo(undo), State(state), Document(document)
{
}

std::optional<int> TStepAudioFiles::ChooseTrack(int choiceSet)
{
    std::optional<TAudioChannel> track = View->GraphAudioTrack();
    if (!track)
        track = View->SelectAudioChannel(choiceSet);
    View->ProcessMessages();
    if (!track || *track == AudioChannelNone || *track > 2 || (choiceSet == 0 && *track > 1))
        return std::nullopt;
    return int(*track);
}

void TStepAudioFiles::FinishStepAudio(const QString& copy, int track, TUndoStep& step)
{
    TouchFile(copy);
    if (TimelineCheck)
        TimelineCheck->CheckAudioTrack(track);
    step.Commit();
    View->UpdateGridFooters(4, true);
    View->UpdateActionStates(true);
    View->BusyCursor(false);
}

QString TStepAudioFiles::CopyForStep(int n, int track, const QString& source, TUndoStep& step, const QString& copyFrom)
{
    // A copy of the same file on the same track is shared; a stored name that is no plain file
    // name is never shared (the step gets a copy of its own).
    QString alias;
    for (int i = 1, count = Tables.TableTimelineHidden.RecordCount(); i <= count && alias.isEmpty(); ++i)
        if (i != n && Tables.HasAudioFile(i, track) && Tables.GetAudioFileName(i, track) == source &&
            IsPlainFileName(Tables.GetAudioAliasName(i, track)))
            alias = Tables.GetAudioAliasName(i, track);
    if (alias.isEmpty())
        alias = Document.NewAudioAliasName(source);
    const QString copy = PathInFolder(Document.Files.AudioDir, alias);
    // The copy is made before the step names it; a shared copy gone missing is made again.
    const QString from = copyFrom.isEmpty() ? source : copyFrom;
    if (copy.isEmpty() || (!QFileInfo(copy).isFile() && !CopyFileReplacing(from, copy))) {
        step.Drop();
        View->BusyCursor(false);
        MessageDlgEx(CopyFailedText, mtError, mbOK);
        return QString();
    }
    return alias;
}

bool TStepAudioFiles::SaveTrackFileToStep(int n, int track, const QString& source, const QString& playing,
                                          double lengthSeconds)
{
    if (n < 1 || n > Tables.TableTimelineHidden.RecordCount() || (track != 0 && track != 1) || source.isEmpty())
        return false;
    View->BusyCursor(true);
    TUndoStep step(Undo, State, TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    // The copy comes first: a failed copy leaves the step as it was.
    const QString alias = CopyForStep(n, track, source, step, playing);
    if (alias.isEmpty())
        return false;
    const QString copy = PathInFolder(Document.Files.AudioDir, alias);
    TAudioFileInfo* audio = Document.AudioFileInfo;
    {
        TTableHandlerBracket rulesOff(Tables, &Tables.TableTimeline, true);
        // The cache is written anew also for a shared copy; the level it measured is the step's.
        const std::optional<double> level = audio ? audio->CreateWaveFormFile(copy, 0, 0) : std::nullopt;
        TSQLMemTable& t = Tables.TableTimelineHidden;
        t.SetRecNo(n);
        t.Edit();
        t.FieldByName(Field("AudioFileName", track)).SetValue(source);
        t.FieldByName(Field("AudioAliasName", track)).SetValue(alias);
        t.FieldByName(Field("AudioFunction", track)).SetValue(QStringLiteral("1"));
        t.FieldByName(Field("AudioDissolve", track)).SetValue(Tables.Settings.AudioDissolve);
        t.FieldByName(Field("AudioTrackLength", track)).SetValue(lengthSeconds / 86400.0);
        t.FieldByName(Field("AudioTrackLevel", track)).SetValue(level ? QVariant(*level) : QVariant());
        t.Post();
    }
    FinishStepAudio(copy, track, step);
    return true;
}

bool TStepAudioFiles::TimelineSearchAudioExecute()
{
    const std::optional<int> chosen = ChooseTrack(0);
    if (!chosen)
        return false;
    const int track = *chosen;
    const QString initial = DefaultAudioDir ? *DefaultAudioDir : QString();
    AudioDialogFileName = View->OpenAudioDialog(initial).trimmed();
    View->ProcessMessages();
    const QString source = AudioDialogFileName;
    if (source.isEmpty() || !QDir::isAbsolutePath(source) || !QFileInfo(source).isFile())
        return false;
    const int n = Tables.GetCurrentProgNo(true);
    if (n < 1 || Tables.GetAudioFileName(n, track) == source)
        return false;
    if (DefaultAudioDir)
        *DefaultAudioDir = QFileInfo(source).absolutePath() + u'/';
    if (!HasMediaExtension(source, TMediaKind::Audio))
        return false;

    View->ProcessMessages();
    View->BusyCursor(true);
    TUndoStep step(Undo, State, TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    const QString alias = CopyForStep(n, track, source, step);
    if (alias.isEmpty())
        return false;
    const QString copy = PathInFolder(Document.Files.AudioDir, alias);

    TAudioFileInfo* audio = Document.AudioFileInfo;
    std::optional<double> length, level;
    {
        TTableHandlerBracket rulesOff(Tables, &Tables.TableTimeline, true);
        Tables.SetProgStepField(n, Field("AudioFileName", track), true, source);
        Tables.SetProgStepField(n, Field("AudioAliasName", track), true, alias);
        if (audio) {
            length = audio->GetAudioFileLength(copy);
            level = audio->CreateWaveFormFile(copy, 0, 0);
        }
        // A measurement that failed leaves the fields empty, never a length of another file.
        TSQLMemTable& t = Tables.TableTimelineHidden;
        t.SetRecNo(n);
        t.Edit();
        t.FieldByName(Field("AudioFunction", track)).SetValue(QStringLiteral("1"));
        t.FieldByName(Field("AudioDissolve", track)).SetValue(Tables.Settings.AudioDissolve);
        t.FieldByName(Field("AudioTrackLength", track)).SetValue(length ? QVariant(*length / 86400.0) : QVariant());
        t.FieldByName(Field("AudioTrackLevel", track)).SetValue(level ? QVariant(*level) : QVariant());
        t.FieldByName(Field("AudioLooping", track)).SetValue(Tables.Settings.AudioLooping);
        t.Post();
    }
    FinishStepAudio(copy, track, step);

    if (QFileInfo(source).suffix().toLower() == u"mp3" && audio) {
        const std::optional<bool> vbr = audio->IsVBRCoded(source);
        if (!vbr)
            MessageDlgEx(BadMp3Text, mtError, mbOK);
        else if (*vbr)
            MessageDlgEx(VBRWarningText, mtWarning, mbOK);
        View->ProcessMessages();
    }
    return true;
}

bool TStepAudioFiles::RemoveAudioInGraph(int n, int first, int last)
{
    const TUndoAction action(Undo);
    TimelineRemoveAudioExecute();
    if (Tables.GetAudioFileChannels(n) == 2)
        return false;
    if (TimelineCheck && first <= last)
        TimelineCheck->CheckAudioTracks(first, last);
    return true;
}

bool TStepAudioFiles::TimelineRemoveAudioExecute()
{
    const std::optional<int> track = ChooseTrack(1);
    if (!track)
        return false;
    if (MessageDlgEx(RemoveQuestionText, mtConfirmation, mbYesNoCancel) != mrYes)
        return false;
    const bool functionsToo = MessageDlgEx(RemoveFunctionsQuestionText, mtConfirmation, mbYesNoCancel) == mrYes;
    View->ProcessMessages();
    View->BusyCursor(true);
    TUndoStep step(Undo, State, TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));

    const int current = Tables.GetCurrentProgNo(true);
    std::vector<TBookmark> rows = View->SelectedProgSteps();
    if (rows.empty() && Tables.TableTimeline.Active() && !Tables.TableTimeline.IsEmpty())
        rows.push_back(Tables.TableTimeline.GetBookmark());
    const std::vector<int> tracks = *track == 2 ? std::vector<int>{0, 1} : std::vector<int>{*track};
    bool changed = false;
    {
        TTableHandlerBracket rulesOff(Tables, &Tables.TableTimeline, true);
        TSQLMemTable& t = Tables.TableTimelineHidden;
        for (const TBookmark& row : rows) {
            if (!t.BookmarkValid(row))
                continue;
            t.GotoBookmark(row);
            const int n = t.FieldByName(QStringLiteral("ProgNo")).AsInteger();
            for (int tr : tracks) {
                if (Tables.GetAudioFunction(n, tr) == 0)
                    continue;  // a step without an audio function keeps its file fields
                Tables.ClearAudioFields(n, tr);
                if (functionsToo)
                    Tables.ClearAudioFunctionsUntilNextFile(n, tr);
                changed = true;
            }
        }
    }
    View->ClearProgStepSelection();
    Tables.GotoProgStep(current, true, false);
    if (changed)
        step.Commit();
    else
        step.Drop();
    View->UpdateGridFooters(4, true);
    View->UpdateActionStates(true);
    View->BusyCursor(false);
    return changed;
}
