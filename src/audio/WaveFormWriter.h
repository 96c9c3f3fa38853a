#pragma once
// The writer of an audio copy's waveform cache file (the layout of audio/WaveFormCache.h, the
// name of WaveFormCacheName): one decoding pass gives the 20 ms readings, the cache is written
// in one step beside the file, and the file's level comes back. Window-free: the wait window's
// text and progress and the error dialog go through call-backs.

#include <QString>

#include <functional>
#include <optional>

// "Erzeuge Audio-Kurve ..." and, for file `batch` (from 1) of `total`, " ( batch / total )".
QString WaveFormWriterText(int batch, int total);

class TWaveFormWriter {
public:
    // The wait window: its text and done of total readings; (text, total, total) at the end.
    std::function<void(const QString& text, qint64 done, qint64 total)> Progress;
    // A cache file that cannot be created: the text of the error dialog.
    std::function<void(const QString& message)> ReportError;

    // Writes the cache of the audio file and gives its level 20 x log10(peak / 32767), 0 for
    // silence. Nothing, and no cache file, when the audio file cannot be opened or decoded;
    // nothing either when the cache cannot be written (reported).
    std::optional<double> Write(const QString& audioPath, int batch = 0, int total = 0);
};
