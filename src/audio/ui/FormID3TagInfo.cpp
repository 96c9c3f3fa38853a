#include "audio/ui/FormID3TagInfo.h"

#include "app/Numbers.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioChannelInfo.h"
#include "audio/TrackDisplay.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormID3TagInfo::TFormID3TagInfo(const AudioChannelInfo& track, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormID3TagInfo"));
    setWindowTitle(QStringLiteral("ID3-Tag-Informationen"));
    setFont(QFont(QStringLiteral("Arial")));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Allgemeine Informationen"), this);
    auto* form = new QFormLayout(group);
    const auto field = [&](const char* name, const char* label, const char* hint) {
        auto* edit = new TEditString(group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setToolTip(QString::fromUtf8(hint));
        edit->setMinimumWidth(320);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    EditFileName = field("EditFileName", "Datei-Name:", "Datei-Name");
    EditFileType = field("EditFileType", "Datei-Typ:", "Datei-Typ");
    EditFileSize = field("EditFileSize", "Datei-Größe:", "Datei-Größe (in Bytes)");
    EditTrackLength = field("EditTrackLength", "Track-Länge:", "Track-Länge (in hh:mm:ss / sec)");
    layout->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("O&K"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);

    EditFileName->SetValue(track.FileName);
    EditFileType->SetValue(QFileInfo(track.FileName).suffix().toUpper().left(5));
    EditFileSize->SetValue(FormatFloat(QStringLiteral("#,###"), track.FileSize) + QStringLiteral(" Bytes"));
    EditTrackLength->SetValue(FormatTime(track.Length) + QStringLiteral(" / ") +
                              FormatFloat(QStringLiteral("#.0"), track.Length) + QStringLiteral(" sec"));
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}
