/*
 * Gathers what the information view shows about one player track as ready-made text. The general
 * fields come from the track record itself, while the MPEG fields and the tags are read from disk
 * through one path chosen once. A track not marked as MP3 leaves the MPEG fields empty.
 */
#include "audio/AudioFileInformation.h"

#include "app/Numbers.h"
#include "audio/AudioChannelInfo.h"
#include "audio/Mp3Header.h"
#include "audio/TrackDisplay.h"

#include <QFileInfo>

namespace {

QString TimeAndSeconds(double seconds)
{
    return FormatTime(seconds) + QStringLiteral(" / ") + FormatFloat(QStringLiteral("#.0"), seconds) + QStringLiteral(" sec");
}

} // namespace

QString DamagedMp3Text()
{
    return QStringLiteral("Fehlerhafte MP3-Datei! Es können keine MP3-Informationen angezeigt werden.");
}

TAudioFileInformation DescribeAudioFile(const AudioChannelInfo& track)
{
    TAudioFileInformation d;
    d.FileName = track.FileName;
    // Only the part after the last dot counts: "part.two.mp3" gives "MP3".
    d.FileType = QFileInfo(track.FileName).suffix().toUpper().left(5);
    d.FileSize = FormatFloat(QStringLiteral("#,###"), track.FileSize) + QStringLiteral(" Bytes");
    d.TrackLength = TimeAndSeconds(track.Length);
    // The name shown stays the track's own even when the copy is the file being read.
    const QString path = QFileInfo(track.FileName).isFile() ? track.FileName : track.AliasFileName;
    d.IsMp3 = track.IsMp3;
    if (d.IsMp3) {
        if (const std::optional<TMpaInfo> info = ReadMpaInfo(path)) {
            d.MPEGVersion = info->Version + QStringLiteral(", ") + info->Layer;
            d.Encoder = info->Encoder.trimmed();
            d.Coding = info->Vbr ? QStringLiteral("Variable Bit-Rate (VBR)") : QStringLiteral("Konstante Bit-Rate (CBR)");
            if (info->Xing)
                d.VBRHeader = info->Lame ? QStringLiteral("XING, LAME Tag, ") + info->LameText : QStringLiteral("XING");
            else
                d.VBRHeader = info->Vbri ? QStringLiteral("VBRI") : QStringLiteral("Unbekannt");
            d.ChannelMode = info->ChannelMode;
            d.SampleRate = QString::number(info->SampleRate) + QStringLiteral(" Hz");
            d.BitRate = info->BitRate;
            // A frame count of 0 leaves the field empty instead of showing "0".
            d.NoOfFrames = info->Frames ? QString::number(info->Frames) : QString();
            d.Length = TimeAndSeconds(info->LengthSeconds);
        } else {
            // IsMp3 stays true here, so a damaged MP3 can be told from a file of another type.
            d.Mp3Damaged = true;
        }
    }
    d.Tags = ReadAudioTags(path);
    return d;
}
