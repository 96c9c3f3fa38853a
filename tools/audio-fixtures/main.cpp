// audio-fixture FILE [seconds] [frequency] [channels]: writes a tone at half scale, the format
// taken from the file's extension (.wav, .aiff, .mp2, .mp3, .ogg, .wma).

#include "AudioFixtures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

// Turns the command line into a TFixtureRecipe and hands it to WriteAudioFixture. Exit code 2
// means the arguments were refused before anything was written, 1 that the encoder or the file
// failed, 0 that the file is there.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: audio-fixture FILE [seconds] [frequency] [channels]\n");
        return 2;
    }
    const QString path = args[1];
    const double seconds = args.size() > 2 ? args[2].toDouble() : 1.0;
    const double frequency = args.size() > 3 ? args[3].toDouble() : 440.0;
    const int channels = args.size() > 4 ? args[4].toInt() : 1;
    const QString extension = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    TFixtureRecipe recipe;
    bool known = false;
    // WavFloat is not in the list, so the tool does not write it.
    for (TFixtureFormat f : {TFixtureFormat::Wav16, TFixtureFormat::Aiff, TFixtureFormat::Mp2, TFixtureFormat::Mp3,
                             TFixtureFormat::Ogg, TFixtureFormat::Wma})
        if (FixtureExtension(f) == extension) {
            recipe.Format = f;
            known = true;
        }
    if (!known || seconds <= 0 || channels < 1 || channels > 2) {
        std::fprintf(stderr, "audio-fixture: unknown format or bad arguments\n");
        return 2;
    }
    recipe.Channels = channels;
    // Rate keeps the recipe's default: 1.5 seconds at 44100 give 66150 frames. The cast drops a
    // part of a frame.
    recipe.Frames = std::int64_t(seconds * recipe.Rate);
    recipe.Signal = Sine(frequency, 0.5, recipe.Rate);
    QString error;
    if (!WriteAudioFixture(path, recipe, &error)) {
        std::fprintf(stderr, "audio-fixture: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
