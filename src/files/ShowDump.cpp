#include "files/ShowDump.h"

#include "app/Cp1252.h"
#include "app/MessageDlg.h"
#include "files/SQLMemException.h"
#include "files/ShowFiles.h"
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
    if (files.isEmpty())
        out += QStringLiteral("  (keine)\n");
}

} // namespace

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

TShowDump DumpShowFile(const QString& path)
{
    TShowDump dump;
    QStringList messages;
    bool failed = false;
    const TMessageDlgPresenter previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& r) {
        messages << r.Text;
        failed = failed || r.Type == mtError;
        return int(mrOk);
    });

    QTemporaryDir dir;
    const QString name = QFileInfo(path).fileName();
    const QString document = dir.filePath(name.endsWith(QStringLiteral(".cvl")) ? name : name + QStringLiteral(".cvl"));
    TDefaultValues settings;
    TSQLMemDatabase db(QStringLiteral("SHOWDUMP"));
    TShowTables tables(settings, &db);
    tables.StartTables();
    TDocumentState state;
    state.SetDocumentFileName(document);
    TShowFiles files(tables, state);
    // The media folders of the copy stay visible.
    struct TVisibleMedia : TShowFilesView {
        bool HideMediaDirs() override { return false; }
    } view;
    files.View.Set(&view);

    bool ok = dir.isValid();
    if (ok && files.IsShowArchive(path, false)) {
        const QString archive = document + QStringLiteral(".zip");
        ok = QFile::copy(path, archive) && files.UnpackDocument(archive) && !failed;
    } else if (ok) {
        ok = QFile::copy(path, document);
        if (!ok)
            messages << QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden!").arg(path);
    }
    ok = ok && files.FileSplit() && !failed;

    if (ok) {
        QFile description(files.DescriptionFileName);
        description.open(QIODevice::ReadOnly);
        dump.Text += QStringLiteral("== Beschreibung\n") + Cp1252ToString(description.readAll());
        if (!dump.Text.endsWith(u'\n'))
            dump.Text += u'\n';
        dump.Text += QStringLiteral("== Version: %1\n").arg(files.TableVersion);
        const QString parts[] = {files.MagazineTableFileName, files.SlideTableFileName, files.TimelineTableFileName};
        for (const QString& part : parts) {
            QString error;
            const QString text = DumpTableFile(part, &error);
            if (!error.isEmpty()) {
                messages << QStringLiteral("Beim Lesen der Tabelle '%1' ist ein Fehler aufgetreten!\n\nSQLMemTable-Fehler: %2")
                                .arg(QFileInfo(part).fileName(), error);
                ok = false;
                continue;
            }
            dump.Text += QStringLiteral("== ") + QFileInfo(part).fileName() + u'\n' + text;
        }
        const QString base = TShowFiles::MediaBase(document);
        DumpMedia(base + QStringLiteral("/Audio"), QStringLiteral("== Audio"), dump.Text);
        DumpMedia(base + QStringLiteral("/Pictures"), QStringLiteral("== Pictures"), dump.Text);
    }
    SetMessageDlgPresenter(previous);
    dump.Ok = ok;
    // The messages name the file given, not its copy in the temporary folder.
    messages.replaceInStrings(document + QStringLiteral(".zip"), path);
    messages.replaceInStrings(document, path);
    dump.Errors = messages.join(u'\n');
    return dump;
}
