#pragma once
// "VirtualProjector.dat": the projector memory stand-in used while no projector is active.
// Fixed-length records without header: record k holds program line k as sent, then CR LF
// (37 bytes for projector types 0 and 1, 36 for type 2). Writing step 1 recreates the file;
// any other step is appended. A read takes exactly one record, and refuses with a reason a
// file that does not hold records of the configured projector type (written under the other
// type, cut short, or damaged).

#include "projector/ProgramLine.h"

#include <QString>
#include <cstdint>

class TVirtualProjector {
public:
    static constexpr const char* FileName = "VirtualProjector.dat";
    static int RecordLength(std::uint8_t projectorType) { return ProgramLineLength(projectorType) + 2; }

    TVirtualProjector(const QString& folder, std::uint8_t projectorType);
    QString FilePath() const;

    // Writes one program line; false with a reason, and nothing written, when the line is not
    // a line of this projector type or the file cannot take it.
    bool WriteLine(const QByteArray& line, QString* error = nullptr) const;
    // Program line n as its reply text ("002 015 025 0055 000\r\n"), or an empty text when the
    // file holds fewer than n records; false with a reason when the file cannot be read as
    // records of this projector type.
    bool ReadLine(int n, QByteArray* reply, QString* error = nullptr) const;

private:
    QString folder_;
    std::uint8_t type_;
};
