#include "files/ShowDump.h"

#include "app/Cp1252.h"
#include "app/MessageDlg.h"
#include "files/ShowFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString ValueText(const QVariant& v, TFieldType type)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (IsBlobType(type))
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    if (type == ftBoolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden!").arg(fileName);
        return {};
    }
    TSQLMemDatabase db(QStringLiteral("DUMP"));
    TSQLMemTable table(&db);
    try {
        table.LoadTableFromStream(file);
    } catch (const EDatabaseError& e) {
        if (error)
            *error = e.Message;
        return {};
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return {};
    }
    const TSQLMemTableImage image = table.Image();
    QString out = QStringLiteral("Table: %1\nFields:\n").arg(image.TableName);
    for (const TSQLMemFieldDef& f : image.FieldDefs)
        out += QStringLiteral("  %1 %2%3\n").arg(f.Name, FieldTypeName(f.DataType), f.Size ? QStringLiteral("(%1)").arg(f.Size) : QString());
    for (const TSQLMemIndexDef& i : image.IndexDefs)
        out += QStringLiteral("Index: %1 on %2\n").arg(i.Name, i.Fields);
    out += QStringLiteral("Records: %1\n").arg(image.RecordCount());
    int n = 0;
    for (const auto& slot : image.Slots) {
        if (!slot)
            continue;
        QStringList values;
        for (size_t i = 0; i < image.FieldDefs.size() && i < slot->size(); ++i)
            values << image.FieldDefs[i].Name + u'=' + ValueText((*slot)[i], image.FieldDefs[i].DataType);
        out += QStringLiteral("  #%1: ").arg(++n) + values.join(QStringLiteral("; ")) + u'\n';
    }
    return out;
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
    QString document = dir.filePath(name.endsWith(QStringLiteral(".cvl")) ? name : name + QStringLiteral(".cvl"));
    TDefaultValues settings;
    TSQLMemDatabase db(QStringLiteral("SHOWDUMP"));
    TShowTables tables(settings, &db);
    tables.StartTables();
    TShowFiles files(tables, document);
    files.Hooks.HideMediaDirs = [] { return false; };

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
