#pragma once
// Test support: small shows built from a compact description, on a database of their own.
//
//   TShowFixture show("mags: 0 1; empty: 2/1-3; formats: 1/2=1; low: 0; steps: 1/3 2/5 - 2/4");
//   EXPECT_EQ(show.Tables.GetSlideNoAbs(2), 105);
//   TShowBuilder(Carvelin->ShowTables).Build("mags: 6; steps: 1/1 1/2");   // the main window's
//
// Sections (separated by ';', each optional):
//   mags:    one magazine-type code per magazine (slot counts follow the type)
//   empty:   unoccupied slots "m/s" or runs "m/s-t"; every other slot is occupied
//   formats: slide formats "m/s=f" (0 landscape, 1 portrait, 2 square); others are 0
//   low:     1 or 0: the setting "UseOnlyLowSlideNosAbs" (else the settings' default)
//   steps:   one program step per item: "m/s" shows slot s of magazine m, "m/0" or "-" is a
//            null row ("-" takes the magazine of the step before, or 1)
// Steps take their other values from the settings of the show model; slots
// shown by a step are marked used; the magazine counts, the mix and the absolute slide numbers
// are computed as the editors would leave them. The tables are open and the rules active.
// Change single values afterwards with Set/SetSlot/SetMagazine (through the Hidden twins).

#include "app/DefaultValues.h"
#include "model/CodeTables.h"
#include "model/SQLMemTable.h"
#include "model/ShowTables.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

// Builds a described show into any show model (a fixture's own, or the main window's).
class TShowBuilder {
public:
    explicit TShowBuilder(TShowTables& tables) : Tables(tables), Settings(tables.Settings) {}

    // Makes the tables ready as at the main window's first showing, if they are not yet.
    void Prepare()
    {
        if (!Tables.TableMagazine.Active())
            Tables.StartTables();
    }

    // Rebuilds the show from a description (the tables are emptied first).
    void Build(const QString& description)
    {
        Prepare();
        Parse(description);
        Tables.EmptyTables();
        Tables.OpenTables();
        {
            TTableHandlerBracket bracket(Tables, nullptr, true);
            THiddenRefreshPause pause(Tables, nullptr);
            WriteMagazines();
            WriteSlots();
            WriteSteps();
        }
        for (int m = 1; m <= int(magTypes_.size()); ++m) {
            Tables.UpdateOccupiedCount(m);
            Tables.UpdateUsedCount(m);
            Tables.UpdateFormatCounts(m);
        }
        Tables.CalcMagTypeMix();
        Tables.RecalcSlideNosAbs();
        Tables.TableMagazine.First();
        Tables.TableSlide.Refresh();
        Tables.TableSlide.First();
        Tables.TableTimeline.First();
    }

    TShowTables& Tables;
    TDefaultValues& Settings;

private:
    static TSlidePos ParsePos(const QString& text)
    {
        const QStringList parts = text.split(u'/');
        if (parts.size() != 2)
            throw std::invalid_argument("bad slot: " + text.toStdString());
        return TSlidePos(parts[0].toInt(), parts[1].toInt());
    }

    void Parse(const QString& description)
    {
        magTypes_.clear();
        empty_.clear();
        formats_.clear();
        steps_.clear();
        for (const QString& section : description.split(u';', Qt::SkipEmptyParts)) {
            const int colon = section.indexOf(u':');
            if (colon < 0)
                throw std::invalid_argument("section without ':': " + section.toStdString());
            const QString key = section.left(colon).trimmed();
            const QStringList items =
                section.mid(colon + 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString& item : items) {
                if (key == u"mags") {
                    magTypes_.push_back(item.toInt());
                } else if (key == u"empty") {
                    const int dash = item.indexOf(u'-');
                    const TSlidePos from = ParsePos(dash < 0 ? item : item.left(dash));
                    const int to = dash < 0 ? from.SlideNo : item.mid(dash + 1).toInt();
                    for (int s = from.SlideNo; s <= to; ++s)
                        empty_.insert(TSlidePos(from.MagNo, s));
                } else if (key == u"formats") {
                    const QStringList kv = item.split(u'=');
                    formats_.push_back({ParsePos(kv.value(0)), kv.value(1).toInt()});
                } else if (key == u"low") {
                    Settings.UseOnlyLowSlideNosAbs = item.toInt() != 0;
                } else if (key == u"steps") {
                    if (item == u"-")
                        steps_.emplace_back(steps_.empty() ? 1 : steps_.back().MagNo, 0);
                    else
                        steps_.push_back(ParsePos(item));
                } else {
                    throw std::invalid_argument("unknown section: " + key.toStdString());
                }
            }
        }
    }

    int FormatOf(const TSlidePos& pos) const
    {
        for (const auto& [p, f] : formats_)
            if (p == pos)
                return f;
        return 0;
    }

    void WriteMagazines()
    {
        TSQLMemTable& t = Tables.TableMagazineHidden;
        for (int m = 1; m <= int(magTypes_.size()); ++m) {
            t.Append();
            t.FieldByName(QStringLiteral("MagNo")).SetValue(m);
            t.FieldByName(QStringLiteral("MagNoArch")).SetValue(m);
            t.FieldByName(QStringLiteral("MagType")).SetValue(QString::number(magTypes_[size_t(m - 1)]));
            t.FieldByName(QStringLiteral("SlideCount")).SetValue(GetSlideCountOfMagType(magTypes_[size_t(m - 1)]));
            t.FieldByName(QStringLiteral("NullRowCut")).SetValue(false);
            t.FieldByName(QStringLiteral("NullRowDissolve")).SetValue(Settings.Dissolve);
            t.Post();
        }
    }

    void WriteSlots()
    {
        std::set<TSlidePos> used;
        for (const TSlidePos& p : steps_)
            if (p.SlideNo != 0)
                used.insert(p);
        TSQLMemTable& t = Tables.TableSlideHidden;
        for (int m = 1; m <= int(magTypes_.size()); ++m)
            for (int s = 1; s <= GetSlideCountOfMagType(magTypes_[size_t(m - 1)]); ++s) {
                const TSlidePos pos(m, s);
                t.Append();
                t.FieldByName(QStringLiteral("MagNo")).SetValue(m);
                t.FieldByName(QStringLiteral("SlideNo")).SetValue(s);
                t.FieldByName(QStringLiteral("Occupied")).SetValue(empty_.count(pos) == 0);
                t.FieldByName(QStringLiteral("SlideFormat")).SetValue(QString::number(FormatOf(pos)));
                t.FieldByName(QStringLiteral("Used")).SetValue(used.count(pos) > 0);
                t.Post();
            }
    }

    void WriteSteps()
    {
        TSQLMemTable& t = Tables.TableTimelineHidden;
        auto set = [&t](const char* name, const QVariant& v) {
            t.FieldByName(QString::fromLatin1(name)).SetValue(v);
        };
        for (int n = 1; n <= int(steps_.size()); ++n) {
            const TSlidePos& p = steps_[size_t(n - 1)];
            t.Append();
            set("ProgNo", n);
            set("MagNo", p.MagNo);
            set("SlideNo", p.SlideNo);
            set("SlideNoAbs", 0);
            set("SlideFormat", QString::number(p.SlideNo ? FormatOf(p) : Settings.SlideFormat));
            set("Brightness", Settings.Brightness);
            set("MechFunction", QString::number(Settings.MechFunction));
            set("LightFunction", QString::number(Settings.LightFunction));
            set("Cut", Settings.Cut);
            set("Dissolve", Settings.Dissolve);
            set("Pause", Settings.Pause);
            set("Timer", Settings.Timer);
            set("SpecialTimer", Settings.SpecialTimer);
            set("Counter", Settings.Counter);
            set("PositionMarker", false);
            for (const char* suffix : {"", "_1"}) {
                t.FieldByName(QStringLiteral("AudioFunction") + QLatin1String(suffix)).SetValue(QStringLiteral("0"));
                t.FieldByName(QStringLiteral("AudioVolume") + QLatin1String(suffix)).SetValue(100);
                t.FieldByName(QStringLiteral("AudioDissolve") + QLatin1String(suffix)).SetValue(0.0);
                t.FieldByName(QStringLiteral("AudioTrackLevel") + QLatin1String(suffix)).SetValue(0.0);
                t.FieldByName(QStringLiteral("AudioLooping") + QLatin1String(suffix)).SetValue(false);
            }
            t.Post();
        }
    }

    std::vector<int> magTypes_;
    std::set<TSlidePos> empty_;
    std::vector<std::pair<TSlidePos, int>> formats_;
    std::vector<TSlidePos> steps_;
};

// A show model of its own on a private database, built from a description.
class TShowFixture {
public:
    explicit TShowFixture(const QString& description = QString(), int projectorType = 1)
        : Database(QStringLiteral("MEMORY")), Tables(Settings, &Database)
    {
        Settings.ProjectorType = TProjectorType(projectorType);
        Settings.SetProjectorLimits(Settings.ProjectorType);
        TShowBuilder builder(Tables);
        builder.Prepare();
        if (!description.isEmpty())
            builder.Build(description);
    }

    void Build(const QString& description) { TShowBuilder(Tables).Build(description); }

    // One value of program step n, magazine m or slot (m, s), written through the Hidden twin.
    void Set(int n, const QString& field, const QVariant& value)
    {
        Tables.SetProgStepField(n, field, true, value);
    }
    void SetMagazine(int m, const QString& field, const QVariant& value)
    {
        Tables.SetMagazineField(m, field, true, value);
    }
    void SetSlot(int m, int s, const QString& field, const QVariant& value)
    {
        Tables.SetSlideField(field, true, value, TSlidePos(m, s));
    }
    // The same field for steps 1.. from a list ("LightFunction", {"0", "1", "1"}).
    void SetSteps(const QString& field, const std::vector<QVariant>& values)
    {
        for (int n = 1; n <= int(values.size()); ++n)
            Set(n, field, values[size_t(n - 1)]);
    }

    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowTables Tables;
};

// A table's bytes as its stream writes them, without what is no part of its rows: the
// database's identifier counter (any table load moves it) and the room allocated beyond the
// slots (a restored table has just as much as it holds). Equal bytes: equal tables.
inline QByteArray TableContentBytes(TSQLMemTable& table)
{
    TSQLMemTableImage image = table.Image();
    image.ObjectIdCounter = 0;
    image.SlotsAllocated = int(image.Slots.size());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SQLMemTableFormat().Write(image, buffer, TSQLMemStreamOptions());
    return bytes;
}

// The three tables of a show, through their Hidden twins.
inline QByteArray ShowContentBytes(TShowTables& t)
{
    return TableContentBytes(t.TableMagazineHidden) + TableContentBytes(t.TableSlideHidden) +
           TableContentBytes(t.TableTimelineHidden);
}
