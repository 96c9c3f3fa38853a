#pragma once
// Test support for the show files: a temporary folder, file helpers, containers built from
// bytes, and a table layout that starts like a real table file ("ACS1", then the table name)
// for as long as the engine's installed layout does not.

#include "files/ShowContainer.h"
#include "files/ShowFiles.h"
#include "model/SQLMemTable.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray MakeContainer(const QByteArray& description, const QByteArray& magazines,
                                const QByteArray& slides, const QByteArray& timeline)
{
    return FormatContainerHeader({description.size(), magazines.size(), slides.size(), timeline.size()}) +
           description + magazines + slides + timeline;
}

// "ACS1", the table name in Latin-1 and a zero, then the image through QDataStream.
class TSignedTestTableFormat : public TSQLMemTableFormat {
public:
    void Write(const TSQLMemTableImage& image, QIODevice& out, const TSQLMemStreamOptions&) override
    {
        out.write("ACS1");
        out.write(image.TableName.toLatin1() + '\0');
        QDataStream s(&out);
        s << image.TableName << image.ObjectIdCounter << quint32(image.FieldDefs.size());
        for (const auto& f : image.FieldDefs)
            s << f.Name << qint32(f.DataType) << qint32(f.Size) << qint32(f.Precision);
        s << quint32(image.IndexDefs.size());
        for (const auto& i : image.IndexDefs)
            s << i.Name << i.Fields;
        s << quint32(image.RecordCount());
        for (const auto& slot : image.Slots)
            if (slot)
                for (const QVariant& v : *slot)
                    s << v;
    }
    TSQLMemTableImage Read(QIODevice& in) override
    {
        if (in.read(4) != "ACS1")
            throw ESQLMemException(QStringLiteral("Invalid table file signature"));
        char c = 1;
        while (in.getChar(&c) && c != 0) {
        }
        QDataStream s(&in);
        TSQLMemTableImage image;
        quint32 n = 0;
        s >> image.TableName >> image.ObjectIdCounter >> n;
        if (s.status() != QDataStream::Ok || n > 1000)
            throw ESQLMemException(QStringLiteral("Corrupt table file"));
        for (quint32 i = 0; i < n; ++i) {
            TSQLMemFieldDef f;
            qint32 type = 0, size = 0, precision = 0;
            s >> f.Name >> type >> size >> precision;
            f.DataType = TFieldType(type);
            f.Size = size;
            f.Precision = precision;
            image.FieldDefs.push_back(f);
        }
        s >> n;
        for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
            TSQLMemIndexDef d;
            s >> d.Name >> d.Fields;
            image.IndexDefs.push_back(d);
        }
        s >> n;
        if (s.status() != QDataStream::Ok || n > 1000000)
            throw ESQLMemException(QStringLiteral("Corrupt table file"));
        for (quint32 r = 0; r < n; ++r) {
            TRow row(image.FieldDefs.size());
            for (QVariant& v : row)
                s >> v;
            image.Slots.emplace_back(std::move(row));
        }
        if (s.status() != QDataStream::Ok)
            throw ESQLMemException(QStringLiteral("Corrupt table file"));
        image.SlotsAllocated = int(image.Slots.size());
        return image;
    }
};

// Installs the signed test layout unless the installed one already writes table files.
inline void EnsureSignedTableFormat()
{
    TSQLMemDatabase db(QStringLiteral("PROBE"));
    TSQLMemTable t(&db);
    t.SetTableName(QStringLiteral("Probe"));
    t.AddFieldDef(QStringLiteral("A"), ftInteger);
    t.CreateTable();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    t.SaveTableToStream(buffer);
    if (!buffer.data().startsWith("ACS1"))
        SetSQLMemTableFormat(std::make_shared<TSignedTestTableFormat>());
}
