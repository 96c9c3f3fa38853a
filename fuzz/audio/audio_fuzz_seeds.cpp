// Writes the audio fuzzer's seed corpus into the folder given: a tenth of a second of a tone in
// each format, mono and stereo.

#include "AudioFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: audio_fuzz_seeds FOLDER\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("."));
    int failed = 0;
    for (TFixtureFormat f : {TFixtureFormat::Wav16, TFixtureFormat::WavFloat, TFixtureFormat::Aiff, TFixtureFormat::Mp2,
                             TFixtureFormat::Mp3, TFixtureFormat::Ogg, TFixtureFormat::Wma})
        for (int channels : {1, 2}) {
            const QString name = QStringLiteral("seed-%1-%2%3").arg(int(f)).arg(channels).arg(FixtureExtension(f));
            if (!WriteAudioFixture(dir.filePath(name), TFixtureRecipe{f, channels, 44100, 4410, Sine(440, 0.5)}))
                ++failed;
        }
    return failed == 0 ? 0 : 1;
}
