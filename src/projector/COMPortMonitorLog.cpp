/*
 * Keeps a numbered, timed log of text lines in memory and, on request, writes each new line to a
 * file as well. Start puts a header in place and resets number and clock; WriteString then adds
 * the lines. Save writes the whole text in one go, independently of the immediate file. One mutex
 * guards the shared state, so writers and readers may be on different threads.
 */
#include "projector/COMPortMonitorLog.h"

#include "projector/ProjectorStatus.h"

#include <QDir>
#include <cmath>

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

QString TCOMPortMonitorLog::FormatLine(int counter, double elapsedSeconds, const QString& text)
{
    // Rounded to whole milliseconds before splitting, so 1.9996 s becomes 2000 ms and prints as
    // 002.000. Counter 7 at 12.345 s gives "00007: 012.345 s", with the text following directly.
    const qint64 ms = qint64(std::llround(elapsedSeconds * 1000.0));
    return QStringLiteral("%1: %2.%3 s")
               .arg(counter, 5, 10, QLatin1Char('0'))
               .arg(ms / 1000, 3, 10, QLatin1Char('0'))
               .arg(ms % 1000, 3, 10, QLatin1Char('0'))
           + text;
}

double TCOMPortMonitorLog::ElapsedSeconds(const QDateTime& start, const QDateTime& now)
{
    // Keeps the result within one day: 25 hours after the start reads as 3600 s, and a clock set
    // back 10 s gives 86390 s instead of a negative time.
    qint64 ms = start.msecsTo(now) % (24LL * 3600 * 1000);
    if (ms < 0)
        ms += 24LL * 3600 * 1000;
    return double(ms) / 1000.0;
}

QString TCOMPortMonitorLog::LogFileName(const QString& journalDir, const QDateTime& now)
{
    // An empty directory gives a bare file name. The time is written with hyphens because Windows
    // does not allow colons in file names.
    QString dir = journalDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("COMPortMonitoring-") + now.toString(QStringLiteral("yyyy-MM-dd")) + u'%'
           + now.toString(QStringLiteral("HH-mm-ss")) + QStringLiteral(".txt");
}

QString TCOMPortMonitorLog::Header(std::uint8_t projectorType, const TCommTimeouts& t, const QDateTime& start)
{
    // Every type other than ptTwinDigitalP gets the MSC name.
    const QString type = projectorType == ptTwinDigitalP ? QStringLiteral("Rolleivision 35 twin digital P")
                                                         : QStringLiteral("Rolleivision Twin MSCxxxP");
    const QString timeouts = QStringLiteral("%1, %2, %3, %4, %5")
                                 .arg(t.ReadIntervalTimeout)
                                 .arg(t.ReadTotalTimeoutMultiplier)
                                 .arg(t.ReadTotalTimeoutConstant)
                                 .arg(t.WriteTotalTimeoutMultiplier)
                                 .arg(t.WriteTotalTimeoutConstant);
    return QStringLiteral("Projektor-Typ: ") + type + kCRLF + kCRLF + QStringLiteral("COM-Timeout-Werte: ") + timeouts
           + kCRLF + kCRLF + QStringLiteral("Start-Zeit: ") + start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
           + kCRLF + kCRLF;
}

void TCOMPortMonitorLog::Start(std::uint8_t projectorType, const TCommTimeouts& timeouts, const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    // A new run ends immediate writing; SetWriteImmediately has to be called again to resume it.
    if (file_.isOpen())
        file_.close();
    start_ = now;
    counter_ = 0;
    text_ = Header(projectorType, timeouts, now);
    unsaved_ = false;
}

void TCOMPortMonitorLog::WriteString(const QString& text, const QDateTime& now)
{
    QString line;
    {
        std::lock_guard lock(mutex_);
        // Without a preceding Start, the first line sets time zero.
        if (!start_.isValid())
            start_ = now;
        ++counter_;
        line = FormatLine(counter_, ElapsedSeconds(start_, now), text);
        text_ += line + kCRLF;
        if (file_.isOpen()) {
            file_.write(line.toLatin1() + '\n');
            // Flushed per line, so that lines do not wait in Qt's buffer if the program ends
            // abruptly.
            file_.flush();
        } else {
            unsaved_ = true;
        }
    }
    // Called after the lock is released, so the receiver may call Text or TextFrom, which take the
    // same mutex.
    if (LineAdded)
        LineAdded(line);
}

bool TCOMPortMonitorLog::SetWriteImmediately(bool on, const QString& journalDir, const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    if (file_.isOpen())
        file_.close();
    if (!on) {
        unsaved_ = true;
        return true;
    }
    fileName_ = LogFileName(journalDir, now);
    file_.setFileName(fileName_);
    // On failure the file stays closed, and further lines go to memory only.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    unsaved_ = false;
    return true;
}

bool TCOMPortMonitorLog::WriteImmediately() const
{
    std::lock_guard lock(mutex_);
    // The open file is itself the switch; there is no separate flag to keep in step.
    return file_.isOpen();
}

bool TCOMPortMonitorLog::Save(const QString& journalDir, const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    fileName_ = LogFileName(journalDir, now);
    QFile out(fileName_);
    // A failed open or write leaves unsaved_ as it was.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text_.toLatin1()) < 0)
        return false;
    unsaved_ = false;
    return true;
}

void TCOMPortMonitorLog::Clear()
{
    std::lock_guard lock(mutex_);
    text_.clear();
    unsaved_ = false;
}

QString TCOMPortMonitorLog::Text() const
{
    std::lock_guard lock(mutex_);
    return text_;
}

QString TCOMPortMonitorLog::TextFrom(qsizetype position) const
{
    std::lock_guard lock(mutex_);
    // A reader holding 100 of 130 characters passes 100 and gets the last 30.
    return position < text_.size() ? text_.mid(position) : QString();
}

int TCOMPortMonitorLog::Counter() const
{
    std::lock_guard lock(mutex_);
    return counter_;
}

bool TCOMPortMonitorLog::Unsaved() const
{
    std::lock_guard lock(mutex_);
    return unsaved_;
}

QString TCOMPortMonitorLog::FileName() const
{
    std::lock_guard lock(mutex_);
    // The name last tried by SetWriteImmediately or Save, even if opening it failed.
    return fileName_;
}
