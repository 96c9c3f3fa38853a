// Table files of a full show: 16 magazines of 100 slots, each slot with a 40 KB JPEG, and
// 999 program steps. Saves and loads the three tables with bzip2 level 9 and compares the
// time in the same run with the command-line bzip2 (and lbzip2, where installed) on the same
// body bytes. Goals: the writer on all cores at most 0.3 times "bzip2 -9" (8 cores), on one
// core not slower than libbz2 in one piece; the reader not slower than "bzip2 -d". A load in a
// fresh process reports its peak memory.

#include "BenchAim.h"
#include "files/BodyCompression.h"
#include "files/Bzip2Writer.h"
#include "files/ShowTableImages.h"
#include "files/TableFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <sched.h>

#include <cstdio>
#include <functional>

namespace {

// Every timing below takes the best of this many runs unless a call passes its own count.
constexpr int Repeats = 3;

// The seed alone fixes the noise, so every run of the benchmark compresses the same pictures.
// FullShow() passes m * 100 + s, which runs from 101 to 1700 without a repeat, so no two slots
// share a picture.
QByteArray MakeJpeg(int seed)
{
    // A noisy 360 x 240 picture, stored at a quality that gives about 40 KB.
    QImage image(360, 240, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(seed) + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int base = (x * 255 / 360 + seed * 7) % 256;
            // Noise is added over a slanted base colour, and the remainder by 256 keeps each
            // channel in a byte. With seed 101 and x = 180 the base is (127 + 707) % 256 = 66, so
            // red lies between 66 and 161. Blue is pure noise.
            line[x] = qRgb((base + int(rng.bounded(96))) % 256, (y + seed + int(rng.bounded(96))) % 256, int(rng.bounded(256)));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 68);
    return jpeg;
}

// Builds the three tables in memory in the order magazines, slides, steps. Main relies on that
// order twice: it pairs them with the file names by index, and it reads the pictures from table 1.
// The values of a record are positional, so each list must follow the field order of its table.
std::vector<TTableImage> FullShow()
{
    std::vector<TTableImage> tables;
    TTableImage mags = NewShowTableImage(TShowTableKind::Magazine, 1);
    TTableImage slides = NewShowTableImage(TShowTableKind::Slide, 20);
    TTableImage steps = NewShowTableImage(TShowTableKind::Timeline, 40);
    for (int m = 1; m <= 16; ++m) {
        TTblRecord& r = mags.AppendRecord(10);
        r.Values = {qint64(m), qint64(m), QStringLiteral("1"), QStringLiteral("Magazin %1").arg(m), qint64(100),
                    qint64(100), qint64(60), qint64(30), qint64(62), false, 2.0, qint64(10)};
        for (int s = 1; s <= 100; ++s) {
            TTblRecord& sr = slides.AppendRecord(100);
            // The picture is value 7, which main reads again for the average size. The picture
            // names stay distinct because s is below 1000: magazine 1, slot 1 gives P01001.jpg and
            // magazine 16, slot 100 gives P16100.jpg. Every fifth slot has false in the last
            // field.
            sr.Values = {qint64(m), qint64(s), true, QStringLiteral("%1").arg(s % 3), QStringLiteral("Dia %1/%2").arg(m).arg(s),
                         QStringLiteral("D:\\Dias\\Reise\\Magazin %1\\Bild %2.jpg").arg(m).arg(s),
                         QStringLiteral("P%1.jpg").arg(m * 1000 + s, 5, 10, QLatin1Char('0')),
                         MakeJpeg(m * 100 + s), s % 5 != 0};
        }
    }
    for (int p = 1; p <= 999; ++p) {
        TTblRecord& r = steps.AppendRecord(100);
        // Sizes the record to the field count first, since the lines below assign by index. Fields
        // that get no value, such as 12 and 13, stay null.
        r.Values.assign(steps.Fields.size(), QVariant());
        r.Values[0] = qint64(p);
        // 63 steps go to each magazine, which keeps 999 steps within the 16 that exist. Step 63 is
        // magazine 1, slot 63; step 64 is magazine 2, slot 1; step 999 is magazine 16, slot 54.
        r.Values[1] = qint64((p - 1) / 63 + 1);
        r.Values[2] = qint64((p - 1) % 63 + 1);
        r.Values[3] = qint64(p);
        r.Values[4] = QStringLiteral("0");
        r.Values[5] = qint64(100);
        r.Values[6] = QStringLiteral("0");
        r.Values[7] = QStringLiteral("0");
        r.Values[8] = false;
        r.Values[9] = 2.5;
        r.Values[10] = false;
        r.Values[11] = 5.0;
        r.Values[14] = QStringLiteral("Schritt %1").arg(p);
    }
    tables.push_back(std::move(mags));
    tables.push_back(std::move(slides));
    tables.push_back(std::move(steps));
    return tables;
}

// Returns the shortest run, not the mean, because other load on the machine can only lengthen a
// run. The work is repeated in full, so it must be able to run again over its own output.
double BestSeconds(const std::function<void()>& work, int repeats = Repeats)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// A shell is needed because the commands redirect their output. The call blocks until the command
// ends, so a timing around it covers the whole run, the start of the processes included.
void RunShell(const QString& command)
{
    QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

// Runs work with this process (and what it starts) held to the first of its cores.
void OnOneCore(const std::function<void()>& work)
{
    // Affinity belongs to the calling thread, and threads or processes started from it inherit the
    // mask. The old mask is kept in "all" and put back after the work, or every later timing would
    // run on one core too.
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    sched_setaffinity(0, sizeof one, &one);
    work();
    sched_setaffinity(0, sizeof all, &all);
}

// The peak resident set of this process image (VmHWM; ru_maxrss would carry the parent's
// peak over fork and exec).
long MaxRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmHWM:   51200 kB": six characters are cut off, the blanks trimmed, and
    // the first word, 51200, is the result in KB. The result is 0 when the file or the line is
    // absent.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Child mode: load the given files once, print the growth of the peak resident set.
int LoadAndReport(const QStringList& files)
{
    // The peak never falls, so it is read before the first load and again right after it, ahead of
    // the repeated loads. The first load also counts as a timing, which makes the best one of
    // four.
    const long before = MaxRssKb();
    qint64 records = 0;
    QElapsedTimer t;
    t.start();
    for (const QString& f : files)
        records += qint64(LoadTableImageFromFile(f).Store.Records.size());
    const double first = t.nsecsElapsed() / 1e9;
    std::printf("peak memory of a load: %.1f MB above the process's %.1f MB (%lld records)\n",
                (MaxRssKb() - before) / 1024.0, before / 1024.0, static_cast<long long>(records));
    const double best = std::min(first, BestSeconds([&] {
        for (const QString& f : files)
            (void)LoadTableImageFromFile(f);
    }));
    std::printf("load in a fresh process, as the command-line tool runs: %.3f s\n", best);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child branches off before FullShow() builds its pictures; otherwise their memory would
    // already be in the peak, and the growth caused by a load would be hidden.
    if (argc > 2 && QByteArray(argv[1]) == "--load") {
        QStringList files;
        for (int i = 2; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        return LoadAndReport(files);
    }

    QTemporaryDir dir;
    const std::vector<TTableImage> show = FullShow();
    const char* parts[] = {"show.mg.tbl", "show.sl.tbl", "show.tl.tbl"};
    QStringList files;
    for (const char* p : parts)
        files << dir.filePath(QString::fromLatin1(p));

    // Each repeat overwrites the same three files. Those of the last one stay in the folder for
    // the load timing, the body extraction and the child process.
    const double save = BestSeconds([&] {
        for (size_t i = 0; i < show.size(); ++i)
            SaveTableImageToFile(show[i], files[int(i)], acaBZIP, 9, TableFileBlockSize);
    });
    // The same without the files (no write, no sync to disk).
    const double saveMemory = BestSeconds([&] {
        for (const TTableImage& t : show)
            (void)SaveTableImageToBytes(t, acaBZIP, 9, TableFileBlockSize);
    });
    const double load = BestSeconds([&] {
        for (const QString& f : files)
            (void)LoadTableImageFromFile(f);
    });

    // The same body bytes through the command-line tool.
    qint64 bodyBytes = 0, fileBytes = 0;
    QStringList bodies;
    std::vector<QByteArray> plainBodies;
    for (const QString& f : files) {
        QFile in(f);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        fileBytes += bytes.size();
        // The length of a name is the byte at offset 42. The name follows from 43, then 8 more
        // bytes, then the stored body: with a 10 character name the body starts at 61. The 64-bit
        // number at offset 20 goes to DecompressBody() as the expected size.
        const int nameLength = quint8(bytes[42]);
        const qint64 expected = qFromLittleEndian<qint64>(bytes.constData() + 20);
        const QByteArray stored = bytes.mid(43 + nameLength + 8);
        const QByteArray body = DecompressBody(acaBZIP, stored.constData(), stored.size(), expected);
        bodyBytes += body.size();
        // The file object ends with each round, which flushes and closes it before a command-line
        // tool reads the body.
        QFile out(f + QStringLiteral(".body"));
        out.open(QIODevice::WriteOnly);
        out.write(body);
        bodies << out.fileName();
        plainBodies.push_back(body);
    }
    const bool haveLbzip2 = !QStandardPaths::findExecutable(QStringLiteral("lbzip2")).isEmpty();
    // Every tool writes to the same .bz2 names, so the files hold the output of whichever ran
    // last. The time includes starting the processes and reading and writing the files.
    auto cli = [&](const char* tool, int repeats) {
        return BestSeconds([&] {
            for (const QString& b : bodies)
                RunShell(QStringLiteral("%1 -9 -c '%2' > '%2.bz2'").arg(QLatin1String(tool), b));
        }, repeats);
    };
    auto writer = [&] {
        return BestSeconds([&] {
            for (const QByteArray& b : plainBodies)
                (void)CompressBody(acaBZIP, 9, b);
        });
    };
    auto oneThread = [&] {
        return BestSeconds([&] {
            for (const QByteArray& b : plainBodies)
                (void)Bzip2CompressOneThread(b.constData(), b.size(), 9);
        });
    };
    // lbzip2 has to run before bzip2: the comparison below reads the .bz2 files and must find the
    // bytes of bzip2 in them.
    const double lbzip2 = haveLbzip2 ? cli("lbzip2", Repeats) : 0;
    const double cliCompress = cli("bzip2", Repeats); // one thread: the same on one core
    bool sameBytes = true;
    for (size_t i = 0; i < plainBodies.size(); ++i) {
        const QByteArray& b = plainBodies[i];
        QFile cliOut(bodies[int(i)] + QStringLiteral(".bz2"));
        cliOut.open(QIODevice::ReadOnly);
        const QByteArray mine = CompressBody(acaBZIP, 9, b);
        // Three results must agree for each body: the writer, libbz2 on one thread, and the
        // command-line tool. One difference in any table makes the answer no for good.
        sameBytes = sameBytes && mine == Bzip2CompressOneThread(b.constData(), b.size(), 9) && mine == cliOut.readAll();
    }
    const double compressAllCores = writer();
    double compressOneCore = 0, oneThreadOneCore = 0, splitOneCore = 0, lbzip2OneCore = 0;
    OnOneCore([&] {
        compressOneCore = writer();
        oneThreadOneCore = oneThread();
        // Timed once instead of three times; the figure is only printed and no aim depends on it.
        splitOneCore = BestSeconds([&] {
            for (const QByteArray& b : plainBodies)
                (void)Bzip2Compress(b.constData(), b.size(), 9, 1);
        }, 1);
        // Only lbzip2 replaces the .bz2 files here. Without it they still hold what bzip2 wrote
        // earlier, so the extra run is not needed.
        if (haveLbzip2) {
            lbzip2OneCore = cli("lbzip2", 1);
            cli("bzip2", 1); // its bytes for the expanding below
        }
    });
    std::vector<QByteArray> compressedBodies;
    for (const QByteArray& b : plainBodies)
        compressedBodies.push_back(CompressBody(acaBZIP, 9, b));
    const double expandOnly = BestSeconds([&] {
        for (const QByteArray& c : compressedBodies)
            (void)DecompressBody(acaBZIP, c.constData(), c.size(), 0);
    });
    // Starts one process per body and discards the output, while the load it is compared with also
    // builds the table images.
    const double cliDecompress = BestSeconds([&] {
        for (const QString& b : bodies)
            RunShell(QStringLiteral("bzip2 -d -c '%1.bz2' > /dev/null").arg(b));
    });

    qint64 pictureBytes = 0;
    for (const TTblRecord& r : show[1].Store.Records)
        pictureBytes += r.Values[7].toByteArray().size();
    // 1600 is 16 x 100 slots: 65,536,000 picture bytes would print as 40.0 KB.
    std::printf("full show: 16 magazines x 100 slots with JPEGs of %.1f KB on average, 999 steps; bodies %.1f MB, files %.1f MB\n",
                pictureBytes / 1600.0 / 1024.0, bodyBytes / 1048576.0, fileBytes / 1048576.0);
    std::printf("writer (bzip2 level 9, into memory): %.3f s   bzip2 -9: %.3f s   ratio %.3f (aim <= 0.30 on 8 cores)\n",
                saveMemory, cliCompress, saveMemory / cliCompress);
    // The text behind qPrintable() is a temporary that lives until the end of the full expression,
    // so it has to be made inside the printf call.
    std::printf("bodies alone on %d cores: writer %.3f s (ratio %.3f)   lbzip2 -9: %s\n", Bzip2WriterThreads(), compressAllCores,
                compressAllCores / cliCompress,
                haveLbzip2 ? qPrintable(QStringLiteral("%1 s (ratio %2)").arg(lbzip2, 0, 'f', 3).arg(lbzip2 / cliCompress, 0, 'f', 3)) : "not installed");
    std::printf("bodies alone on 1 core:  writer %.3f s   libbz2 in one piece %.3f s   ratio %.3f (aim <= 1.00)\n"
                "                         cut and spliced on 1 thread %.3f s   bzip2 -9 %.3f s   lbzip2 -9: %s\n",
                compressOneCore, oneThreadOneCore, compressOneCore / oneThreadOneCore, splitOneCore, cliCompress,
                haveLbzip2 ? qPrintable(QStringLiteral("%1 s").arg(lbzip2OneCore, 0, 'f', 3)) : "not installed");
    std::printf("writer's bytes the same as libbz2's and bzip2 -9's: %s\n", sameBytes ? "yes" : "NO");
    std::printf("save to files, synced to disk:       %.3f s   ratio %.3f\n", save, save / cliCompress);
    std::printf("load from files:                     %.3f s   bzip2 -d: %.3f s   ratio %.3f (aim <= 1.00)\n", load, cliDecompress,
                load / cliDecompress);
    std::printf("  libbz2 expanding the bodies in one piece, in memory: %.3f s\n", expandOnly);
    // Measured with SaveTableImageToBytes(), so the time covers making the whole file image, not
    // the compression alone. If bzip2 took 3 s, the limit would be 0.9 s.
    ReportAim(BenchText("table writer %.3fx bzip2 -9 on %d cores", saveMemory / cliCompress, Bzip2WriterThreads()),
              "at most 0.30x on 8 cores", saveMemory <= 0.30 * cliCompress);
    ReportAim(BenchText("table writer on 1 core %.3fx libbz2 in one piece", compressOneCore / oneThreadOneCore),
              "at most 1.00x", compressOneCore <= oneThreadOneCore);
    ReportAim(BenchText("table load %.3fx bzip2 -d", load / cliDecompress), "at most 1.00x", load <= cliDecompress);
    ReportAim(std::string("writer's bytes the same as bzip2 -9's: ") + (sameBytes ? "yes" : "no"), "the same",
              sameBytes);
    // The child writes to the same standard output. Without the flush, buffered lines could appear
    // after its report when the output goes to a file or pipe.
    std::fflush(stdout);
    QProcess::execute(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--load")} + files);
    return 0;
}
