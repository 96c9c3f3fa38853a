/*
 * Writes and reads the container's length header, finds out which kind of tables a container
 * holds, and derives the names of the part files. The functions keep no state and touch no file.
 * The probe turns the header's lengths into offsets and searches only the ranges these give, so a
 * wrong header leads to an empty result rather than a read outside the buffer.
 */
#include "files/ShowContainer.h"

#include <algorithm>
#include <cstring>

// The length 1234 becomes six blanks, "1234" and a line feed: 11 bytes, four times 44. A number of
// more than ten digits is not cut and would make the header longer.
QByteArray FormatContainerHeader(const TContainerLengths& lengths)
{
    QByteArray header;
    for (qint64 n : lengths)
        header += QByteArray::number(n).rightJustified(10, ' ') + '\n';
    return header;
}

TContainerHeader ReadContainerHeader(const QByteArray& bytes)
{
    TContainerHeader header;
    const QByteArray head = bytes.left(ContainerHeaderSize);
    int pos = 0;
    const int end = int(head.size());
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f'; };
    int found = 0;
    for (; found < ContainerPartCount; ++found) {
        while (pos < end && isSpace(head[pos]))
            ++pos;
        const int start = pos;
        bool negative = false;
        if (pos < end && (head[pos] == '-' || head[pos] == '+'))
            negative = head[pos++] == '-';
        qint64 value = 0;
        int digits = 0;
        // Ten digits at most (the field's width); a longer run is no length of a container.
        while (pos < end && head[pos] >= '0' && head[pos] <= '9' && digits < 10) {
            value = value * 10 + (head[pos] - '0');
            ++pos;
            ++digits;
        }
        // No digit, or an eleventh one, ends the reading: this length and those after it stay 0,
        // while the earlier ones are kept.
        if (digits == 0 || (pos < end && head[pos] >= '0' && head[pos] <= '9')) {
            pos = start;
            break;
        }
        // "-5" is stored as 0 and sets Negative, yet counts as found, so Complete can still be
        // true.
        header.Lengths[found] = negative ? 0 : value;
        header.Negative = header.Negative || (negative && value > 0);
    }
    header.Complete = found == ContainerPartCount;
    return header;
}

namespace {

// First place of needle in bytes[from, to), the range clamped to the buffer; -1 when none.
qint64 FindBounded(const QByteArray& bytes, qint64 from, qint64 to, const char* needle)
{
    const qint64 size = bytes.size();
    const qint64 n = qint64(std::strlen(needle));
    from = std::clamp<qint64>(from, 0, size);
    // The lower bound is from, so a reversed range becomes empty instead of negative.
    to = std::clamp<qint64>(to, from, size);
    if (to - from < n)
        return -1;
    const char* begin = bytes.constData() + from;
    const char* end = bytes.constData() + to;
    const char* hit = std::search(begin, end, needle, needle + n);
    return hit == end ? -1 : from + (hit - begin);
}

} // namespace

TContainerProbe ProbeContainer(const QByteArray& bytes)
{
    TContainerProbe probe;
    const TContainerHeader header = ReadContainerHeader(bytes);
    const qint64 size = bytes.size();
    // Sums saturate at the file size, so no offset runs past the buffer or overflows.
    auto add = [size](qint64 a, qint64 b) { return std::min(size, a + std::min(b, size)); };
    // Lengths 100, 200 and 300 in a file of 5000 bytes give the offsets 144, 344 and 644.
    const qint64 magazineStart = add(ContainerHeaderSize, header.Lengths[0]);
    const qint64 magazineEnd = add(magazineStart, header.Lengths[1]);
    const qint64 timelineStart = add(magazineEnd, header.Lengths[2]);

    if (FindBounded(bytes, magazineStart, magazineEnd, "ACS1") >= 0) {
        probe.HasTableFiles = true;
        // The fourth length is not used: the search runs to the end of the file.
        const qint64 at = FindBounded(bytes, timelineStart, size, "TableTimelineSave");
        if (at >= 0) {
            // Only the first hit is compared, so "_V06" after the name gives 6. With no match the
            // version stays 0, though HasTableFiles is set.
            for (int v = 8; v >= 1; --v) {
                const QByteArray name = "TableTimelineSave_V0" + QByteArray::number(v);
                if (at + name.size() <= size && std::memcmp(bytes.constData() + at, name.constData(), size_t(name.size())) == 0) {
                    probe.TableVersion = quint8(v);
                    break;
                }
            }
        }
    } else if (FindBounded(bytes, magazineStart, magazineEnd, ".mg.db") >= 0) {
        probe.HasLegacyTables = true;
    }
    return probe;
}

QString PathUpToLastDot(const QString& path)
{
    // Only a dot of the file name counts: "/a.b/show" gives "/a.b/show.", never "/a.".
    const int dot = int(path.lastIndexOf(u'.'));
    const int slash = int(path.lastIndexOf(u'/'));
    // Equality covers a bare "show": both positions are -1, and the result is "show.".
    return dot <= slash ? path + u'.' : path.left(dot + 1);
}

TPartFileNames PartFileNames(const QString& documentFileName, bool legacy)
{
    // "/d/Alps.v2.cvl" gives "/d/Alps.v2.txt" and "/d/Alps.v2.mg.tbl": only the last extension is
    // replaced.
    const QString base = PathUpToLastDot(documentFileName);
    const QString ext = legacy ? QStringLiteral("db") : QStringLiteral("tbl");
    return {base + QStringLiteral("txt"), base + QStringLiteral("mg.") + ext,
            base + QStringLiteral("sl.") + ext, base + QStringLiteral("tl.") + ext};
}
