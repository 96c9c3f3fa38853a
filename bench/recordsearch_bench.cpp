// The record search on a full show (16 magazines x 100 slots, 999 steps): all 1,600 slot
// comments and 999 step comments searched for a text without case sensitivity, beside SQLite
// in memory running the search's LIKE statement with a bound parameter over the same rows.
// The queries also compute their calculated columns (archive number, steps per slot), which
// the SQLite statements leave out. Each line prints the best of several runs and the ratio.
// Aim: no slower than SQLite.

#include "BenchAim.h"
#include "common/ShowFixture.h"
#include "editing/RecordSearch.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int Magazines = 16, Steps = 999, Runs = 15;

QString FullShow()
{
    QString d = QStringLiteral("mags:");
    for (int m = 0; m < Magazines; ++m)
        d += QStringLiteral(" 6");
    d += QStringLiteral("; steps:");
    for (int n = 0; n < Steps; ++n)
        d += QStringLiteral(" %1/%2").arg(n / 100 + 1).arg(n % 100 + 1);
    return d;
}

// Comments of several words; every seventh holds the sought word in some case.
QString Comment(int i)
{
    static const char* words[] = {"Sonnenaufgang über dem Hafen", "Möwen am Strand", "Leuchtturm bei Nacht",
                                  "Dünen im Wind", "Abendrot", "Wattenmeer bei Ebbe"};
    QString c = QString::fromUtf8(words[i % 6]) + QStringLiteral(" Nr. %1").arg(i);
    if (i % 7 == 0)
        c += i % 2 ? QStringLiteral(" am GIPFEL") : QStringLiteral(" Gipfelkreuz");
    return c;
}

double BestOf(const std::function<void()>& work) { return BestOfRuns(Runs, work); }

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        std::exit(1);
    }
}

// The same rows in SQLite: the slots' and steps' keys and comments.
sqlite3* SqliteCopy(TShowTables& t)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, "CREATE TABLE TableSlide (MagNo INTEGER, SlideNo INTEGER, SlideComment TEXT)");
    Exec(db, "CREATE TABLE TableTimeline (ProgNo INTEGER, MagNo INTEGER, SlideNo INTEGER, SlideComment TEXT)");
    Exec(db, "BEGIN");
    sqlite3_stmt* slot = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TableSlide VALUES (?, ?, ?)", -1, &slot, nullptr);
    TSQLMemTable& s = t.TableSlideHidden;
    for (s.First(); !s.Eof(); s.Next()) {
        sqlite3_bind_int(slot, 1, s.FieldByName("MagNo").AsInteger());
        sqlite3_bind_int(slot, 2, s.FieldByName("SlideNo").AsInteger());
        const QByteArray c = s.FieldByName("SlideComment").AsString().toUtf8();
        sqlite3_bind_text(slot, 3, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_step(slot);
        sqlite3_reset(slot);
    }
    sqlite3_finalize(slot);
    sqlite3_stmt* step = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TableTimeline VALUES (?, ?, ?, ?)", -1, &step, nullptr);
    TSQLMemTable& p = t.TableTimelineHidden;
    for (p.First(); !p.Eof(); p.Next()) {
        sqlite3_bind_int(step, 1, p.FieldByName("ProgNo").AsInteger());
        sqlite3_bind_int(step, 2, p.FieldByName("MagNo").AsInteger());
        sqlite3_bind_int(step, 3, p.FieldByName("SlideNo").AsInteger());
        const QByteArray c = p.FieldByName("SlideComment").AsString().toUtf8();
        sqlite3_bind_text(step, 4, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_step(step);
        sqlite3_reset(step);
    }
    sqlite3_finalize(step);
    Exec(db, "COMMIT");
    return db;
}

// Runs a prepared statement with the pattern bound and reads every row; the row count.
int RunStatement(sqlite3_stmt* st, const QByteArray& pattern)
{
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c)
            (void)sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TShowFixture show(FullShow());
    TShowTables& t = show.Tables;
    {
        TTableHandlerBracket bracket(t, nullptr, true);
        THiddenRefreshPause pause(t, nullptr);
        for (int m = 1; m <= Magazines; ++m)
            for (int s = 1; s <= 100; ++s)
                t.SetSlideField(QStringLiteral("SlideComment"), false, Comment(m * 100 + s), TSlidePos(m, s));
        for (int n = 1; n <= Steps; ++n)
            t.SetProgStepField(n, QStringLiteral("SlideComment"), false, Comment(n));
    }

    sqlite3* db = SqliteCopy(t);
    sqlite3_stmt *slotSql = nullptr, *stepSql = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT MagNo,SlideNo,SlideComment FROM TableSlide WHERE LOWER(SlideComment) LIKE LOWER(?)", -1,
                       &slotSql, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT ProgNo,MagNo,SlideNo,SlideComment FROM TableTimeline WHERE SlideNo > 0 AND "
                       "LOWER(SlideComment) LIKE LOWER(?)",
                       -1, &stepSql, nullptr);

    const TSearchRequest request{QStringLiteral("gipfel"), false, false};
    const QByteArray pattern = "%gipfel%";
    TSearchQuery slots(t, spSlide), steps(t, spTimeline);
    int found = 0, sqlFound = 0;
    const double ours = BestOf([&] {
        slots.Open(request);
        steps.Open(request);
        found = slots.RecordCount() + steps.RecordCount();
    });
    const double sqlite = BestOf([&] { sqlFound = RunStatement(slotSql, pattern) + RunStatement(stepSql, pattern); });
    std::printf("%d slot and %d step comments, \"gipfel\" without case: %d found (SQLite %d)\n",
                t.TableSlideHidden.RecordCount(), t.TableTimelineHidden.RecordCount(), found, sqlFound);
    std::printf("%-44s search %8.3f ms   sqlite %8.3f ms   ratio %5.2f %s\n", "slots and steps", ours, sqlite,
                ours / sqlite, ours <= sqlite ? "" : "  << slower than SQLite");
    ReportAim(BenchText("record search %.2fx SQLite's time", ours / sqlite), "at most 1.0x SQLite's time",
              ours <= sqlite);

    sqlite3_finalize(slotSql);
    sqlite3_finalize(stepSql);
    sqlite3_close(db);
    return 0;
}
