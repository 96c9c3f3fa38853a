/*
 * Converts the values of a program step to and from two fixed-width texts, the labelled line and
 * the bare reply. The timer width for the projector type sets the lengths and offsets, so writer
 * and reader must use the same type. A reply is parsed by rebuilding the labelled line from it and
 * passing that to the line parser, which keeps the digit and step checks in one place. Results are
 * stored only on success, error texts only on failure.
 */
#include "projector/ProgramLine.h"

#include "projector/ProjectorStatus.h"

#include <QList>

namespace {

bool Digits(const QByteArray& text, int from, int count, int* value)
{
    if (from + count > text.size())
        return false;
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

int Limit(int digits) { return digits == 4 ? 9999 : 999; }

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

int TimerDigits(std::uint8_t projectorType) { return projectorType == ptTwinDigitalP ? 3 : 4; }
// 31 is five labels of 3 characters, four values of 3 digits and four blanks (15 + 12 + 4); the
// timer digits come on top.
int ProgramLineLength(std::uint8_t projectorType) { return 31 + TimerDigits(projectorType); }

bool FormatProgramLine(std::uint8_t projectorType, const TProgramLineFields& f, QByteArray* line, QString* error)
{
    const int timerDigits = TimerDigits(projectorType);
    struct Field {
        const char* Name;
        int Value, Digits;
        int Min;
    };
    const Field fields[] = {{"SZ:", f.Step, 3, 1}, {"BN:", f.SlideNoAbs, 3, 0}, {"DI:", f.Dissolve, 3, 0},
                            {"TI:", f.Timer, timerDigits, 0}, {"SF:", f.SpecialFunctionCode, 3, 0}};
    QByteArray text;
    for (const Field& x : fields) {
        // Padding never shortens a number, so an unchecked 1000 in a three-digit field would shift
        // all that follows.
        if (x.Value < x.Min || x.Value > Limit(x.Digits)) {
            SetError(error, QStringLiteral("Der Wert %1 passt nicht in das Feld \"%2\" der Programm-Zeile.")
                                .arg(x.Value)
                                .arg(QLatin1String(x.Name)));
            return false;
        }
        if (!text.isEmpty())
            text += ' ';
        text += x.Name + QByteArray::number(x.Value).rightJustified(x.Digits, '0');
    }
    *line = text;
    return true;
}

bool ParseProgramLine(std::uint8_t projectorType, const QByteArray& line, TProgramLineFields* fields, QString* error)
{
    const int timerDigits = TimerDigits(projectorType);
    const QString bad = QStringLiteral("Die Programm-Zeile \"%1\" ist ungültig.").arg(QString::fromLatin1(line.left(40)));
    if (line.size() != ProgramLineLength(projectorType)) {
        SetError(error, bad);
        return false;
    }
    TProgramLineFields f;
    int at = 0;
    const auto field = [&](const char* name, int digits, int* value) {
        if (line.mid(at, 3) != name || !Digits(line, at + 3, digits, value))
            return false;
        at += 3 + digits;
        // After the last field the position equals the line size, so a blank is required only
        // between fields.
        if (at < line.size()) {
            if (line[at] != ' ')
                return false;
            ++at;
        }
        return true;
    };
    // The calls must keep this order, as each moves the shared position on.
    if (!field("SZ:", 3, &f.Step) || !field("BN:", 3, &f.SlideNoAbs) || !field("DI:", 3, &f.Dissolve)
        || !field("TI:", timerDigits, &f.Timer) || !field("SF:", 3, &f.SpecialFunctionCode) || f.Step < 1) {
        SetError(error, bad);
        return false;
    }
    if (fields)
        *fields = f;
    return true;
}

QList<QByteArray> ProgramLineCommands(std::uint8_t projectorType, const QByteArray& line)
{
    const int t = TimerDigits(projectorType);
    // Cuts by position without checking, so the line must already be valid. With four timer
    // digits, TI starts at 21 and SF at 29.
    return {line.mid(0, 6), line.mid(7, 6), line.mid(14, 6), line.mid(21, 3 + t), line.mid(25 + t, 6)};
}

QByteArray ProgramLineReply(std::uint8_t projectorType, const TProgramLineFields& f)
{
    const auto n = [](int v, int digits) { return QByteArray::number(v).rightJustified(digits, '0'); };
    return n(f.Step, 3) + ' ' + n(f.SlideNoAbs, 3) + ' ' + n(f.Dissolve, 3) + ' ' + n(f.Timer, TimerDigits(projectorType))
           + ' ' + n(f.SpecialFunctionCode, 3) + "\r\n";
}

bool ParseProgramLineReply(std::uint8_t projectorType, const QByteArray& reply, TProgramLineFields* fields,
                           QString* error)
{
    TProgramLineFields f;
    // The projector marks a bad line with program number 0: still a line, whose reader decides.
    const bool badLineMark = reply.left(3) == "000";
    // The line parser refuses step 0, so 001 stands in for the mark until the step is set back to
    // 0 below.
    QByteArray line = "SZ:" + (badLineMark ? QByteArray("001") : reply.left(3)) + " BN:" + reply.mid(4, 3) + " DI:" + reply.mid(8, 3) + " TI:";
    const int t = TimerDigits(projectorType);
    line += reply.mid(12, t) + " SF:" + reply.mid(13 + t, 3);
    const QByteArray rest = reply.mid(16 + t);
    // The size test comes first because it guards the indexing after it; with four timer digits
    // the values end at 20.
    const bool layout = reply.size() >= 16 + t && reply[3] == ' ' && reply[7] == ' ' && reply[11] == ' '
                        && reply[12 + t] == ' ' && (rest.isEmpty() || rest == "\r" || rest == "\r\n");
    if (!layout || !ParseProgramLine(projectorType, line, &f)) {
        SetError(error, QStringLiteral("Die gelesene Programm-Zeile \"%1\" ist ungültig.")
                            .arg(QString::fromLatin1(reply.trimmed().left(40))));
        return false;
    }
    if (badLineMark)
        f.Step = 0;
    if (fields)
        *fields = f;
    return true;
}
