/*
 * Measures an audio file, writes its readings to the cache file and returns the level in decibels.
 * Write reports progress from before the measuring until after the saving, on failure too. A level
 * comes back only once the cache is committed.
 */
#include "audio/WaveFormWriter.h"

#include "app/MediaFileNames.h"
#include "audio/AudioFileMeasure.h"
#include "audio/WaveFormCache.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

QString WaveFormWriterText(int batch, int total)
{
    QString text = QStringLiteral("Erzeuge Audio-Kurve ...");
    if (batch > 0)
        text += QStringLiteral(" ( ") + QString::number(batch) + QStringLiteral(" / ") + QString::number(total) +
                QStringLiteral(" )");
    return text;
}

std::optional<double> TWaveFormWriter::Write(const QString& audioPath, int batch, int total)
{
    const QString text = WaveFormWriterText(batch, total);
    if (Progress)
        Progress(text, 0, 1);
    // One pass over the file; the readings it would take are counted from the stated length.
    qint64 readings = 1;
    const std::optional<TAudioLevels> levels = MeasureAudioFile(audioPath, [&](double done, double length) {
        // A length of 12.33 s gives 616.5, rounded up to 617 readings. Progress below stops at
        // 616, so only the closing call shows the full count.
        readings = std::max<qint64>(1, qint64(std::ceil(length * WaveFormReadingsPerSecond)));
        if (Progress)
            Progress(text, std::min(readings - 1, qint64(done * WaveFormReadingsPerSecond)), readings);
    });
    std::optional<double> level;
    if (levels) {
        const QString cacheName = WaveFormCacheName(audioPath);
        const QByteArray bytes = WaveFormCacheBytes(WaveFormCacheOf(*levels));
        QSaveFile cache(cacheName);
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves an existing cache untouched. An empty name also ends in the error report.
        if (!cacheName.isEmpty() && cache.open(QIODevice::WriteOnly) && cache.write(bytes) == bytes.size() &&
            cache.commit()) {
            level = PeakLevelDb(levels->Peak);
        } else if (ReportError) {
            ReportError(QStringLiteral("Kann die Audio-Kurven-Datei\n\"") + QDir::toNativeSeparators(cacheName) +
                        QStringLiteral("\"\nnicht erstellen!"));
        }
    }
    if (Progress)
        Progress(text, readings, readings);
    return level;
}
