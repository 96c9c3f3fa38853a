#pragma once
// TFormID3TagInfo, "ID3-Tag-Informationen": what is known of the audio file of one player track.
// This form shows the general data (name, type, size, length) of the track record; nothing can
// be edited. The player shows it modally for the track of its tag action.

#include <QDialog>

struct AudioChannelInfo;
class TEditString;

class TFormID3TagInfo : public QDialog {
public:
    TFormID3TagInfo(const AudioChannelInfo& track, QWidget* parent = nullptr);

    TEditString* EditFileName;
    TEditString* EditFileType;
    TEditString* EditFileSize;
    TEditString* EditTrackLength;
};
