// Fuzzes the defaults file's import as the user runs it: any input, as a file in a private
// temporary folder, is read line by line into the settings; a refused line keeps its setting,
// every number lands inside its range, the report and its detail lines name every refused line
// with its value in printable characters and cut when long, and what was read is written back,
// read again without a refusal and written the same way.

#include "app/DefaultsFile.h"
#include "app/SettingFields.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

TDefaultsImport Read(const QByteArray& bytes, TDefaultValues& values, TMainWindowSettings& window)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDefaultsFile(buffer, values, window);
}

[[noreturn]] void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString fileName = dir.filePath(QStringLiteral("Fuzz.def"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            Fail("cannot write the input file", fileName);
    }
    const TDefaultValues factory;
    const TMainWindowSettings factoryWindow;
    TDefaultValues values;
    TMainWindowSettings window;
    TDefaultsImport result;
    QString error;
    if (!ImportDefaultsFile(fileName, values, window, &result, &error))
        Fail("cannot read the input file", error);
    if (result.LinesRead < 0 || result.LinesRead > DefaultsFileLineCount || int(result.Refused.size()) > result.LinesRead)
        Fail("line count");

    // A refused line changes nothing (where the key is also the stored name).
    const QStringList before = SettingsDump(factory, factoryWindow);
    const QStringList after = SettingsDump(values, window);
    const std::vector<TSettingField>& fields = SettingFields();
    for (const TRefusedDefaultsLine& refused : result.Refused) {
        if (refused.Reason.isEmpty())
            Fail("refused without a reason", refused.Key);
        for (size_t i = 0; i < fields.size(); ++i)
            if (refused.Key.compare(QLatin1String(fields[i].Name), Qt::CaseInsensitive) == 0 && before[i] != after[i])
                Fail("refused line changed its setting", after[i]);
    }

    // Every number lies within its setting's range.
    TSettingsRefs refs{values, window};
    for (const TSettingField& field : fields) {
        if (field.Type != TSettingType::Integer)
            continue;
        const double slack = field.IsScaled() ? 0.5 : 0;
        const double stored = double(field.StoredInteger(refs));
        const double factor = field.IsScaled() ? field.Factor : 1;
        if (stored < field.Min * factor - slack || stored > field.Max * factor + slack)
            Fail("value out of range", QLatin1String(field.Name) + u'=' + QString::number(stored));
    }

    // What was accepted is written, read again in full and written the same way.
    const QByteArray written = DefaultsFileText(values, window);
    TDefaultValues again;
    TMainWindowSettings againWindow;
    const TDefaultsImport reread = Read(written, again, againWindow);
    if (reread.LinesRead != DefaultsFileLineCount || !reread.Refused.empty())
        Fail("written file refused", DefaultsImportReport(reread));
    const QByteArray rewritten = DefaultsFileText(again, againWindow);
    if (rewritten != written) {
        const QList<QByteArray> a = written.split('\n'), b = rewritten.split('\n');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                Fail("written file reads back differently:", QString::fromLatin1(a[i].toHex(' ') + " / " + b[i].toHex(' ')));
        Fail("written file reads back differently");
    }
    // The report speaks when a line was refused or missing; its details name each refused line.
    const QString report = DefaultsImportReport(result);
    if (report.isEmpty() != (result.Refused.empty() && result.LinesRead == DefaultsFileLineCount))
        Fail("report does not match the import", report);
    const QStringList details = DefaultsImportDetails(result);
    if (size_t(details.size()) != result.Refused.size())
        Fail("one detail line per refused line", details.join(u'|'));
    for (size_t i = 0; i < result.Refused.size(); ++i) {
        const TRefusedDefaultsLine& refused = result.Refused[i];
        const QString head = QStringLiteral("Zeile %1 (%2): \"").arg(refused.Line).arg(refused.Key);
        const QString tail = QStringLiteral("\" ") + refused.Reason;
        const QString& line = details[qsizetype(i)];
        if (!line.startsWith(head) || !line.endsWith(tail) || line.size() < head.size() + tail.size())
            Fail("detail line malformed", line);
        const QString shown = line.mid(head.size(), line.size() - head.size() - tail.size());
        if (shown.size() > 30 || !std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.isPrint(); }))
            Fail("value not shown printable and short", line);
        const bool plain = refused.Value.size() <= 30 &&
                           std::all_of(refused.Value.begin(), refused.Value.end(), [](QChar c) { return c.isPrint(); });
        if (plain && shown != refused.Value)
            Fail("a short printable value is shown as it is", line);
    }
    return 0;
}
