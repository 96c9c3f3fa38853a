// defaults_fuzz_seeds DIR: writes defaults files as the fuzzer's starting corpus: the factory
// settings, settings at the edges of their ranges, and files cut short or with blank values.

#include "../SeedFiles.h"
#include "app/DefaultsFile.h"
#include "app/SettingFields.h"

#include <QDir>

namespace {

// Every integer setting at its lower or upper bound.
QByteArray AtBounds(bool upper)
{
    TDefaultValues values;
    TMainWindowSettings window;
    TSettingsRefs refs{values, window};
    for (const TSettingField& field : SettingFields()) {
        if (field.Type != TSettingType::Integer)
            continue;
        const double bound = upper ? field.Max : field.Min;
        if (field.IsScaled())
            field.SetStoredNumber(refs, bound * field.Factor);
        else
            field.SetStoredInteger(refs, qint64(bound));
    }
    values.FirmwareVersion = QString::fromUtf8("V 2.10 Überarbeitet");
    values.DialogPositions[1] = QPoint(-30, 40);
    return DefaultsFileText(values, window);
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = SeedFolder(argc, argv, "defaults_fuzz_seeds");
    if (folder.isEmpty())
        return 2;
    const QDir dir(folder);
    const QByteArray factory = DefaultsFileText(TDefaultValues(), TMainWindowSettings());
    WriteSeed(dir.filePath("factory.def"), factory);
    WriteSeed(dir.filePath("lower.def"), AtBounds(false));
    WriteSeed(dir.filePath("upper.def"), AtBounds(true));
    WriteSeed(dir.filePath("short.def"), factory.left(factory.size() / 3));
    QByteArray blanks;
    for (const QString& key : DefaultsFileKeys())
        blanks += key.toLatin1() + "\n";
    WriteSeed(dir.filePath("keys-only.def"), blanks);
    return 0;
}
