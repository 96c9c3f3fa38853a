// The audio file information of a track on files made here: MP3 files of FFmpeg's LAME encoder at
// constant rate without a header frame and at variable rate with its LAME tag, Ogg Vorbis, tags
// written with TagLib, a source file gone from the disk and a damaged MP3 file.

#include "AudioTestSupport.h"
#include "audio/AudioChannelInfo.h"
#include "audio/AudioFileInformation.h"
#include "audio/Mp3Header.h"

#include <QFile>
#include <QFileInfo>

#include <fileref.h>
#include <tpropertymap.h>

namespace {

// GoogleTest builds a new fixture for each TEST_F, so no test sees another's files. The helpers
// make a file, describe a track that points at it, and flatten the result into lists that one
// comparison can check.
struct TInfoFiles : ::testing::Test {
    TAudioFiles Files;

    // The two switches are independent: the tests ask for constant rate without the header frame,
    // constant rate with it, and variable rate with it. The tone is two seconds of stereo, 88200
    // frames.
    QString Mp3(const QString& name, bool variable, bool header)
    {
        TFixtureRecipe r{TFixtureFormat::Mp3, 2, 44100, 44100 * 2, Sine(440, 0.5)};
        r.VariableRate = variable;
        r.EncoderHeader = header;
        return Files.Write(name, r);
    }
    // `file` is the track's source name and need not exist; `copy` is the file that is really on
    // the disk. Without a copy both names are the same. FileSize is taken from the copy, IsMp3
    // from the source's extension.
    static AudioChannelInfo Track(const QString& file, const QString& copy = QString())
    {
        AudioChannelInfo c;
        c.FileName = file;
        c.AliasFileName = copy.isEmpty() ? file : copy;
        c.FileSize = std::int32_t(QFileInfo(c.AliasFileName).size());
        c.Length = 1.9;
        c.IsMp3 = QFileInfo(file).suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) == 0;
        return c;
    }
    // Writes the nine tags that have a property name; `skip` stays unset.
    static void WriteTags(const QString& path, const char* skip = "")
    {
        // The ASSERT macros return from this helper only. After a failure here the calling test is
        // marked as failed but still runs on.
        TagLib::FileRef file(QFile::encodeName(path).constData());
        ASSERT_FALSE(file.isNull());
        // Starting from the properties already in the file keeps those the table does not name,
        // because setProperties replaces the whole set.
        TagLib::PropertyMap map = file.file()->properties();
        const char* const values[][2] = {{"TITLE", "Abendlied"},  {"COMPOSER", "Schulz"}, {"ARTIST", "Chor"},
                                         {"ALBUM", "Lieder"},     {"DATE", "1790"},       {"COMMENT", "Probe"},
                                         {"GENRE", "Volkslied"},  {"TRACKNUMBER", "3"},  {"COPYRIGHT", "frei"}};
        for (const auto& v : values)
            if (std::string(v[0]) != skip)
                map.replace(v[0], TagLib::StringList(TagLib::String(v[1], TagLib::String::UTF8)));
        // This changes the tags in memory only; save() below puts them on the disk, so it has to
        // come after.
        file.file()->setProperties(map);
        ASSERT_TRUE(file.save());
    }
    // The order is fixed by the expected lists in the tests, where index 1 is the composer.
    static QStringList Tags(const TAudioFileInformation& d)
    {
        const TAudioTags& t = d.Tags;
        return {t.Title, t.Composer, t.Artist, t.Album, t.Year, t.Comment, t.Genre, t.Track, t.Copyright};
    }
    // The nine texts read from the MPEG frames. Vorbis and damaged files are compared with a list
    // of nine empty strings, so a field added here changes that count too.
    static QStringList Mp3Fields(const TAudioFileInformation& d)
    {
        return {d.MPEGVersion, d.Encoder, d.Coding, d.VBRHeader, d.ChannelMode, d.SampleRate, d.BitRate, d.NoOfFrames, d.Length};
    }
};

} // namespace

// Constant rate is checked against fixed texts. For variable rate the encoder's own texts are
// taken from ReadMpaInfo on the same file, so the test holds with another encoder version.
TEST_F(TInfoFiles, HeaderDataOfConstantAndVariableRateAndOfVorbis)
{
    const QString cbr = Mp3(QStringLiteral("cbr"), false, false);
    const QString vbr = Mp3(QStringLiteral("vbr"), true, true);
    const QString ogg = Files.Write(QStringLiteral("tone"), {TFixtureFormat::Ogg, 2, 44100, 44100 * 2, Sine(440, 0.5)});

    const TAudioFileInformation c = DescribeAudioFile(Track(cbr));
    EXPECT_FALSE(c.Mp3Damaged);
    EXPECT_EQ(c.MPEGVersion, QStringLiteral("MPEG 1, Layer III"));
    EXPECT_EQ(c.Coding, QStringLiteral("Konstante Bit-Rate (CBR)"));
    // With no header frame in the file nothing names the header kind or the encoder, so both read
    // as unknown.
    EXPECT_EQ(c.VBRHeader, QStringLiteral("Unbekannt"));
    EXPECT_EQ(c.Encoder, QStringLiteral("Unbekannt"));
    EXPECT_EQ(c.BitRate, QStringLiteral("128 kbps"));
    EXPECT_EQ(c.SampleRate, QStringLiteral("44100 Hz"));
    EXPECT_FALSE(c.ChannelMode.isEmpty());
    // Two seconds are about 77 frames of 1152 samples (the encoder's delay and padding add some).
    EXPECT_NEAR(c.NoOfFrames.toInt(), 78, 3);
    // 78 frames of 1152 samples are 2.04 s at 44100 Hz, shown as 2,0. The track's own Length of
    // 1.9 would give 1,9, so this text comes from the file.
    EXPECT_EQ(c.Length, QStringLiteral("00:00:02,0 / 2,0 sec"));

    const std::optional<TMpaInfo> header = ReadMpaInfo(vbr);
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->Lame);
    const TAudioFileInformation v = DescribeAudioFile(Track(vbr));
    EXPECT_EQ(v.Coding, QStringLiteral("Variable Bit-Rate (VBR)"));
    EXPECT_EQ(v.VBRHeader, QStringLiteral("XING, LAME Tag, ") + header->LameText);
    EXPECT_TRUE(header->LameText.startsWith(QStringLiteral("L"))) << qPrintable(header->LameText);
    EXPECT_TRUE(v.BitRate.startsWith(QStringLiteral("min. "))) << qPrintable(v.BitRate);
    EXPECT_EQ(v.Encoder, header->Encoder);

    const TAudioFileInformation o = DescribeAudioFile(Track(ogg));
    EXPECT_FALSE(o.IsMp3);
    EXPECT_FALSE(o.Mp3Damaged);
    // The MP3 fields are as empty as for a damaged MP3; only Mp3Damaged tells the two cases apart.
    EXPECT_EQ(Mp3Fields(o), QStringList(9, QString()));
    EXPECT_EQ(o.FileType, QStringLiteral("OGG"));
}

TEST_F(TInfoFiles, TagsOfMp3AndVorbisAndAMissingOne)
{
    const QString mp3 = Mp3(QStringLiteral("tagged"), false, true);
    const QString ogg = Files.Write(QStringLiteral("tagged"), {TFixtureFormat::Ogg, 1, 44100, 44100, Sine(440, 0.5)});
    WriteTags(mp3);
    WriteTags(ogg, "COMPOSER");
    const QStringList all{QStringLiteral("Abendlied"), QStringLiteral("Schulz"), QStringLiteral("Chor"),
                          QStringLiteral("Lieder"),    QStringLiteral("1790"),   QStringLiteral("Probe"),
                          QStringLiteral("Volkslied"), QStringLiteral("3"),      QStringLiteral("frei")};
    EXPECT_EQ(Tags(DescribeAudioFile(Track(mp3))), all);
    QStringList noComposer = all;
    // Only the composer's place is emptied, which also shows that a missing tag does not shift the
    // others.
    noComposer[1].clear();
    EXPECT_EQ(Tags(DescribeAudioFile(Track(ogg))), noComposer);
    // A file without tags.
    const QString wav = Files.Exact(QStringLiteral("plain"), 1, 4410, Sine(440, 0.5));
    EXPECT_EQ(Tags(DescribeAudioFile(Track(wav))), QStringList(9, QString()));
}

TEST_F(TInfoFiles, AGoneSourceIsReadThroughItsCopyAndTheGeneralFieldsAreFormatted)
{
    const QString copy = Mp3(QStringLiteral("copy"), false, false);
    WriteTags(copy);
    AudioChannelInfo c = Track(QStringLiteral("/musik/gone/Abendlied.mp3"), copy);
    // Neither number fits the two-second copy, so the size and track length expected below can
    // only come from the track's fields.
    c.FileSize = 1234567;
    c.Length = 205.44;
    const TAudioFileInformation d = DescribeAudioFile(c);
    EXPECT_EQ(d.FileName, QStringLiteral("/musik/gone/Abendlied.mp3"));
    EXPECT_EQ(d.FileType, QStringLiteral("MP3"));
    EXPECT_EQ(d.FileSize, QStringLiteral("1.234.567 Bytes"));
    // 205.44 s are 3 minutes and 25.44 s; both forms show one decimal with a comma.
    EXPECT_EQ(d.TrackLength, QStringLiteral("00:03:25,4 / 205,4 sec"));
    EXPECT_EQ(d.Coding, QStringLiteral("Konstante Bit-Rate (CBR)"));
    EXPECT_EQ(d.Tags.Title, QStringLiteral("Abendlied"));

    // The type: the extension in capitals, at most five characters.
    const struct {
        const char* Name;
        const char* Type;
    } types[] = {{"a.wav", "WAV"}, {"a.aiff", "AIFF"}, {"a.Mp3", "MP3"}, {"a.aiffxyz", "AIFFX"}, {"noextension", ""}};
    // The copy is the same MP3 each time, so the type follows the source name alone: "aiffxyz" is
    // cut to AIFFX, and a name without a dot gives an empty type.
    for (const auto& t : types)
        EXPECT_EQ(DescribeAudioFile(Track(QString::fromLatin1(t.Name), copy)).FileType, QString::fromLatin1(t.Type)) << t.Name;
}

TEST_F(TInfoFiles, ADamagedMp3KeepsTheGeneralAndTagFields)
{
    const QString good = Mp3(QStringLiteral("good"), false, false);
    WriteTags(good);
    // The tags stay; the audio after them is cut to a part of one frame.
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // These two bytes begin an MPEG 1 Layer III frame without a checksum. The first hit is where
    // the tag in front ends and the audio starts.
    const qsizetype audio = bytes.indexOf(QByteArray("\xff\xfb", 2));
    // A result of 0 would mean no tag in front, -1 no frame at all; either would make the cut
    // below meaningless.
    ASSERT_GT(audio, 0);
    // A frame at 128 kbps and 44100 Hz takes about 417 bytes, so 200 leave less than half of one.
    // Everything behind goes too, so the title expected below must come from the tag in front.
    file.resize(audio + 200);
    file.close();

    const TAudioFileInformation d = DescribeAudioFile(Track(good));
    EXPECT_TRUE(d.IsMp3);
    EXPECT_TRUE(d.Mp3Damaged);
    EXPECT_EQ(Mp3Fields(d), QStringList(9, QString()));
    EXPECT_EQ(d.FileType, QStringLiteral("MP3"));
    EXPECT_EQ(d.Tags.Title, QStringLiteral("Abendlied"));
    EXPECT_EQ(DamagedMp3Text(), QStringLiteral("Fehlerhafte MP3-Datei! Es können keine MP3-Informationen angezeigt werden."));
}
