// Fuzzes the inner container: header, probe, and the split of a container with table files
// into its four parts (on a file in a private temporary folder).

#include "app/MessageDlg.h"
#include "files/ShowContainer.h"
#include "files/ShowFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        SetMessageDlgPresenter([](const TMessageDlgRequest&) { return int(mrOk); });
        return true;
    }();
    (void)quiet;
    static TDefaultValues settings;
    static TSQLMemDatabase database(QStringLiteral("FUZZ"));
    static TShowTables tables(settings, &database);
    static QTemporaryDir dir;

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const TContainerHeader header = ReadContainerHeader(bytes);
    const TContainerProbe probe = ProbeContainer(bytes);
    if (probe.TableVersion > 8 || (probe.HasTableFiles && probe.HasLegacyTables))
        __builtin_trap();
    (void)header;

    // The split of table files (the legacy import is pxlib's own reader).
    if (probe.HasTableFiles) {
        QString document = dir.filePath(QStringLiteral("Fuzz.cvl"));
        {
            QFile f(document);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(bytes);
        }
        TDocumentState state;
        state.SetDocumentFileName(document);
        TShowFiles files(tables, state);
        files.FileSplit();
        qint64 total = 0;
        for (const QString& part : {files.DescriptionFileName, files.MagazineTableFileName, files.SlideTableFileName,
                                    files.TimelineTableFileName})
            total += QFileInfo(part).size();
        if (total > qint64(size))
            __builtin_trap();
    }
    return 0;
}
