#pragma once
// TFormID3TagInfo, "ID3-Tag-Informationen": what is known of the audio file of one player track:
// the general file data, the MPEG header data of an MP3 file and the file's tags
// (audio/AudioFileInformation.h). Nothing can be edited. The player shows it modally for the
// track of its tag action; a stay-on-top dialog centred on the screen.

#include <QDialog>

struct AudioChannelInfo;
class TEditString;

class TFormID3TagInfo : public QDialog {
public:
    TFormID3TagInfo(const AudioChannelInfo& track, QWidget* parent = nullptr);

    // "Allgemeine Informationen"
    TEditString* EditFileName;
    TEditString* EditFileType;
    TEditString* EditFileSize;
    TEditString* EditTrackLength;
    // "MP3-Informationen", enabled only for an MP3 file
    TEditString* EditMPEGVersion;
    TEditString* EditEncoder;
    TEditString* EditCoding;
    TEditString* EditVBRHeader;
    TEditString* EditChannelMode;
    TEditString* EditSampleRate;
    TEditString* EditBitRate;
    TEditString* EditNoOfFrames;
    TEditString* EditLength;
    // "Audio-Tags"
    TEditString* EditTitle;
    TEditString* EditComposer;
    TEditString* EditArtist;
    TEditString* EditAlbum;
    TEditString* EditYear;
    TEditString* EditComment;
    TEditString* EditGenre;
    TEditString* EditTrackNumber;
    TEditString* EditCopyRight;

    // Fills the fields from the track's file; a damaged MP3 file is reported and its header
    // fields stay empty.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const AudioChannelInfo& track_;
    bool shown_ = false;
};
