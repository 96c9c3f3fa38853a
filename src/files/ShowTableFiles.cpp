// Moving the show tables between memory and their table files, and finishing loaded tables.

#include "files/ShowFiles.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"

#include <QFile>

namespace {

// A stored value in the canonical type of a field kind; null when it does not convert.
QVariant ConvertValue(const QVariant& value, TFieldType from, TFieldType to)
{
    if (!value.isValid() || from == to)
        return value;
    QMetaType type;
    switch (to) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: type = QMetaType::fromType<int>(); break;
    case ftLargeint: type = QMetaType::fromType<qint64>(); break;
    case ftString: case ftMemo: type = QMetaType::fromType<QString>(); break;
    case ftBoolean: type = QMetaType::fromType<bool>(); break;
    case ftBlob: case ftGraphic: type = QMetaType::fromType<QByteArray>(); break;
    default: type = QMetaType::fromType<double>(); break;
    }
    QVariant converted = value;
    return converted.convert(type) ? converted : QVariant();
}

// The stored rows under the given definitions: fields matched by name, fields the file lacks
// empty, fields it has in addition dropped.
TSQLMemTableImage Restructured(const TSQLMemTableImage& stored, const std::vector<TSQLMemFieldDef>& fields,
                               const std::vector<TSQLMemIndexDef>& indexes)
{
    TSQLMemTableImage image;
    image.TableName = stored.TableName;
    image.FieldDefs = fields;
    image.IndexDefs = indexes;
    image.ObjectIdCounter = stored.ObjectIdCounter;
    image.AutoIncValue = stored.AutoIncValue;
    std::vector<int> source(fields.size(), -1);
    for (size_t i = 0; i < fields.size(); ++i)
        for (size_t j = 0; j < stored.FieldDefs.size(); ++j)
            if (stored.FieldDefs[j].Name.compare(fields[i].Name, Qt::CaseInsensitive) == 0)
                source[i] = int(j);
    for (const auto& slot : stored.Slots) {
        if (!slot)
            continue;
        TRow row(fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            if (source[i] >= 0 && size_t(source[i]) < slot->size())
                row[i] = ConvertValue((*slot)[source[i]], stored.FieldDefs[source[i]].DataType, fields[i].DataType);
        image.Slots.emplace_back(std::move(row));
    }
    image.SlotsAllocated = int(image.Slots.size());
    return image;
}

} // namespace

TShowFiles::TKindTables TShowFiles::KindTables(int kind)
{
    switch (kind) {
    case 0: return {&Tables.TableMagazine, &Tables.TableMagazineHidden, &Tables.TableMagazineSave, QStringLiteral("TableMagazineSave_V08")};
    case 1: return {&Tables.TableSlide, &Tables.TableSlideHidden, &Tables.TableSlideSave, QStringLiteral("TableSlideSave_V08")};
    default: return {&Tables.TableTimeline, &Tables.TableTimelineHidden, &Tables.TableTimelineSave, QStringLiteral("TableTimelineSave_V08")};
    }
}

bool TShowFiles::LoadTableFile(int kind, TSQLMemTable* table, const QString& fileName, QString* failure)
{
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    return LoadTable(kind, table, opened ? &file : nullptr, fileName, failure);
}

bool TShowFiles::LoadTable(int kind, TSQLMemTable* table, QIODevice* device, const QString& fileName, QString* failure)
{
    const TKindTables k = KindTables(kind);
    TSQLMemTable* working = table ? table : k.Working;
    const bool wasOpen = working->Active();
    if (wasOpen) {
        working->DisableControls();
        working->Close();
    }
    bool ok = true;
    QString reason;
    try {
        if (!device)
            throw ESQLMemException(QStringLiteral("Cannot open file '%1'").arg(fileName));
        // The file is read into a database of its own first: its stored name can then name
        // no table of the show, and a file that fails to read changes nothing.
        TSQLMemDatabase scratch(QStringLiteral("LOAD"));
        TSQLMemTableImage stored;
        {
            TSQLMemTable loader(&scratch);
            loader.LoadTableFromStream(*device);
            stored = loader.Image();
        }
        TSQLMemTable* save = k.Save;
        save->Close();
        if (save->Exists())
            save->DeleteTable();
        TSQLMemTableImage image = Restructured(stored, save->FieldDefs, save->IndexDefs);
        if (image.TableName.isEmpty() || save->Database().TableExists(image.TableName))
            image.TableName = k.SaveName;
        save->LoadImage(image);
        CopyLoadedTable(save, working);
    } catch (const EDatabaseError& e) {
        ok = false;
        reason = e.Message;
    } catch (const std::exception& e) {  // any other failure of a reader of outside input
        ok = false;
        reason = QString::fromLocal8Bit(e.what());
    }
    if (!ok) {
        // The twin is left empty under its own name, ready for the next file.
        k.Save->Close();
        if (!k.Save->Exists())
            k.Save->CreateTable();
        const QString text = QStringLiteral("Beim Lesen der Tabelle '") + k.Working->TableName() +
                             QStringLiteral("' ist ein Fehler aufgetreten!\n\nSQLMemTable-Fehler: ") + reason;
        if (failure)
            *failure = text;
        else
            MessageDlgEx(text, mtError, mbOK);
    }
    if (wasOpen) {
        working->Open();
        working->EnableControls();
    }
    return ok;
}

void TShowFiles::CopyLoadedTable(TSQLMemTable* saveTwin, TSQLMemTable* table)
{
    saveTwin->Open();
    Tables.BatchMove.Mode = batCopy;
    Tables.BatchMove.Source = saveTwin;
    Tables.BatchMove.Destination = table;
    Tables.BatchMove.Execute();
    saveTwin->Close();
    saveTwin->DeleteTable();
    // The twin keeps the loaded file's name; an empty table under it lets the show open again.
    saveTwin->CreateTable();
}

bool TShowFiles::SaveTableFile(int kind, TSQLMemTable*, bool compress, const QString& fileName)
{
    const TKindTables k = KindTables(kind);
    TSQLMemTable* save = k.Save;
    bool ok = false;
    int error = 0;
    try {
        Tables.BatchMove.Mode = batCopy;
        if (save->TableName() != k.SaveName) {
            save->Close();
            if (save->Exists())
                save->DeleteTable();
            save->SetTableName(k.SaveName);
        }
        const bool hiddenOpen = k.Hidden->Active();
        if (!hiddenOpen)
            k.Hidden->Open();
        Tables.BatchMove.Source = k.Hidden;
        Tables.BatchMove.Destination = save;
        Tables.BatchMove.Execute();
        if (!hiddenOpen)
            k.Hidden->Close();
        save->Close();

        TReplacingFile file(fileName);
        if (file.Open()) {
            try {
                save->SaveTableToStream(file, compress ? acBzip2 : acNone, compress ? 9 : 0, 1048576);
                ok = file.Commit();
            } catch (const EDatabaseError&) {
                error = file.Error();
                throw;
            }
        }
        error = file.Error();
        save->DeleteTable();
        save->CreateTable();
    } catch (const EDatabaseError&) {
        ok = false;
        save->Close();
        if (!save->Exists())
            save->CreateTable();
    }
    if (!ok)
        MessageDlgEx(FileWriteFailedText(fileName, error), mtError, mbOK);
    return ok;
}

void TShowFiles::FinishTables()
{
    TShowTables& t = Tables;
    if (!t.TableMagazineHidden.Active() || !t.TableSlideHidden.Active() || !t.TableTimelineHidden.Active())
        return;
    THiddenRefreshPause pause(t, nullptr);
    const int magazines = t.TableMagazineHidden.RecordCount();
    const int steps = t.TableTimelineHidden.RecordCount();
    for (int m = 1; m <= magazines; ++m) {
        t.UpdateSlideCount(m);
        t.UpdateOccupiedCount(m);
        t.UpdateFormatCounts(m);
    }
    for (int n = 1; n <= steps; ++n)
        if (!t.IsNullRow(n))
            t.SetSlideField(QStringLiteral("Used"), false, true, TSlidePos{t.GetMagNoOfProgNo(n), t.GetSlideNoOfProgNo(n)});
    for (int m = 1; m <= magazines; ++m)
        t.UpdateUsedCount(m);
    t.RecalcSlideNosAbs();

    const double minDissolve = t.Settings.MinDissolve;
    for (int n = 1; n <= steps; ++n) {
        if (t.GetCut(n) && t.GetDissolve(n) != minDissolve)
            t.SetProgStepField(n, QStringLiteral("Dissolve"), false, minDissolve);
        if (t.GetPause(n) && t.GetTimer(n) != 0.0)
            t.SetProgStepField(n, QStringLiteral("Timer"), false, 0.0);
    }

    // Fields older table versions lack; version 0 (unknown) gets them all.
    const int version = TableVersion;
    for (int n = 1; n <= steps; ++n) {
        if (version < 5)
            t.SetProgStepField(n, QStringLiteral("PositionMarker"), false, false);
        if (version < 6)
            t.SetProgStepField(n, QStringLiteral("AudioTrackLevel"), false, 0.0);
        if (version < 7) {
            t.SetProgStepField(n, QStringLiteral("AudioFunction_1"), false, QStringLiteral("0"));
            t.SetProgStepField(n, QStringLiteral("AudioDissolve_1"), false, 0.0);
            t.SetProgStepField(n, QStringLiteral("AudioVolume_1"), false, 100);
            t.SetProgStepField(n, QStringLiteral("AudioTrackLevel_1"), false, 0.0);
        }
        if (version < 8) {
            t.SetProgStepField(n, QStringLiteral("AudioLooping"), false, false);
            t.SetProgStepField(n, QStringLiteral("AudioLooping_1"), false, false);
        }
    }
}
