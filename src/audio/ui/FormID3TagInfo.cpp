/*
 * Shows what is known of one track's audio file in a dialog of read-only edits. The constructor
 * only builds three groups of empty fields; the values arrive with the first show event, which
 * centres the window and calls FormShow. FormShow asks DescribeAudioFile once and spreads the
 * result over the edits, pairing field lists with value lists by index. The track is kept as a
 * reference, so it has to stay alive until the dialog has been shown.
 */
#include "audio/ui/FormID3TagInfo.h"

#include "app/MessageDlg.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioFileInformation.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

TFormID3TagInfo::TFormID3TagInfo(const AudioChannelInfo& track, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      track_(track)
{
    setObjectName(QStringLiteral("FormID3TagInfo"));
    setWindowTitle(QStringLiteral("ID3-Tag-Informationen"));
    setFont(QFont(QStringLiteral("Arial")));
    auto* layout = new QGridLayout(this);
    // Each box takes one grid row and `span` columns: the general group covers both columns, the
    // other two share the row below.
    const auto group = [&](const char* caption, int row, int column, int span) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        layout->addWidget(box, row, column, 1, span);
        return box;
    };
    const auto field = [](QGroupBox* box, const char* name, const char* label, const char* hint) {
        // The first field of a box creates its form layout, later ones add a row to it. The cast
        // holds because only this lambda gives these boxes a layout.
        auto* form = box->layout() ? static_cast<QFormLayout*>(box->layout()) : new QFormLayout(box);
        auto* edit = new TEditString(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setToolTip(QString::fromUtf8(hint));
        edit->setMinimumWidth(260);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    QGroupBox* general = group("Allgemeine Informationen", 0, 0, 2);
    EditFileName = field(general, "EditFileName", "Datei-Name:", "Datei-Name");
    EditFileType = field(general, "EditFileType", "Datei-Typ:", "Datei-Typ");
    EditFileSize = field(general, "EditFileSize", "Datei-Größe:", "Datei-Größe (in Bytes)");
    EditTrackLength = field(general, "EditTrackLength", "Track-Länge:", "Track-Länge (in hh:mm:ss / sec)");
    // Replaces the 260 that `field` has set, so it must come after that call.
    EditFileName->setMinimumWidth(560);
    QGroupBox* mp3 = group("MP3-Informationen", 1, 0, 1);
    EditMPEGVersion = field(mp3, "EditMPEGVersion", "MPEG-Version:", "MPEG-Version (Version, Layer)");
    EditEncoder = field(mp3, "EditEncoder", "Codierer:", "Verwendeter Codierer");
    EditCoding = field(mp3, "EditCoding", "Codierung:", "Codierung (CBR / VBR)");
    EditVBRHeader = field(mp3, "EditVBRHeader", "VBR-Header:", "VBR-Header (XING / VBRI / LAME)");
    EditChannelMode = field(mp3, "EditChannelMode", "Modus:", "Modus (Mono / Stereo)");
    EditSampleRate = field(mp3, "EditSampleRate", "Sampling-Rate:", "Sampling-Rate in Hz");
    EditBitRate = field(mp3, "EditBitRate", "Bitrate:", "Bitrate (konstante, minimale, mittlere) in kbps");
    EditNoOfFrames = field(mp3, "EditNoOfFrames", "Anzahl Frames:", "Anzahl der Frames");
    EditLength = field(mp3, "EditLength", "Geschätzte Länge:", "Geschätzte zeitliche Länge");
    QGroupBox* tags = group("Audio-Tags", 1, 1, 1);
    EditTitle = field(tags, "EditTitle", "Titel:", "Titel");
    EditComposer = field(tags, "EditComposer", "Komponist:", "Komponist");
    EditArtist = field(tags, "EditArtist", "Interpret:", "Interpret");
    EditAlbum = field(tags, "EditAlbum", "Album:", "Album");
    EditYear = field(tags, "EditYear", "Jahr:", "Erscheinungsjahr");
    EditComment = field(tags, "EditComment", "Kommentar:", "Kommentar");
    EditGenre = field(tags, "EditGenre", "Genre:", "Genre, Musikgattung");
    EditTrackNumber = field(tags, "EditTrackNumber", "Track-Nummer:", "Track-Nummer");
    EditCopyRight = field(tags, "EditCopyRight", "Copyright:", "Copyright");
    auto* ok = new QPushButton(QStringLiteral("O&K"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

void TFormID3TagInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears again. The flag keeps the position the
    // user gave the window and saves reading the file twice; another track needs a new dialog.
    if (!shown_) {
        shown_ = true;
        CentreOnScreen(this);
        FormShow();
    }
}

void TFormID3TagInfo::FormShow()
{
    ApplyFontSize(this);
    // The order of both lists must match the value lists below, because fields and values meet
    // only by index: position 3 is the VBR header in both.
    const QList<TEditString*> mp3Fields{EditMPEGVersion, EditEncoder,  EditCoding,     EditVBRHeader, EditChannelMode,
                                        EditSampleRate,  EditBitRate,  EditNoOfFrames, EditLength};
    const QList<TEditString*> tagFields{EditTitle,   EditComposer, EditArtist,      EditAlbum,    EditYear,
                                        EditComment, EditGenre,    EditTrackNumber, EditCopyRight};
    // Emptied first because a damaged or non-MP3 file never reaches the loop that fills the MP3
    // fields.
    for (TEditString* edit : mp3Fields + tagFields)
        edit->SetValue(QString());
    const TAudioFileInformation d = DescribeAudioFile(track_);
    EditFileName->SetValue(d.FileName);
    EditFileType->SetValue(d.FileType);
    EditFileSize->SetValue(d.FileSize);
    EditTrackLength->SetValue(d.TrackLength);
    // Tested before IsMp3, so a damaged file gets the message even when it also counts as MP3. The
    // general fields are filled by then, and the tags follow after the message.
    if (d.Mp3Damaged) {
        MessageDlgEx(DamagedMp3Text(), mtError, mbOK);
    } else if (d.IsMp3) {
        const QStringList values{d.MPEGVersion, d.Encoder, d.Coding,     d.VBRHeader, d.ChannelMode,
                                 d.SampleRate,  d.BitRate, d.NoOfFrames, d.Length};
        for (int i = 0; i < mp3Fields.size(); ++i)
            mp3Fields[i]->SetValue(values[i]);
    }
    const TAudioTags& t = d.Tags;
    const QStringList tagValues{t.Title, t.Composer, t.Artist, t.Album, t.Year, t.Comment, t.Genre, t.Track, t.Copyright};
    for (int i = 0; i < tagFields.size(); ++i)
        tagFields[i]->SetValue(tagValues[i]);
    // Goes by IsMp3 alone: a damaged file with that flag set keeps its empty fields enabled.
    for (TEditString* edit : mp3Fields)
        edit->SetEnabled(d.IsMp3);
}
