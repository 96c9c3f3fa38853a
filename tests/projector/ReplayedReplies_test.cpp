// The projector answers that once broke the reply parsing (tests/data/projector/*.replies,
// found by make fuzz): each is replayed through its exchange, whose outcome must keep its shape.

#include "common/ProjectorReplies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(CARVELIN_TEST_DATA_DIR "/projector/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(ReplayedReplies, EveryFindingKeepsItsShape)
{
    const QStringList names = QDir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/projector")).entryList({"*.replies"});
    ASSERT_FALSE(names.isEmpty());
    QTemporaryDir journal;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(RunReplyInput(Fixture(name), journal.path(), [](const char* op, const QString& what) {
            ADD_FAILURE() << op << ": " << what.toStdString();
        }));
    }
}

// Digital P: a program line whose last byte is no CR is a bad answer, not a line (its tail,
// read after the exchange gave up, tells the link the answer came late).
TEST(ReplayedReplies, ADigitalPLineWithATailIsRefused)
{
    const QByteArray input = Fixture("fuzz-digitalp-line-tail.replies");
    ASSERT_GE(input.size(), 2);
    auto owned = std::make_unique<TReplayedSerialDevice>();
    owned->Input = input.mid(2);
    TRemoteControlState state;
    state.Connected = true;
    TRemoteControlHost host(state);
    TSerial serial(std::move(owned));
    serial.Host = &host;
    serial.Settings.ProjectorType = ptTwinDigitalP;
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("replayed")};
    serial.Settings.TimeDelayTwinDigitalP = 0;
    serial.Settings.ExchangeDeadlineMs = 2;
    serial.SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial.OpenPort(1200, 2), 0);

    QByteArray line = "stale";
    QString error;
    EXPECT_FALSE(serial.ReadProgramLine(1, &line, &error));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(serial.LastError() == leBadAnswer || serial.LastError() == leTooSlow) << int(serial.LastError());
    EXPECT_TRUE(error.contains("Die Programm-Zeile 1 konnte nicht gelesen werden.")) << error.toStdString();
}

} // namespace
