// Fuzzes the reading of "VirtualProjector.dat" under both record layouts: a read gives a reply
// that parses as a program line, the end of the program, or a refusal with a reason; an append
// is refused on a file no read can follow, and one that is taken reads back as written.

#include "projector/ProgramLine.h"
#include "projector/VirtualProjector.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, int type, int n, const QString& detail = QString())
{
    std::fprintf(stderr, "type %d line %d: %s %s\n", type, n, what, qPrintable(detail));
    std::abort();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads line n and checks the outcome's shape; true when a line came.
bool CheckRead(const TVirtualProjector& projector, std::uint8_t type, int n, TProgramLineFields* fields = nullptr)
{
    QByteArray reply = "stale";
    QString error;
    if (!projector.ReadLine(n, &reply, &error)) {
        if (error.isEmpty() || !reply.isEmpty())
            Fail("refusal without a reason or with a reply", type, n, error);
        return false;
    }
    if (reply.isEmpty())
        return false;
    if (!ParseProgramLineReply(type, reply, fields))
        Fail("reply does not parse", type, n, QString::fromLatin1(reply.toHex()));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const std::uint8_t type : {std::uint8_t(ptMSC535P), std::uint8_t(ptTwinDigitalP)}) {
        const TVirtualProjector projector(dir.path(), type);
        if (!WriteFile(projector.FilePath(), bytes))
            return 0;
        const int length = TVirtualProjector::RecordLength(type);
        const int records = int(std::min<qint64>(size / size_t(length), 999));
        for (const int n : {0, 1, 2, records, records + 1, 999})
            CheckRead(projector, type, n);

        // An append after the last record: taken only where every record can be read.
        TProgramLineFields fields{records + 1, 7, 25, 55, 0};
        QByteArray line;
        if (fields.Step < 2 || fields.Step > 999 || !FormatProgramLine(type, fields, &line))
            continue;
        QString error;
        if (!projector.WriteLine(line, &error)) {
            if (error.isEmpty())
                Fail("append refused without a reason", type, fields.Step);
            continue;
        }
        TProgramLineFields back;
        if (!CheckRead(projector, type, fields.Step, &back) || !(back == fields))
            Fail("appended line does not read back", type, fields.Step);
    }
    return 0;
}
