// The show's media copies: clean-up of copies no record names and restore of missing copies
// from the files they were made from. Pictures are named by the slots' PictureAliasName (the
// original in PictureFileName), audio by the steps' AudioAliasName and AudioAliasName_1 (the
// original in AudioFileName and AudioFileName_1). A waveform cache file (WaveFormCacheName of
// the copy's path) stays while its audio copy is named. A stored name that is not a plain file
// name is refused: nothing is read, written or deleted under it, and the open lists it once.

#include "files/ShowDocument.h"

#include "app/MediaFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Values of a field over all rows of a table (read through its Hidden twin).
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

QStringList PlainFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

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
        View->MediaReport(QStringLiteral("Fehler: ungültige Datei-Namen"),
                          {RefusedFileNamesText + names.join(QStringLiteral(", "))}, State.Closing());
    }
    RefusedFileNames.clear();
}

void TShowDocument::DeleteUnusedPictureFiles()
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const QStringList aliases =
        PlainMediaNames(FieldValues(Tables.TableSlideHidden, {QStringLiteral("PictureAliasName")}));
    const QSet<QString> used(aliases.begin(), aliases.end());
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        if (!used.contains(name))
            QFile::remove(QDir(dir).filePath(name));
}

void TShowDocument::DeleteUnusedAudioFiles()
{
    const QString dir = Files.AudioDir;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableTimelineHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    const QStringList aliases = PlainMediaNames(FieldValues(
        Tables.TableTimelineHidden, {QStringLiteral("AudioAliasName"), QStringLiteral("AudioAliasName_1")}));
    QSet<QString> keep;
    for (const QString& a : aliases) {
        const QString copy = PathInFolder(dir, a);
        keep << copy << WaveFormCacheName(copy);
    }
    for (const QString& name : PlainFiles(dir)) {
        const QString path = QDir(dir).filePath(name);
        if (!keep.contains(path))
            QFile::remove(path);
    }
}

void TShowDocument::RestorePictureFiles()
{
    const QString dir = Files.PicturesDir;
    if (View->Options().ExcludeMediaFiles || dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    QStringList restored, missing;
    TSQLMemTable& t = Tables.TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString alias = t.FieldByName(QStringLiteral("PictureAliasName")).AsString();
        if (alias.isEmpty())
            continue;
        const QString copy = MediaPath(dir, alias);
        if (copy.isEmpty()) {  // refused: counted here, named in the open's report
            ++MissingPictureCount;
            continue;
        }
        if (QFileInfo::exists(copy))
            continue;
        const QString original = t.FieldByName(QStringLiteral("PictureFileName")).AsString();
        if (IsMediaSourceFile(original, TMediaKind::Picture) && CopyFileReplacing(original, copy))
            restored << original;
        else {
            missing << (original.isEmpty() ? alias : original);
            ++MissingPictureCount;
        }
    }
    if (!restored.isEmpty())
        View->MediaReport(QStringLiteral("Hinweis: restaurierte Bild-Dateien"), restored, State.Closing());
    if (!missing.isEmpty())
        View->MediaReport(QStringLiteral("Fehler: vermisste Bild-Dateien"), missing, State.Closing());
}

void TShowDocument::RestoreAudioFiles()
{
    const QString dir = Files.AudioDir;
    if (View->Options().ExcludeMediaFiles || dir.isEmpty() || !QFileInfo(dir).isDir() || !Tables.TableTimelineHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    QStringList restored, missing, refused;
    TSQLMemTable& t = Tables.TableTimelineHidden;
    for (t.First(); !t.Eof(); t.Next())
        for (int track : {0, 1}) {
            const QString alias = t.FieldByName(TShowTables::AudioFieldName(QStringLiteral("AudioAliasName"), track)).AsString();
            if (alias.isEmpty())
                continue;
            const QString copy = MediaPath(dir, alias);
            if (copy.isEmpty()) {  // refused: counted once here, named in the open's report
                if (!refused.contains(alias)) {
                    refused << alias;
                    ++MissingAudioCount;
                }
                continue;
            }
            if (QFileInfo::exists(copy))
                continue;
            const QString original =
                t.FieldByName(TShowTables::AudioFieldName(QStringLiteral("AudioFileName"), track)).AsString();
            if (IsMediaSourceFile(original, TMediaKind::Audio) && CopyFileReplacing(original, copy))
                restored << original;
            else if (!missing.contains(original.isEmpty() ? alias : original)) {
                missing << (original.isEmpty() ? alias : original);
                ++MissingAudioCount;
            }
        }
    if (!restored.isEmpty())
        View->MediaReport(QStringLiteral("Hinweis: restaurierte Audio-Dateien"), restored, State.Closing());
    if (!missing.isEmpty())
        View->MediaReport(QStringLiteral("Fehler: vermisste Audio-Dateien"), missing, State.Closing());
}

void TShowDocument::ImportAliasPictures()
{
    const QString dir = Files.PicturesDir;
    if (dir.isEmpty() || !Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    TSQLMemTable& t = Tables.TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString path = MediaPath(dir, t.FieldByName(QStringLiteral("PictureAliasName")).AsString());
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        file.close();
        t.Edit();
        t.FieldByName(QStringLiteral("Picture")).SetAsBytes(bytes);
        t.FieldByName(QStringLiteral("PictureAliasName")).Clear();
        t.Post();
        QFile::remove(path);
    }
}

void TShowDocument::DeleteAliasPictures()
{
    const QString dir = Files.PicturesDir;
    if (!Tables.TableSlideHidden.Active())
        return;
    TTableHandlerBracket bracket(Tables, nullptr, false);
    TSQLMemTable& t = Tables.TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString alias = t.FieldByName(QStringLiteral("PictureAliasName")).AsString();
        if (alias.isEmpty())
            continue;
        // A refused name is never deleted under, but the slot loses it like any other.
        const QString path = MediaPath(dir, alias);
        if (!path.isEmpty())
            QFile::remove(path);
        t.Edit();
        t.FieldByName(QStringLiteral("PictureAliasName")).Clear();
        t.Post();
    }
}
