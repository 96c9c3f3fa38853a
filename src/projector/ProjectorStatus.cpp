/*
 * Translates projector statuses between their enum value, name and wire byte through one table,
 * and compares dotted firmware versions as lists of numbers. Both version functions rest on the
 * same parser, and a text it rejects is neither older nor newer than another.
 */
#include "projector/ProjectorStatus.h"

#include <QStringList>
#include <array>

namespace {

struct TStatusEntry {
    const char* Name;
    std::uint8_t Byte;
};

// Row order must match the enumerator values, because a status is used directly as the index and
// StatusFromByte casts the index back to a status.
const std::array<TStatusEntry, 13> kStatus = {{
    {"psNotAvailable", 0},
    {"psAccepted", 'v'},
    {"psBusy", 'B'},
    {"psReady", 'R'},
    {"psNotAccepted", 'g'},
    {"psUnknown", 'i'},
    {"psError", 'e'},
    {"psInvalidParameterValue", 'p'},
    {"psNotExecutable", 'j'},
    {"psModuleOK", 'W'},
    {"psNoModule", 'X'},
    {"psModuleTooSmall", 'Y'},
    {"psSaveModule", 'Z'},
}};

bool ParseVersion(const QString& text, QList<int>* parts)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // An empty part fails toInt, so "6." is rejected; parts then already holds the 6, which the
    // caller must ignore.
    for (const QString& p : t.split(u'.')) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0)
            return false;
        parts->append(v);
    }
    return true;
}

} // namespace

QString ProjectorStatusName(TProjectorStatus status)
{
    return status < kStatus.size() ? QString::fromLatin1(kStatus[status].Name) : QString::fromLatin1(kStatus[0].Name);
}

TProjectorStatus StatusFromByte(std::uint8_t byte)
{
    for (std::size_t i = 1; i < kStatus.size(); ++i)
        if (kStatus[i].Byte == byte)
            return TProjectorStatus(i);
    return psNotAvailable;
}

std::uint8_t StatusByte(TProjectorStatus status) { return status < kStatus.size() ? kStatus[status].Byte : 0; }

int CompareFirmwareVersions(const QString& a, const QString& b, bool* ok)
{
    QList<int> pa, pb;
    const bool valid = ParseVersion(a, &pa) && ParseVersion(b, &pb);
    if (ok)
        *ok = valid;
    if (!valid)
        return 0;
    const int n = int(std::max(pa.size(), pb.size()));
    for (int i = 0; i < n; ++i) {
        // Missing parts count as 0: "6" equals "6.0", and "6.0.1" is newer than "6.0".
        const int x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsFirmwareVersionOutdated(const QString& version)
{
    bool ok = false;
    return CompareFirmwareVersions(version, QStringLiteral("6.0"), &ok) < 0 && ok;
}
