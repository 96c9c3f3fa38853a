/*
 * Keeps a projector program in a file of fixed-length records, one per step. WriteLine starts the
 * file anew with step 1 and appends every other step; ReadLine finds line n purely by its
 * position. Lines therefore have to be written in step order, beginning with 1. Each call opens
 * the file afresh, so the file itself is the only state the two share, and both check its records
 * against the projector type given at construction.
 */
#include "projector/VirtualProjector.h"

#include <QDir>
#include <QFile>

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

std::uint8_t OtherType(std::uint8_t type) { return type == ptTwinDigitalP ? ptMSC535P : ptTwinDigitalP; }

// A record of the type: a program line followed by CR LF.
bool IsRecord(std::uint8_t type, const QByteArray& record, TProgramLineFields* fields = nullptr)
{
    // The record length includes the CR LF, hence the two bytes taken off before parsing.
    const int length = TVirtualProjector::RecordLength(type);
    return record.size() == length && record.endsWith("\r\n")
           && ParseProgramLine(type, record.left(length - 2), fields);
}

} // namespace

TVirtualProjector::TVirtualProjector(const QString& folder, std::uint8_t projectorType)
    : folder_(folder), type_(projectorType)
{
}

QString TVirtualProjector::FilePath() const { return QDir(folder_).filePath(QLatin1String(FileName)); }

bool TVirtualProjector::WriteLine(const QByteArray& line, QString* error) const
{
    TProgramLineFields fields;
    // Parsed before the file is touched, so a malformed line cannot truncate an existing program.
    if (!ParseProgramLine(type_, line, &fields, error))
        return false;
    QFile file(FilePath());
    const QString name = QDir::toNativeSeparators(FilePath());
    if (fields.Step == 1) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            SetError(error, QStringLiteral("Die Datei '%1' kann nicht angelegt werden: %2").arg(name, file.errorString()));
            return false;
        }
    } else {
        // Checked separately because opening with ReadWrite would create a missing file, and a
        // program would then begin in the middle.
        if (!file.exists()) {
            SetError(error, QStringLiteral("Die Datei '%1' existiert nicht.").arg(name));
            return false;
        }
        if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
            SetError(error, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden: %2").arg(name, file.errorString()));
            return false;
        }
        // Appending to records of another type or length would leave a file no read can follow.
        const int length = RecordLength(type_);
        // Only the reading position moves; in Append mode the write below still goes to the end.
        // An empty file passes the check, and of a filled one just the first record is parsed.
        file.seek(0);
        if (file.size() % length != 0 || (file.size() > 0 && !IsRecord(type_, file.read(length)))) {
            SetError(error, QStringLiteral("Die Datei '%1' enthält keine Programm-Zeilen dieses Projektortyps.").arg(name));
            return false;
        }
    }
    const QByteArray record = line + "\r\n";
    // The flush brings out errors of the buffered write, such as a full disk, before success is
    // reported.
    if (file.write(record) != record.size() || !file.flush()) {
        SetError(error, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(name, file.errorString()));
        return false;
    }
    return true;
}

bool TVirtualProjector::ReadLine(int n, QByteArray* reply, QString* error) const
{
    // The reply is cleared first, so it is empty after any failure; true with an empty reply means
    // the program has no line n.
    reply->clear();
    const QString name = QDir::toNativeSeparators(FilePath());
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden: %2").arg(name, file.errorString()));
        return false;
    }
    if (n < 1 || n > 999) {
        SetError(error, QStringLiteral("Die Programm-Zeile %1 gibt es nicht.").arg(n));
        return false;
    }
    const int length = RecordLength(type_);
    const qint64 size = file.size();
    const QString otherType =
        QStringLiteral("Die Datei '%1' wurde für einen anderen Projektortyp geschrieben.").arg(name);
    const QString damaged = QStringLiteral("Die Datei '%1' ist beschädigt (Datensatz %2).").arg(name);

    // Only the first record and record n are read: never more than two records.
    const QByteArray first = file.read(std::min<qint64>(size, length));
    // This comes before the length check, since a file of the other type may also have an uneven
    // size and would then be reported as damaged.
    if (size > 0 && !IsRecord(type_, first)) {
        const int otherLength = RecordLength(OtherType(type_));
        file.seek(0);
        SetError(error, IsRecord(OtherType(type_), file.read(otherLength)) ? otherType : damaged.arg(1));
        return false;
    }
    // A trailing partial record fails every read, whichever n is asked for. If records had 20
    // bytes, a file of 50 would name record 3.
    if (size % length != 0) {
        SetError(error, damaged.arg(size / length + 1));
        return false;
    }
    // With 20-byte records and 60 bytes, n = 3 still reads from offset 40, while n = 4 is past the
    // end. An empty file ends up here for every n.
    if (qint64(n) * length > size)
        return true; // no such line: the end of the program
    if (!file.seek(qint64(n - 1) * length)) {
        SetError(error, damaged.arg(n));
        return false;
    }
    TProgramLineFields fields;
    if (!IsRecord(type_, file.read(length), &fields)) {
        SetError(error, damaged.arg(n));
        return false;
    }
    *reply = ProgramLineReply(type_, fields);
    return true;
}
