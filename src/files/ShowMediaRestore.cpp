// The show's media copies: clean-up of copies no record names and restore of missing copies
// from the files they were made from, the names of new audio copies and the path of a slot's
// picture copy. Pictures are named by the slots' PictureAliasName (the original in
// PictureFileName), audio by the steps' AudioAliasName and AudioAliasName_1 (the original in
// AudioFileName and AudioFileName_1). A waveform cache file (WaveFormCacheName of the copy's
// path) stays while its audio copy is named. A stored name that is not a plain file name is
// refused: nothing is read, written or deleted under it, and the open lists it once.
//
// Only plain files take part: a dot file, a folder, a symbolic link or a special file in a media
// folder is never deleted (Linux's stand-in for "hidden, system or folder").

#include "files/ShowDocument.h"

#include "app/Clock.h"
#include "app/FileTouch.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "files/ShowNames.h"
#include "model/PictureJPEG.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <vector>

namespace {

// Values of fields over all rows of a table (read through its Hidden twin).
QStringList FieldValues(TSQLMemTable& table, const QStringList& fields)
{
    QStringList values;
    if (!table.Active())
        return values;
    for (table.First(); !table.Eof(); table.Next())
        for (const QString& f : fields) {
            const QString v = table.FieldByName(f).AsString();
            if (!v.isEmpty())
                values << v;
        }
    return values;
}

// The plain files of a media folder: regular files that are neither dot files nor links.
QStringList PlainFiles(const QString& folder, const QStringList& patterns = {})
{
    QStringList names;
    for (const QFileInfo& f : QDir(folder).entryInfoList(patterns, QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (!f.fileName().startsWith(u'.'))
            names << f.fileName();
    return names;
}

const QStringList AudioAliasFields{QStringLiteral("AudioAliasName"), QStringLiteral("AudioAliasName_1")};

} // namespace

const QString TShowDocument::RefusedFileNamesText = QStringLiteral("Ungültige Datei-Namen in der Dia-Show: ");

bool TShowDocument::AcceptMediaName(const QString& name)
{
    if (IsPlainFileName(name))
        return true;
    if (!name.isEmpty() && !RefusedFileNames.contains(name))
        RefusedFileNames << name;
    return false;
}

QString TShowDocument::MediaPath(const QString& folder, const QString& name)
{
    return AcceptMediaName(name) ? PathInFolder(folder, name) : QString();
}

QStringList TShowDocument::PlainMediaNames(const QStringList& names)
{
    QStringList plain;
    for (const QString& name : names)
        if (AcceptMediaName(name))
            plain << name;
    return plain;
}

void TShowDocument::ReportRefusedFileNames()
{
    if (!RefusedFileNames.isEmpty()) {
        QStringList names;
        for (const QString& name : RefusedFileNames)
            names << PrintableFileName(name);
        View->MediaReport(1, QStringLiteral("Fehler: ungültige Datei-Namen"),
                          RefusedFileNamesText + names.join(QStringLiteral(", ")), State.Closing());
    }
    RefusedFileNames.clear();
}

const QString TShowDocument::MediaNotCarriedText =
    QStringLiteral("Folgende Medien-Dateien der Dia-Show fehlen; sie wurden nicht mit gespeichert:");

QStringList TShowDocument::MediaNotCarried(const QString& document)
{
    const QString base = TShowFiles::MediaBase(document);
    if (base.isEmpty())
        return {};
    TTableHandlerBracket bracket(Tables, nullptr, false);
    QStringList missing;
    const auto look = [&missing](TSQLMemTable& table, const QStringList& fields, const QString& folder) {
        for (const QString& name : FieldValues(table, fields)) {
            const QString copy = IsPlainFileName(name) ? PathInFolder(folder, name) : QString();
            const QFileInfo file(copy);
            if (!copy.isEmpty() && !(file.isFile() && !file.isSymLink()) && !missing.contains(copy))
                missing << copy;
        }
    };
    look(Tables.TableSlideHidden, {QStringLiteral("PictureAliasName")}, PicturesFolderOf(base));
    look(Tables.TableTimelineHidden, AudioAliasFields, AudioFolderOf(base));
    return missing;
}

void TShowDocument::WarnMediaNotCarried(const QString& document)
{
    const QStringList missing = MediaNotCarried(document);
    if (!missing.isEmpty())
        MessageDlgEx(MediaNotCarriedText, missing, mtWarning, mbOK);
}

// ---- names -----------------------------------------------------------------------------------

QString TShowDocument::GetPictureAliasPath(int magNo, int slideNo)
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return QString();
    const QString alias = Tables.TableSlideHidden
                              .Lookup(QStringLiteral("MagNo;SlideNo"), QVariantList{magNo, slideNo},
                                      QStringLiteral("PictureAliasName"))
                              .toString();
    return MediaPath(dir, alias);
}

QString TShowDocument::NewAudioAliasName(const QString& source)
{
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    const QString dir = Files.AudioDir;
    const QStringList named = FieldValues(Tables.TableTimelineHidden, AudioAliasFields);
    for (;;) {
        const QString alias = QString::number(EpochSeconds()) + extension;
        // A name a step keeps is taken too, even while its copy is missing: the new copy would
        // otherwise become that step's audio.
        if (!named.contains(alias) && (dir.isEmpty() || !QFileInfo::exists(PathInFolder(dir, alias))))
            return alias;
        // Taken: the next name comes with the next second.
        AliasClock->SleepMs(20);
    }
}

qint64 TShowDocument::SystemEpochSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// ---- clean-up ----------------------------------------------------------------------------------

void TShowDocument::DeleteUnusedPictureFiles()
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const QStringList aliases =
        PlainMediaNames(FieldValues(Tables.TableSlideHidden, {QStringLiteral("PictureAliasName")}));
    const QSet<QString> used(aliases.begin(), aliases.end());
    for (const QString& name : PlainFiles(dir, {QStringLiteral("*.jpg")}))
        if (!used.contains(name))
            QFile::remove(QDir(dir).filePath(name));
}

void TShowDocument::DeleteUnusedAudioFiles()
{
    const QString dir = Files.AudioDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableTimelineHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const QStringList aliases = PlainMediaNames(FieldValues(Tables.TableTimelineHidden, AudioAliasFields));
    // A named copy stays with its waveform; the waveform of a named copy that is gone goes too,
    // so that the restore after this pass measures the new copy and writes its waveform anew.
    QSet<QString> keep;
    for (const QString& a : aliases) {
        const QString copy = PathInFolder(dir, a);
        if (QFileInfo(copy).isFile())
            keep << copy << WaveFormCacheName(copy);
    }
    for (const QString& name : PlainFiles(dir)) {
        const QString path = QDir(dir).filePath(name);
        if (!keep.contains(path))
            QFile::remove(path);
    }
}

// ---- restore -----------------------------------------------------------------------------------

namespace {

// One report of a restore: its heading, then numbered lines "n: path".
struct TMediaList {
    QString Text;
    int Lines = 0;
    void Add(const QString& path)
    {
        Text += QString::number(++Lines) + QStringLiteral(": ") + path + u'\n';
    }
};

const QString StillMissingText = QStringLiteral("\nBitte stellen Sie sicher, dass die Datei(en) vorhanden sind (ist)!");

// The restored and the missing files of a pass, each list in its own report.
void ShowMediaReports(TDocumentView& view, bool modal, const QString& kind, const TMediaList& restored,
                      const TMediaList& missing)
{
    if (restored.Lines > 0)
        view.MediaReport(2, QStringLiteral("Hinweis: restaurierte ") + kind, restored.Text, modal);
    if (missing.Lines > 0)
        view.MediaReport(1, QStringLiteral("Fehler: vermisste ") + kind, missing.Text + StillMissingText, modal);
}

} // namespace

bool TShowDocument::RestorePictureFiles()
{
    const QString dir = Files.PicturesDir;
    if (View->Options().ExcludeMediaFiles || dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return false;
    RestoredPictureCount = MissingPictureCount = 0;
    TMediaList restored{QStringLiteral("Folgende Bild-Datei(en) wurde(n) restauriert:\n\n")};
    TMediaList missing{QStringLiteral("Folgende Bild-Datei(en) konnte(n) nicht gefunden werden:\n\n")};
    TTableHandlerBracket bracket(Tables, nullptr, false);
    TSQLMemTable& t = Tables.TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString alias = t.FieldByName(QStringLiteral("PictureAliasName")).AsString();
        if (alias.isEmpty())
            continue;
        const QString copy = MediaPath(dir, alias);
        if (copy.isEmpty()) {  // refused: missing, named in the open's report of refused names
            ++MissingPictureCount;
            continue;
        }
        if (QFileInfo::exists(copy))
            continue;
        const QString original = t.FieldByName(QStringLiteral("PictureFileName")).AsString();
        if (IsMediaSourceFile(original, TMediaKind::Picture) &&
            CopyPictureAsJPEG(original, copy, Tables.Settings.JPEGQuality)) {
            ++RestoredPictureCount;
            restored.Add(original);
        } else {
            ++MissingPictureCount;
            missing.Add(original.isEmpty() ? alias : original);
        }
    }
    ShowMediaReports(*View, State.Closing(), QStringLiteral("Bild-Dateien"), restored, missing);
    return true;
}

bool TShowDocument::RestoreAudioFiles()
{
    const QString dir = Files.AudioDir;
    if (View->Options().ExcludeMediaFiles || dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableTimelineHidden.Active())
        return false;
    RestoredAudioCount = MissingAudioCount = 0;
    int batch = 0;
    TMediaList restored{QStringLiteral("Folgende Audio-Datei(en) wurde(n) restauriert:\n\n")};
    TMediaList missing{QStringLiteral("Folgende Audio-Datei(en) konnte(n) nicht gefunden werden:\n\n")};
    TTableHandlerBracket bracket(Tables, nullptr, false);
    // Only the tracks that hold audio files are looked at.
    Tables.CountAudioFiles(2);
    const int files[2] = {Tables.Statistics.AudioFileCount[0], Tables.Statistics.AudioFileCount[1]};
    const int first = files[0] > 0 ? 0 : 1, last = files[1] > 0 ? 1 : 0;
    TSQLMemTable& t = Tables.TableTimelineHidden;
    for (t.First(); !t.Eof(); t.Next())
        for (int track = first; track <= last; ++track) {
            auto field = [&](const char* name) -> TField& {
                return t.FieldByName(TShowTables::AudioFieldName(QString::fromLatin1(name), track));
            };
            const QString alias = field("AudioAliasName").AsString();
            if (alias.isEmpty())
                continue;
            const QString copy = MediaPath(dir, alias);
            if (copy.isEmpty()) {  // refused: missing, named in the open's report of refused names
                ++MissingAudioCount;
                continue;
            }
            if (!QFileInfo::exists(copy)) {
                const QString original = field("AudioFileName").AsString();
                if (IsMediaSourceFile(original, TMediaKind::Audio) && CopyFileReplacing(original, copy)) {
                    TouchFile(copy);
                    ++RestoredAudioCount;
                    restored.Add(original);
                } else {
                    ++MissingAudioCount;
                    missing.Add(original.isEmpty() ? alias : original);
                    continue;
                }
            }
            // A copy without its waveform gets one, with its length and level measured anew; a
            // copy the engine cannot read keeps what the show stored.
            if (AudioFileInfo && QFileInfo(copy).isFile() && !QFileInfo::exists(WaveFormCacheName(copy))) {
                ++batch;
                const std::optional<double> level = AudioFileInfo->CreateWaveFormFile(copy, batch, files[0] + files[1]);
                const std::optional<double> length =
                    level ? AudioFileInfo->GetAudioFileLength(copy) : std::optional<double>();
                if (level) {
                    t.Edit();
                    if (length)
                        field("AudioTrackLength").SetValue(*length / 86400.0);
                    field("AudioTrackLevel").SetValue(*level);
                    t.Post();
                }
            }
        }
    ShowMediaReports(*View, State.Closing(), QStringLiteral("Audio-Dateien"), restored, missing);
    return true;
}

// ---- alias pictures of the oldest shows ----------------------------------------------------------

namespace {

// A slot's alias picture as the passes see it.
struct TAliasPicture {
    TSlidePos Pos;
    QString Path;  // inside the Pictures folder; empty for a refused name
};

} // namespace

// The slots that name a picture copy, in table order, with the path `pathOf` gives the name.
static std::vector<TAliasPicture> AliasPictures(TShowTables& tables,
                                                const std::function<QString(const QString&)>& pathOf)
{
    std::vector<TAliasPicture> found;
    TSQLMemTable& t = tables.TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString alias = t.FieldByName(QStringLiteral("PictureAliasName")).AsString();
        if (alias.isEmpty())
            continue;
        const TSlidePos pos(t.FieldByName(QStringLiteral("MagNo")).AsInteger(),
                            t.FieldByName(QStringLiteral("SlideNo")).AsInteger());
        found.push_back({pos, pathOf(alias)});
    }
    return found;
}

// The copy is there: a regular file of the Pictures folder, not a link to something outside.
static bool CopyPresent(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && !info.isSymLink();
}

void TShowDocument::ImportAliasPictures()
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const auto pathOf = [this, &dir](const QString& alias) { return MediaPath(dir, alias); };
    // A missing copy, or a name that is no plain file name, keeps the slot's alias.
    for (const TAliasPicture& alias : AliasPictures(Tables, pathOf)) {
        if (!CopyPresent(alias.Path))
            continue;
        Tables.LoadPictureIntoSlot(alias.Pos, alias.Path);
        QFile::remove(alias.Path);
        Tables.SetSlideField(QStringLiteral("PictureAliasName"), false, QVariant(), alias.Pos);
    }
}

void TShowDocument::DeleteAliasPictures()
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const auto pathOf = [this, &dir](const QString& alias) { return MediaPath(dir, alias); };
    for (const TAliasPicture& alias : AliasPictures(Tables, pathOf)) {
        if (!CopyPresent(alias.Path))
            continue;
        QFile::remove(alias.Path);
        Tables.SetSlideField(QStringLiteral("PictureAliasName"), false, QVariant(), alias.Pos);
    }
}
