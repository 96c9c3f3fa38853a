// The waveform cache reader: caches built here byte by byte from the layout read back exactly,
// map onto display columns, and every cache whose size does not fit its count is missing.

#include "audio/WaveFormCache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <sys/stat.h>

namespace {

// A cache file as the layout describes it; `count` is written as given, whatever the arrays hold.
QByteArray Layout(qint32 count, const QVector<quint16>& left, const QVector<quint16>& right, quint16 peak)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << count;
    for (quint16 v : left)
        out << v;
    for (quint16 v : right)
        out << v;
    out << peak;
    return bytes;
}

// n readings that differ everywhere: left i -> i + 1, right i -> 40000 + i.
TWaveFormCache Ramp(int n, quint16 peak)
{
    TWaveFormCache c;
    for (int i = 0; i < n; ++i) {
        c.Left << quint16(i + 1);
        c.Right << quint16(40000 + i);
    }
    c.Peak = peak;
    return c;
}

QByteArray LayoutOf(const TWaveFormCache& c) { return Layout(qint32(c.Count()), c.Left, c.Right, c.Peak); }

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::optional<TWaveFormCache> ReadBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadWaveFormCache(buffer);
}

// What a fixture's expected text says about it.
std::string Dump(const std::optional<TWaveFormCache>& c)
{
    if (!c)
        return "missing\n";
    QString text = QStringLiteral("readings %1\npeak %2\nleft").arg(c->Count()).arg(c->Peak);
    for (quint16 v : c->Left)
        text += u' ' + QString::number(v);
    text += QStringLiteral("\nright");
    for (quint16 v : c->Right)
        text += u' ' + QString::number(v);
    text += u'\n';
    return text.toStdString();
}

} // namespace

TEST(WaveFormCache, ACacheOfTheLayoutReadsBackExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TWaveFormCache written = Ramp(500, 32767);
    const QByteArray bytes = LayoutOf(written);
    ASSERT_EQ(bytes.size(), 2006);  // 10 s of audio
    const QString path = dir.filePath(QStringLiteral("a.wfd"));
    Write(path, bytes);

    const std::optional<TWaveFormCache> read = ReadWaveFormCache(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Count(), 500);
    EXPECT_EQ(read->Left, written.Left);
    EXPECT_EQ(read->Right, written.Right);
    EXPECT_EQ(read->Peak, 32767);
    // The writer's bytes are the layout's, byte for byte.
    EXPECT_EQ(WaveFormCacheBytes(*read), bytes);

    // A silent file keeps its zero peak; the smallest cache holds one reading.
    const QByteArray silent = Layout(1, {0}, {0}, 0);
    ASSERT_EQ(silent.size(), 10);
    const std::optional<TWaveFormCache> quiet = ReadBytes(silent);
    ASSERT_TRUE(quiet.has_value());
    EXPECT_EQ(quiet->Peak, 0);
    EXPECT_EQ(quiet->Left, QVector<quint16>{0});
}

TEST(WaveFormCache, ReadingsMapOntoTheDisplayColumns)
{
    {   // fewer readings than columns: one each, the rest stay empty
        const TWaveFormColumns c = WaveFormColumns(Ramp(500, 100), 557);
        ASSERT_EQ(c.Left.size(), 557);
        ASSERT_EQ(c.Right.size(), 557);
        for (int i = 0; i < 557; ++i) {
            EXPECT_EQ(c.Left[i], i < 500 ? i + 1 : 0) << i;
            EXPECT_EQ(c.Right[i], i < 500 ? 40000 + i : 0) << i;
        }
    }
    {   // more readings than columns: sampled, not averaged
        const TWaveFormColumns c = WaveFormColumns(Ramp(2000, 100), 500);
        ASSERT_EQ(c.Left.size(), 500);
        for (int i = 0; i < 500; ++i) {
            EXPECT_EQ(c.Left[i], 4 * i + 1) << i;
            EXPECT_EQ(c.Right[i], 40000 + 4 * i) << i;
        }
    }
    {   // halves round upward (column 1 of 5 readings on 2 takes reading 3), and the last
        // column rounds up to the last reading, not past it (999 x 1.001 -> 1000)
        const TWaveFormColumns c = WaveFormColumns(Ramp(5, 1), 2);
        EXPECT_EQ(c.Left, (QVector<quint16>{1, 4}));
        const TWaveFormColumns d = WaveFormColumns(Ramp(1001, 1), 1000);
        EXPECT_EQ(d.Left[999], 1000 + 1);
    }
    EXPECT_TRUE(WaveFormColumns(Ramp(5, 1), 0).Left.isEmpty());
    EXPECT_EQ(WaveFormColumns(TWaveFormCache{}, 3).Left, (QVector<quint16>{0, 0, 0}));
}

TEST(WaveFormCache, ACacheWhoseSizeDoesNotFitItsCountIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray good = LayoutOf(Ramp(3, 7));
    const QVector<quint16> three{1, 2, 3};
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"truncated", good.left(good.size() - 1)},
        {"count only", good.left(4)},
        {"count cut", good.left(2)},
        {"count negative", Layout(-3, three, three, 7)},
        {"count lowest", Layout(std::numeric_limits<qint32>::min(), three, three, 7)},
        {"count zero", Layout(0, {}, {}, 0)},
        {"count zero with bytes", Layout(0, three, three, 7)},
        {"count huge, file short", Layout(std::numeric_limits<qint32>::max(), three, three, 7)},
        {"count wraps 32 bits", Layout(0x40000001, {0}, {0}, 0)},  // 6 + 4N = 10 in 32-bit arithmetic
        {"count one too many", Layout(4, three, three, 7)},
        {"count one too few", Layout(2, three, three, 7)},
        {"one byte too many", good + '\0'},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadBytes(c.Bytes).has_value()) << c.Name;
        const QString path = dir.filePath(QString::fromLatin1(c.Name) + ".wfd");
        Write(path, c.Bytes);
        EXPECT_FALSE(ReadWaveFormCache(path).has_value()) << c.Name;
    }
    // Paths that hold no cache file, none of which may block or fail loudly.
    const QString folder = dir.filePath(QStringLiteral("folder.wfd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.wfd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("device.wfd"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString unreadable = dir.filePath(QStringLiteral("unreadable.wfd"));
    Write(unreadable, good);
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    const bool root = QFile(unreadable).open(QIODevice::ReadOnly);
    for (const QString& path : {folder, pipe, device, dir.filePath(QStringLiteral("none.wfd")), QString()})
        EXPECT_FALSE(ReadWaveFormCache(path).has_value()) << path.toStdString();
    EXPECT_EQ(ReadWaveFormCache(unreadable).has_value(), root);
    // The same bytes are read where they may be: the refusals above are not the file's fault.
    const QString ok = dir.filePath(QStringLiteral("ok.wfd"));
    Write(ok, good);
    EXPECT_TRUE(ReadWaveFormCache(ok).has_value());
}

// Caches that once mattered (fuzz findings, seeds) beside the dump of what the reader makes of
// them: read whole, or missing.
TEST(WaveFormCache, FixtureFilesReadAsTheirDumpsSay)
{
    const QDir dir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/wfd"));
    const QStringList files = dir.entryList({QStringLiteral("*.wfd")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const std::optional<TWaveFormCache> cache = ReadWaveFormCache(dir.filePath(name));
        QFile expected(dir.filePath(QFileInfo(name).completeBaseName() + ".expected.txt"));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(Dump(cache), expected.readAll().toStdString()) << name.toStdString();
        if (cache) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(WaveFormCacheBytes(*cache), f.readAll()) << name.toStdString();
        }
    }
}
