// Fuzzes the defaults file reader: any input is read line by line into the settings; a refused
// line keeps its setting, every number lands inside its range, and what was read is written
// back, read again without a refusal and written the same way.

#include "app/DefaultsFile.h"
#include "app/SettingFields.h"

#include <QBuffer>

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
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const TDefaultValues factory;
    const TMainWindowSettings factoryWindow;
    TDefaultValues values;
    TMainWindowSettings window;
    const TDefaultsImport result = Read(bytes, values, window);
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
    (void)DefaultsImportReport(result);
    return 0;
}
