#pragma once
// Program lines: the text of one program step as the projector stores it
// ("SZ:001 BN:015 DI:025 TI:0055 SF:000"; type 2 with a three-digit "TI:"), and the reply
// a read of a line gives ("001 015 025 0055 000\r\n"). Building refuses values that do not
// fit their fields, parsing refuses any text that is not laid out exactly so.

#include <QByteArray>
#include <QList>
#include "projector/ProjectorStatus.h"
#include <QString>
#include <cstdint>

struct TProgramLineFields {
    int Step = 0;                 // program number, 1..999
    int SlideNoAbs = 0;           // 0 for a null row
    int Dissolve = 0;             // tenths of a second
    int Timer = 0;                // standing time, tenths of a second
    int SpecialFunctionCode = 0;
    bool operator==(const TProgramLineFields&) const = default;
};

// 35 bytes for projector types 0 and 1, 34 for type 2 (three-digit standing time).
int ProgramLineLength(std::uint8_t projectorType);
int TimerDigits(std::uint8_t projectorType);

// The line for the fields; false with a reason when a value does not fit its field.
bool FormatProgramLine(std::uint8_t projectorType, const TProgramLineFields& fields, QByteArray* line,
                       QString* error = nullptr);
// The fields of a line; false with a reason when the text is not a line of this type.
bool ParseProgramLine(std::uint8_t projectorType, const QByteArray& line, TProgramLineFields* fields,
                      QString* error = nullptr);
// The five commands a line is sent as: "SZ:001", "BN:015", "DI:025", "TI:0055", "SF:000".
QList<QByteArray> ProgramLineCommands(std::uint8_t projectorType, const QByteArray& line);

// The reply of a line read: step, slide, dissolve, standing time and code, blank-separated,
// ending in CR LF (types 0 and 1: 22 bytes, four-digit standing time; type 2: 21 bytes).
QByteArray ProgramLineReply(std::uint8_t projectorType, const TProgramLineFields& fields);
bool ParseProgramLineReply(std::uint8_t projectorType, const QByteArray& reply, TProgramLineFields* fields,
                           QString* error = nullptr);
