// Fuzzes the import of the oldest show layout: the input is read as a Paradox table through
// pxlib and, where that succeeds, converted as all three of a show's tables. A conversion
// either writes the three table files or leaves the show's tables empty with a message.

#include "app/MessageDlg.h"
#include "files/ParadoxTable.h"
#include "files/ShowFiles.h"
#include "files/TableFileFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int messages = 0;
    static bool quiet = [] {
        SetMessageDlgPresenter([](const TMessageDlgRequest&) {
            ++messages;
            return int(mrOk);
        });
        InstallTableFileFormat();
        return true;
    }();
    (void)quiet;
    static TDefaultValues settings;
    static TSQLMemDatabase database(QStringLiteral("FUZZ"));
    static TShowTables tables(settings, &database);
    static bool started = [] {
        tables.StartTables();
        return true;
    }();
    (void)started;
    static QTemporaryDir dir;
    static QString document = dir.filePath(QStringLiteral("Fuzz.cvl"));

    const QString table = dir.filePath(QStringLiteral("Fuzz.db"));
    {
        QFile f(table);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    const auto read = ReadParadoxTable(table, &error);
    if (!read) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    // Every record takes room in the file.
    if (read->Rows.size() > size)
        std::abort();

    static TDocumentState state;
    state.SetDocumentFileName(document);
    TShowFiles files(tables, state);
    files.MagazineTableFileName = files.SlideTableFileName = files.TimelineTableFileName = table;
    const QString base = dir.filePath(QStringLiteral("Fuzz."));
    for (const char* part : {"mg.tbl", "sl.tbl", "tl.tbl"})
        QFile::remove(base + QLatin1String(part));
    messages = 0;
    const bool converted = files.ConvertTables();
    if (messages == 0)
        std::abort();
    if (!converted) {
        // Refused: nothing of the table reaches the show.
        if (tables.TableMagazineHidden.RecordCount() != 0 || tables.TableSlideHidden.RecordCount() != 0
            || tables.TableTimelineHidden.RecordCount() != 0)
            std::abort();
        return 0;
    }
    for (const char* part : {"mg.tbl", "sl.tbl", "tl.tbl"})
        if (!QFile::exists(base + QLatin1String(part)))
            std::abort();
    return 0;
}
