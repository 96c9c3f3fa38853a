// The show tables' engine against SQLite in memory on the work the program does most:
// key lookups, a renumbering pass over the program steps with the views asleep, and a batch
// copy of whole tables into their undo twins. Show: 16 magazines x 100 slots, 999 steps.
// Each line prints the best of several runs of both, and the ratio engine / SQLite. Aim: the
// engine no slower than SQLite, a peer doing the same work.

#include "BenchAim.h"
#include "model/DataSetModel.h"
#include "model/SQLMemTable.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Loads one show into the in-memory table engine and into an in-memory SQLite database, then times
// the same three jobs on both and reports each ratio. The field layouts drive both sides: Define
// turns them into engine field definitions, CreateSql into a CREATE TABLE, and BindVariant
// converts each value by the type given there. In main the order matters: both databases are
// filled before any timing, the lookups read what was filled, the renumbering changes the steps in
// place, and the batch copy then takes the tables as the renumbering left them. Visible and hidden
// cursors share a table name, so rows are written through the hidden one while the visible one has
// its controls disabled.
constexpr int Magazines = 16, SlotsPerMagazine = 100, Steps = 999, Lookups = 10000, Runs = 7;

// The name is a borrowed pointer, so whatever holds the text must outlive the layout. String
// literals do; built names need storage of their own, as in StepFields.
struct FieldLayout {
    const char* name;
    TFieldType type;
    int size;
};

// The order is a contract: the values array in main and the unnamed VALUES list of the insert both
// match fields by position.
const std::vector<FieldLayout> SlotFields = {
    {"MagNo", ftSmallint, 0},         {"SlideNo", ftSmallint, 0},      {"Occupied", ftBoolean, 0},
    {"SlideFormat", ftString, 10},    {"SlideComment", ftString, 255}, {"PictureFileName", ftString, 512},
    {"PictureAliasName", ftString, 15}, {"Picture", ftGraphic, 0},     {"Used", ftBoolean, 0},
};

// Builds 38 fields: 15 fixed ones, 11 audio fields in two sets (the second with the suffix "_1"),
// and the position marker. StepValue relies on the position of SlideComment, index 14, so a field
// inserted before it changes which column gets the long comment.
std::vector<FieldLayout> StepFields()
{
    std::vector<FieldLayout> f = {
        {"ProgNo", ftSmallint, 0},       {"MagNo", ftSmallint, 0},         {"SlideNo", ftSmallint, 0},
        {"SlideNoAbs", ftSmallint, 0},   {"SlideFormat", ftString, 10},    {"Brightness", ftSmallint, 0},
        {"MechFunction", ftString, 50},  {"LightFunction", ftString, 30},  {"Cut", ftBoolean, 0},
        {"Dissolve", ftFloat, 0},        {"Pause", ftBoolean, 0},          {"Timer", ftFloat, 0},
        {"SpecialTimer", ftSmallint, 0}, {"Counter", ftSmallint, 0},       {"SlideComment", ftString, 255},
    };
    // Static because the returned layouts keep c_str() pointers into these strings. The list is
    // filled once, before any pointer is taken; growing it later could move the strings and leave
    // earlier layouts dangling.
    static std::vector<std::string> names;
    if (names.empty())
        for (const char* suffix : {"", "_1"})
            for (const char* base : {"AudioFileName", "AudioAliasName", "AudioFunction", "AudioDissolve",
                                     "AudioVolume", "AudioStartPos", "AudioStopPos", "AudioTrackLength",
                                     "AudioSyncPoint", "AudioTrackLevel", "AudioLooping"})
                names.push_back(std::string(base) + suffix);
    // Types and sizes run parallel to the 11 base names above, and i % 11 starts them again for
    // the second set: i = 14 gives entry 3, so AudioDissolve_1 is a float like AudioDissolve.
    const TFieldType types[] = {ftString, ftString, ftString, ftFloat, ftSmallint, ftTime,
                                ftTime,   ftTime,   ftTime,   ftFloat, ftBoolean};
    const int sizes[] = {512, 15, 20, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < names.size(); ++i)
        f.push_back({names[i].c_str(), types[i % 11], sizes[i % 11]});
    f.push_back({"PositionMarker", ftBoolean, 0});
    return f;
}

// The work runs repeatedly on the same data, so each job must leave a state from which it can run
// again.
double BestOf(const std::function<void()>& work) { return BestOfRuns(Runs, work); }

// A ratio of exactly 1.0 still meets the aim. An engine time of 3 ms against 4 ms for SQLite gives
// 0.75.
void Report(const char* what, double engine, double sqlite)
{
    std::printf("%-44s engine %8.3f ms   sqlite %8.3f ms   ratio %5.2f %s\n", what, engine, sqlite,
                engine / sqlite, engine <= sqlite ? "" : "  << slower than SQLite");
    ReportAim(BenchText("%s: %.2fx SQLite's time", what, engine / sqlite), "at most 1.0x SQLite's time",
              engine <= sqlite);
}

// ---- engine -------------------------------------------------------------------------------

void Define(TSQLMemTable& t, const QString& name, const std::vector<FieldLayout>& fields,
            const QString& index)
{
    t.SetTableName(name);
    for (const auto& f : fields)
        t.AddFieldDef(f.name, f.type, f.size);
    t.AddIndexDef(name + "Index", index);
}

// Makes a repeatable value from step number p and field index i, so both engines get the same
// data. Small integers stay within 1 to 100: p = 99, i = 1 gives 1. Times are fractions of a day
// below one minute: p = 90 gives 30 / 86400, or 30 seconds.
QVariant StepValue(TFieldType type, int p, int i)
{
    switch (type) {
    case ftSmallint: return (p + i) % 100 + 1;
    case ftString: return i == 14 ? QVariant(QString("Kommentar zu Schritt %1").arg(p)) : QVariant(QString::number(i % 3));
    case ftBoolean: return (p + i) % 2 == 0;
    case ftFloat: return 2.5 + i;
    case ftTime: return (p % 60) / 86400.0;
    default: return QVariant();
    }
}

// ---- SQLite -------------------------------------------------------------------------------

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n%s\n", error, sql.c_str());
        std::exit(1);
    }
}

// Small integers and booleans share INTEGER, matching the final sqlite3_bind_int branch of
// BindVariant.
std::string SqlType(TFieldType t)
{
    switch (t) {
    case ftString: return "TEXT";
    case ftFloat:
    case ftTime: return "REAL";
    case ftGraphic: return "BLOB";
    default: return "INTEGER";
    }
}

std::string CreateSql(const std::string& table, const std::vector<FieldLayout>& fields)
{
    std::string sql = "CREATE TABLE " + table + " (";
    for (size_t i = 0; i < fields.size(); ++i)
        sql += (i ? ", " : "") + std::string(fields[i].name) + " " + SqlType(fields[i].type);
    return sql + ")";
}

// Parameters count from 1 in SQLite, so callers pass the field index plus one. An invalid variant
// becomes NULL whatever the field type.
void BindVariant(sqlite3_stmt* st, int col, const QVariant& v, TFieldType type)
{
    if (!v.isValid())
        sqlite3_bind_null(st, col);
    else if (type == ftString) {
        const QByteArray u = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The byte array dies at the end of this
        // branch, before the caller steps the statement.
        sqlite3_bind_text(st, col, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    } else if (type == ftFloat || type == ftTime)
        sqlite3_bind_double(st, col, v.toDouble());
    else if (type == ftGraphic) {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, col, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_int(st, col, v.toInt());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<FieldLayout> stepFields = StepFields();

    // Same show in both engines.
    TSQLMemDatabase mem("BENCH");
    TSQLMemTable slides(&mem), slidesHidden(&mem), slidesUndo(&mem);
    TSQLMemTable steps(&mem), stepsHidden(&mem), stepsUndo(&mem);
    // Both cursors get the same definitions, but only the visible one creates the table; the
    // hidden one just opens it. The undo tables get a name and no fields here, and are first used
    // as destinations of the batch move.
    Define(slides, "TableSlide", SlotFields, "MagNo;SlideNo");
    Define(slidesHidden, "TableSlide", SlotFields, "MagNo;SlideNo");
    Define(steps, "TableTimeline", stepFields, "ProgNo");
    Define(stepsHidden, "TableTimeline", stepFields, "ProgNo");
    slidesUndo.SetTableName("TableSlideUndo");
    stepsUndo.SetTableName("TableTimelineUndo");
    slides.CreateTable();
    steps.CreateTable();
    for (TSQLMemTable* t : {&slides, &slidesHidden, &steps, &stepsHidden})
        t->Open();
    TDataSetModel slideView(slides), stepView(steps);  // bound views, as in the program

    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, CreateSql("slide", SlotFields));
    // Indexes the same key columns as the engine's table, so neither side has to scan for a
    // lookup.
    Exec(db, "CREATE INDEX slide_key ON slide (MagNo, SlideNo)");
    Exec(db, CreateSql("slide_undo", SlotFields));
    Exec(db, CreateSql("timeline", stepFields));
    Exec(db, "CREATE INDEX timeline_key ON timeline (ProgNo)");
    Exec(db, CreateSql("timeline_undo", stepFields));

    const QByteArray picture(20000, '\x55');
    auto insertSql = [](const std::string& table, size_t n) {
        std::string sql = "INSERT INTO " + table + " VALUES (";
        for (size_t i = 0; i < n; ++i)
            sql += i ? ",?" : "?";
        return sql + ")";
    };
    // One transaction spans both loads. Without it SQLite would commit after every single insert.
    Exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, insertSql("slide", SlotFields.size()).c_str(), -1, &ins, nullptr);
    slides.DisableControls();
    for (int m = 1; m <= Magazines; ++m)
        for (int s = 1; s <= SlotsPerMagazine; ++s) {
            // Must follow the order of SlotFields. Every tenth slot carries the 20,000-byte
            // picture, 160 slots in all; the others hold a null there.
            const QVariant values[] = {m, s, s % 3 != 0, QString::number(s % 3),
                                       QString("Dia %1 in Magazin %2").arg(s).arg(m), QString(), QString(),
                                       s % 10 == 0 ? QVariant(picture) : QVariant(), false};
            slidesHidden.Append();
            for (size_t i = 0; i < SlotFields.size(); ++i) {
                slidesHidden.Fields(int(i)).SetValue(values[i]);
                BindVariant(ins, int(i) + 1, values[i], SlotFields[i].type);
            }
            slidesHidden.Post();
            sqlite3_step(ins);
            // A stepped statement must be reset before it can be bound and run again for the next
            // row.
            sqlite3_reset(ins);
        }
    slides.EnableControls();
    sqlite3_finalize(ins);
    sqlite3_prepare_v2(db, insertSql("timeline", stepFields.size()).c_str(), -1, &ins, nullptr);
    steps.DisableControls();
    for (int p = 1; p <= Steps; ++p) {
        stepsHidden.Append();
        for (size_t i = 0; i < stepFields.size(); ++i) {
            // ProgNo starts as 2, 4, 6 and so on up to 1998, the state the first renumbering pass
            // expects when it halves the numbers.
            QVariant v = i == 0 ? QVariant(2 * p) : StepValue(stepFields[i].type, p, int(i));
            stepsHidden.Fields(int(i)).SetValue(v);
            BindVariant(ins, int(i) + 1, v, stepFields[i].type);
        }
        stepsHidden.Post();
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    steps.EnableControls();
    sqlite3_finalize(ins);
    Exec(db, "COMMIT");

    std::printf("Show: %d magazines x %d slots, %d program steps (%zu fields per step)\n",
                Magazines, SlotsPerMagazine, Steps, stepFields.size());

    // 1. Lookups by (MagNo, SlideNo) returning three fields, as the step rules do.
    std::vector<std::pair<int, int>> keys;
    std::mt19937 rng(7);
    // Magazine numbers run from 1 to 17 while only 16 exist, so about one lookup in 17 finds
    // nothing and misses are timed too. Both engines walk this same key list.
    for (int i = 0; i < Lookups; ++i)
        keys.emplace_back(int(rng() % (Magazines + 1)) + 1, int(rng() % SlotsPerMagazine) + 1);
    long sink = 0;
    const double engineLookup = BestOf([&] {
        for (const auto& [m, s] : keys) {
            const QVariant r = slidesHidden.Lookup("MagNo;SlideNo", QVariantList{m, s},
                                                   "Occupied;SlideFormat;SlideComment");
            // Summing the comment lengths gives the results a use, so the compiler cannot drop the
            // work. A miss yields an invalid variant and adds nothing.
            sink += r.isValid() ? r.toList()[2].toString().size() : 0;
        }
    });
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, "SELECT Occupied, SlideFormat, SlideComment FROM slide WHERE MagNo=? AND SlideNo=? LIMIT 1",
                       -1, &sel, nullptr);
    const double sqliteLookup = BestOf([&] {
        for (const auto& [m, s] : keys) {
            sqlite3_bind_int(sel, 1, m);
            sqlite3_bind_int(sel, 2, s);
            QVariant r;
            if (sqlite3_step(sel) == SQLITE_ROW) {
                // Builds a variant list like the one read from the engine's lookup, so the
                // conversion from SQLite's columns counts in its time.
                QVariantList list;
                list << QVariant(sqlite3_column_int(sel, 0) != 0);
                for (int c : {1, 2})
                    list << (sqlite3_column_type(sel, c) == SQLITE_NULL
                                 ? QVariant()
                                 : QVariant(QString::fromUtf8(
                                       reinterpret_cast<const char*>(sqlite3_column_text(sel, c)))));
                r = list;
            }
            sqlite3_reset(sel);
            sink += r.isValid() ? r.toList()[2].toString().size() : 0;
        }
    });
    sqlite3_finalize(sel);
    Report("10,000 Lookups (MagNo;SlideNo -> 3 fields)", engineLookup, sqliteLookup);

    // 2. Renumbering pass over the steps through the hidden cursor, with the visible table's
    //    views asleep. ProgNo alternates between 2n and n; the pass runs in the direction that
    //    keeps the order (down to n from the first step, up to 2n from the last).
    int factor = 1;
    const double engineRenumber = BestOf([&] {
        steps.DisableControls();
        TField& progNo = stepsHidden.FieldByName("ProgNo");
        // Going down, row 1 changes from 2 to 1, then row 2 from 4 to 2, each staying between its
        // neighbours. Doubling from the front would turn 1 into 2 beside the existing 2, and later
        // rows would be overtaken; RecNo would then no longer give the right number.
        if (factor == 1) {
            stepsHidden.First();
            while (!stepsHidden.Eof()) {
                stepsHidden.Edit();
                progNo.SetAsInteger(stepsHidden.RecNo());
                stepsHidden.Post();
                stepsHidden.Next();
            }
        } else {
            stepsHidden.Last();
            while (!stepsHidden.Bof()) {
                stepsHidden.Edit();
                progNo.SetAsInteger(stepsHidden.RecNo() * 2);
                stepsHidden.Post();
                stepsHidden.Prior();
            }
        }
        steps.EnableControls();
        steps.Refresh();
        // Swaps 1 and 2, so the next run undoes this one and every run has real changes to write.
        factor = 3 - factor;
    });
    // The factor has already been swapped, so 3 - factor is the one the last pass used. The last
    // step must then be found under 999 or 1998.
    if (stepsHidden.Lookup("ProgNo", 999 * (3 - factor), "ProgNo").toInt() != 999 * (3 - factor)) {
        std::fprintf(stderr, "renumbering went wrong\n");
        return 1;
    }
    sqlite3_stmt* ids = nullptr;
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM timeline ORDER BY ProgNo", -1, &ids, nullptr);
    sqlite3_prepare_v2(db, "UPDATE timeline SET ProgNo=? WHERE rowid=?", -1, &upd, nullptr);
    factor = 1;
    const double sqliteRenumber = BestOf([&] {
        Exec(db, "BEGIN");
        // The row ids are collected before any update, because changing ProgNo while a query
        // ordered by it is still running could skip rows or return them twice. The ids themselves
        // stay fixed when ProgNo changes.
        std::vector<sqlite3_int64> rows;
        while (sqlite3_step(ids) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(ids, 0));
        sqlite3_reset(ids);
        for (size_t i = 0; i < rows.size(); ++i) {
            sqlite3_bind_int(upd, 1, int(i + 1) * factor);
            sqlite3_bind_int64(upd, 2, rows[i]);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        Exec(db, "COMMIT");
        factor = 3 - factor;
    });
    sqlite3_finalize(ids);
    sqlite3_finalize(upd);
    Report("Renumbering pass over 999 steps", engineRenumber, sqliteRenumber);

    // 3. Batch copy of all rows of both tables into their undo twins.
    TSQLMemBatchMove batch;
    batch.Mode = batCopy;
    const double engineCopy = BestOf([&] {
        batch.Source = &slidesHidden;
        batch.Destination = &slidesUndo;
        batch.Execute();
        batch.Source = &stepsHidden;
        batch.Destination = &stepsUndo;
        batch.Execute();
    });
    const double sqliteCopy = BestOf([&] {
        Exec(db, "BEGIN");
        // Emptying the twin first keeps every run equal; otherwise each run would add another 1600
        // slots to it.
        Exec(db, "DELETE FROM slide_undo");
        Exec(db, "INSERT INTO slide_undo SELECT * FROM slide");
        Exec(db, "DELETE FROM timeline_undo");
        Exec(db, "INSERT INTO timeline_undo SELECT * FROM timeline");
        Exec(db, "COMMIT");
    });
    Report("Batch copy of all rows (1600 slots + 999 steps)", engineCopy, sqliteCopy);

    sqlite3_close(db);
    // Reads sink so the lookup sums stay observable. Each hit adds at least 18 characters, so the
    // total goes far past 42 and the exit status is 0.
    return sink == 42 ? 1 : 0;
}
