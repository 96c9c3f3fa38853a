#pragma once
// TAudioFileMeasure: the measuring half of the audio engine the show's media work needs: an
// audio file's length, its peak level and its waveform cache file (audio/WaveFormCache.h), from
// one decoding pass. Files are decoded by the audio library's decoder (audio/AudioDecoder.h); a
// level reading is the peak of each channel in 20 ms as a measuring stream reads it
// (audio/AudioLevel.h, 0..32768). The audio player and its waveform writer will own this work;
// until they come, the main window gives this class to the show session.

#include "audio/WaveFormCache.h"
#include "model/ShowTables.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Everything one decoding pass learns of a file.
struct TAudioLevels {
    double Seconds = 0;        // decoded length
    QVector<quint16> Left;     // one reading per 20 ms; a mono file gives the same on both sides
    QVector<quint16> Right;
    quint16 Peak = 0;          // highest reading of the file
};

// Decodes the whole file. Nothing when it cannot be opened or holds no audio stream. `progress`
// gets the seconds decoded and the file's length in seconds as the container states it (0 when
// unknown).
std::optional<TAudioLevels> MeasureAudioFile(const QString& path,
                                             const std::function<void(double done, double total)>& progress = {});

// The level of a peak in dB below full scale: 20 log10(peak / 32767), 0 for silence.
double PeakLevelDb(quint16 peak);

// The waveform cache of a measurement: ceil(seconds x 50) readings (those the decoding did not
// reach stay 0) and the peak, at most 32767.
TWaveFormCache WaveFormCacheOf(const TAudioLevels& levels);

class TAudioFileMeasure : public TAudioFileInfo {
public:
    // The decoded length less 0.1 s.
    std::optional<double> GetAudioFileLength(const QString& fileName) override;
    std::optional<double> GetAudioFileLevel(const QString& fileName) override;
    // Writes the cache file (replacing it in one step); nothing when the file cannot be decoded
    // or the cache cannot be written.
    std::optional<double> CreateWaveFormFile(const QString& fileName, int batch, int total) override;
    std::optional<bool> IsVBRCoded(const QString& fileName) override;

    // The wait window while a waveform is written: its text ("Erzeuge Audio-Kurve ..." with
    // " ( batch / total )"), the percentage done; 100 at the end.
    std::function<void(const QString& text, int percent)> Progress;

private:
    // The last file measured, so that the length and the waveform of one file decode it once.
    struct TLast {
        QString Path;
        qint64 Size = -1;
        qint64 ModifiedMs = 0;
        TAudioLevels Levels;
    };
    std::optional<TLast> last_;
    const TAudioLevels* Measure(const QString& fileName, const std::function<void(double, double)>& progress = {});
};
