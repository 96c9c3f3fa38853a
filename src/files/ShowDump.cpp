/*
 * Turns a show file into plain text without touching the original. The show is opened on a copy in
 * a temporary folder, which fills in the names of the description and table files that the dump
 * then reads one after another, followed by a listing of the media folders. While the copy is
 * being opened, message dialogs are diverted into lists, so a refusal comes back as text.
 * Exceptions from reading a table also become text, and one bad table does not stop the others.
 */
#include "files/ShowDump.h"

#include "app/Cp1252.h"
#include "app/MessageDlg.h"
#include "files/SQLMemException.h"
#include "files/ShowFiles.h"
#include "files/ShowNames.h"
#include "files/TableDump.h"
#include "files/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void DumpMedia(const QString& folder, const QString& label, QString& out)
{
    out += label + QStringLiteral(":\n");
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : files)
        out += QStringLiteral("  %1 %2\n").arg(f.fileName()).arg(f.size());
    // A folder that does not exist also gives an empty list, so it reads the same as an empty one.
    if (files.isEmpty())
        out += QStringLiteral("  (keine)\n");
}

} // namespace

// The error string is written only on failure, so a caller that tests it must pass in an empty
// one.
QString DumpTableFile(const QString& fileName, QString* error)
{
    try {
        return DumpTableImage(LoadTableImageFromFile(fileName));
    } catch (const ESQLMemException& e) {
        if (error)
            *error = e.Message;
    } catch (const EFileStreamError& e) {
        if (error)
            *error = e.Message();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return {};
}

TShowCopy::TShowCopy(const QString& path) : Path(path)
{
    const QString name = QFileInfo(path).fileName();
    // The test is case-sensitive and looks only at the end: "a.cvl" stays as it is, "a.cvl.zip"
    // becomes "a.cvl.zip.cvl".
    Document = Dir.filePath(name.endsWith(QStringLiteral(".cvl")) ? name : name + QStringLiteral(".cvl"));
}

bool TShowCopy::Open(TShowFiles& files, TDocumentState& state)
{
    bool failed = false;
    // Every request is answered with OK at once, so nothing waits for a user. The lambda holds
    // references to locals, so the previous presenter must be back before this method returns.
    const TMessageDlgPresenter previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& r) {
        Messages << r.Text;
        failed = failed || r.Type == mtError;
        return int(mrOk);
    });
    state.SetDocumentFileName(Document);
    struct TVisibleMedia : TShowFilesView {
        bool HideMediaDirs() override { return false; }
    } view;
    files.View.Set(&view);

    bool ok = Dir.isValid();
    if (ok && files.IsShowArchive(Path, false)) {
        const QString archive = ShowArchivePath(Document);
        // The show's files that cannot be unpacked refuse it; entries that are not the show's
        // are only reported (the opening leaves them in the archive), so that report is a note.
        QString failure;
        ok = QFile::copy(Path, archive);
        if (ok) {
            const qsizetype before = Messages.size();
            const bool extracted = files.UnpackDocument(archive, {}, Document, &failure);
            Notes << Messages.mid(before);
            Messages.remove(before, Messages.size() - before);
            // Unpacking is judged by its result and the failure text alone. An error-type message
            // that has just been moved to the notes must not refuse the show further down.
            failed = false;
            ok = extracted && failure.isEmpty();
        }
        if (!failure.isEmpty())
            Messages << failure;
    } else if (ok) {
        ok = QFile::copy(Path, Document);
        if (!ok)
            Messages << QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden!").arg(Path);
    }
    // The order matters: splitting runs only when the copy succeeded, and the flag is read after
    // it because messages during the split can still set it.
    ok = ok && files.FileSplit() && !failed;
    // Every refusal says why: one that came without a message refuses the file as no show.
    if (!ok && Messages.isEmpty())
        Messages << TShowFiles::NotAShowText(Document);
    files.View.Unset(&view);
    SetMessageDlgPresenter(previous);
    return ok;
}

QString TShowCopy::Named(QStringList texts) const
{
    // The archive name goes first: if it starts with the document's name, the other order would
    // leave its ending behind the path.
    texts.replaceInStrings(ShowArchivePath(Document), Path);
    texts.replaceInStrings(Document, Path);
    return texts.join(u'\n');
}

QString TShowCopy::Errors() const
{
    return Named(Messages);
}

QString TShowCopy::NoteText() const
{
    return Named(Notes);
}

TShowDump DumpShowFile(const QString& path)
{
    TShowDump dump;
    // Declared first and so destroyed last: the temporary folder outlives the database, tables and
    // files object that work on it.
    TShowCopy copy(path);
    TDefaultValues settings;
    TSQLMemDatabase db(QStringLiteral("SHOWDUMP"));
    TShowTables tables(settings, &db);
    tables.StartTables();
    TDocumentState state;
    TShowFiles files(tables, state);
    bool ok = copy.Open(files, state);

    if (ok) {
        QFile description(files.DescriptionFileName);
        description.open(QIODevice::ReadOnly);
        dump.Text += QStringLiteral("== Beschreibung\n") + Cp1252ToString(description.readAll());
        // Keeps the next heading at the start of a line.
        if (!dump.Text.endsWith(u'\n'))
            dump.Text += u'\n';
        dump.Text += QStringLiteral("== Version: %1\n").arg(files.TableVersion);
        const QString parts[] = {files.MagazineTableFileName, files.SlideTableFileName, files.TimelineTableFileName};
        for (const QString& part : parts) {
            QString error;
            const QString text = DumpTableFile(part, &error);
            if (!error.isEmpty()) {
                copy.Messages << QStringLiteral("Beim Lesen der Tabelle '%1' ist ein Fehler aufgetreten!\n\nSQLMemTable-Fehler: %2")
                                     .arg(QFileInfo(part).fileName(), error);
                ok = false;
                // The remaining tables are still dumped: if the second fails, the text holds the
                // first and third, with Ok false.
                continue;
            }
            dump.Text += QStringLiteral("== ") + QFileInfo(part).fileName() + u'\n' + text;
        }
        const QString base = TShowFiles::MediaBase(copy.Document);
        if (!base.isEmpty()) {
            DumpMedia(AudioFolderOf(base), QStringLiteral("== ") + AudioFolderName, dump.Text);
            DumpMedia(PicturesFolderOf(base), QStringLiteral("== ") + PicturesFolderName, dump.Text);
        }
    }
    dump.Ok = ok;
    // Taken only now, because the table loop may have added messages.
    dump.Errors = copy.Errors();
    dump.Notes = copy.NoteText();
    return dump;
}
