#pragma once
// The serial monitor's text without its window: numbered, time-stamped lines, the header
// written when the monitor is shown, saving to a file and writing every line to a file as
// it arrives. Lines may come from the window thread and from the audio thread ("BV").

#include "projector/SerialDevice.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

class TCOMPortMonitorLog {
public:
    // "00007: 012.345 s >> BV": counter with at least five digits, seconds with at least three
    // integer digits and three decimals, then the caller's text.
    static QString FormatLine(int counter, double elapsedSeconds, const QString& text);
    // Seconds of the time-of-day part of now - start (it starts again after 24 hours).
    static double ElapsedSeconds(const QDateTime& start, const QDateTime& now);
    // journalDir + "COMPortMonitoring-2026-12-12%15-13-25.txt".
    static QString LogFileName(const QString& journalDir, const QDateTime& now);
    // The header lines, each ended by CR LF.
    static QString Header(std::uint8_t projectorType, const TCommTimeouts& timeouts, const QDateTime& start);

    // Showing the monitor: text = header, counter 0, immediate writing off, nothing unsaved.
    void Start(std::uint8_t projectorType, const TCommTimeouts& timeouts,
               const QDateTime& now = QDateTime::currentDateTime());
    // Appends one line (with CR LF); written to the log file at once while that is on,
    // otherwise the text counts as unsaved.
    void WriteString(const QString& text, const QDateTime& now = QDateTime::currentDateTime());

    // Immediate writing on: creates the log file under the current time (replacing one of the
    // same name); off: closes it. False when the file cannot be created.
    bool SetWriteImmediately(bool on, const QString& journalDir,
                             const QDateTime& now = QDateTime::currentDateTime());
    bool WriteImmediately() const;
    // Writes the whole text to a new file under the current time; false on a file error.
    bool Save(const QString& journalDir, const QDateTime& now = QDateTime::currentDateTime());
    void Clear();

    QString Text() const;
    // The text from a position on (empty when it is shorter): what came since a reader's last look.
    QString TextFrom(qsizetype position) const;
    int Counter() const;
    bool Unsaved() const;
    QString FileName() const; // the file of the last save or of immediate writing

    // Called (outside the lock) with each new line as it stands in the text, for the window.
    std::function<void(const QString& line)> LineAdded;

private:
    mutable std::mutex mutex_;
    QString text_;
    int counter_ = 0;
    QDateTime start_;
    bool unsaved_ = false;
    QFile file_;
    QString fileName_;
};
