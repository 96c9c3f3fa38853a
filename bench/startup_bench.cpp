// Start-up time: from starting the process to the main window's first paint, for the program
// and for a minimal Qt widgets program built in the same tree; prints both and their ratio.
// Both run on the platform named by QT_QPA_PLATFORM (offscreen when unset), the program in a
// fresh home of its own (settings, data folders and pictures made by a first, uncounted run).
// Aim: below 1.5 times the minimal program's time.

#include "BenchAim.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double StartToFirstPaintMs(const QString& program, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("first-paint")) {
        if (!process.waitForReadyRead(20000))
            return -1;
        out += process.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    process.waitForFinished(20000);
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("CARVELIN_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));

    const QString carvelin = QStringLiteral(CARVELIN_PROGRAM);
    const QString minimal = QStringLiteral(MINIMAL_PROGRAM);
    if (StartToFirstPaintMs(carvelin, env) < 0) { // first start: folders, settings, pictures
        std::fprintf(stderr, "the program reported no first paint\n");
        return 1;
    }
    StartToFirstPaintMs(minimal, env);

    const int runs = 15;
    std::vector<double> program, yardstick;
    for (int i = 0; i < runs; ++i) {
        program.push_back(StartToFirstPaintMs(carvelin, env));
        yardstick.push_back(StartToFirstPaintMs(minimal, env));
    }
    const double p = Median(program), m = Median(yardstick);
    std::printf("start to first paint (median of %d): carvelin %.1f ms, minimal Qt window %.1f ms, "
                "ratio %.2f (aim: below 1.5)\n",
                runs, p, m, m > 0 ? p / m : 0.0);
    if (p <= 0 || m <= 0) {
        std::fprintf(stderr, "a start reported no first paint\n");
        return 1;
    }
    ReportAim(BenchText("start to first paint %.2fx a minimal Qt window's", p / m), "below 1.5x", p < 1.5 * m);
    return 0;
}
