/*
 * Links the timeline's actions for finding and removing audio to the session's StepAudio and
 * answers its questions as its view: which track, which file, which selected steps. A command goes
 * from the action to StepAudio and from there back into the methods here. The constructor leaves
 * pointers to this object and to the window's settings in the session, and the destructor takes
 * back those that are still its own. The measuring of audio files reports its progress here too,
 * and it is shown in the wait window.
 */
#include "files/ui/StepAudioActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormWait.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormSelectAudioChannel.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>

const QString TStepAudioActions::OpenAudioDialogTitle = QString::fromUtf8("Audio-Datei für Programm-Schritt öffnen");
// Each pair holds a label and its patterns. The first entry covers the types of all the entries
// after it, so a new type has to be added in both places.
const QList<QPair<QString, QString>> TStepAudioActions::OpenAudioDialogFilters = {
    {QStringLiteral("Audio-Dateien (*.mp1;*.mp2;*.mp3;*.ogg;*.wav;*.aiff ; *.wma)"),
     QStringLiteral("*.mp1;*.mp2;*.mp3;*.ogg;*.wav;*.aiff ; *.wma")},
    {QStringLiteral("MP1-Dateien (*.mp1)"), QStringLiteral("*.mp1")},
    {QStringLiteral("MP2-Dateien (*.mp2)"), QStringLiteral("*.mp2")},
    {QStringLiteral("MP3-Dateien (*.mp3)"), QStringLiteral("*.mp3")},
    {QStringLiteral("OGG-Vorbis-Dateien (*.ogg)"), QStringLiteral("*.ogg")},
    {QStringLiteral("Wave-Dateien (*.wav)"), QStringLiteral("*.wav")},
    {QStringLiteral("AIFF-Dateien (*.aiff)"), QStringLiteral("*.aiff")},
    {QStringLiteral("Windows Media-Audio-Datei (*.wma)"), QStringLiteral("*.wma")},
};

TStepAudioActions::TStepAudioActions(TCarvelin& window) : Window(window), Session(*window.Session)
{
    Session.StepAudio.View.Set(this);
    // The session gets the address and not a copy, so a folder written through it lands directly
    // in the window's settings.
    Session.StepAudio.DefaultAudioDir = &Window.WindowSettings.DefaultAudioDir;
    Session.Documents.AudioFileInfo = &AudioFileMeasure;
    // The callback captures this object; that holds because AudioFileMeasure is its member and
    // does not outlive it.
    AudioFileMeasure.Progress = [this](const QString& text, int percent) { ShowWaveFormProgress(text, percent); };
    Window.ConnectAction(TActionId::TimelineSearchAudio, this, [this] { TimelineSearchAudioExecute(); });
    Window.ConnectAction(TActionId::TimelineRemoveAudio, this, [this] { TimelineRemoveAudioExecute(); });
}

TStepAudioActions::~TStepAudioActions()
{
    // A controller that took over meanwhile keeps what it set.
    if (&*Session.StepAudio.View == static_cast<TStepAudioView*>(this))
        Session.StepAudio.DefaultAudioDir = nullptr;
    // Must follow the comparison above, which needs the view still set to recognise this object.
    Session.StepAudio.View.Unset(this);
    // Compared by address for the same reason: a measure that another object has set since then
    // stays in place.
    if (Session.Documents.AudioFileInfo == &AudioFileMeasure)
        Session.Documents.AudioFileInfo = nullptr;
}

void TStepAudioActions::TimelineSearchAudioExecute()
{
    Session.StepAudio.TimelineSearchAudioExecute();
}

void TStepAudioActions::TimelineRemoveAudioExecute()
{
    Session.StepAudio.TimelineRemoveAudioExecute();
}

// While the graph is shown its audio band right-clicked last gives the track.
std::optional<TAudioChannel> TStepAudioActions::GraphAudioTrack()
{
    // A graph that is not made yet or is hidden gives no track, even if an earlier right click
    // left one in PopupAudioTrack.
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph || !graph->isVisible())
        return std::nullopt;
    return TAudioChannel(graph->PopupAudioTrack);
}

std::optional<TAudioChannel> TStepAudioActions::SelectAudioChannel(int choiceSet)
{
    TFormSelectAudioChannel dialog(DialogParent());
    dialog.ChoiceSet = quint8(choiceSet);
    // Offers the band of the timeline's current column. Without a grid or a current cell (column
    // -1) the dialog keeps its own initial band.
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline)) {
        const int column = grid->currentIndex().column();
        if (column >= 0 && column < grid->ColumnCount())
            dialog.TimelineBand = grid->ColumnDefs()[size_t(column)].Band;
    }
    // Cancel gives no value, which is different from any channel the user could pick.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedChannel;
}

QString TStepAudioActions::OpenAudioDialog(const QString& initialDir)
{
    QFileDialog dialog(DialogParent(), OpenAudioDialogTitle, initialDir);
    // Set before the other properties, as Qt expects of this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    SetLabelledNameFilters(dialog, OpenAudioDialogFilters);
    return ChosenFile(dialog);
}

void TStepAudioActions::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TStepAudioActions::BusyCursor(bool busy)
{
    // Nothing is counted here: each true needs exactly one false, since an extra one would take
    // off an hourglass set elsewhere.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::vector<TBookmark> TStepAudioActions::SelectedProgSteps()
{
    TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline);
    // Without a timeline grid the selection is simply empty.
    return grid ? grid->SelectedBookmarks() : std::vector<TBookmark>();
}

void TStepAudioActions::ClearProgStepSelection()
{
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline))
        grid->ClearRowSelection();
}

void TStepAudioActions::UpdateGridFooters(int mask, bool recount)
{
    // The footers are left alone while there is no timeline grid.
    if (Window.GridEditors->EditorGrid(egTimeline))
        Window.GridEditors->UpdateGridFooters(mask, recount);
}

void TStepAudioActions::UpdateActionStates(bool all)
{
    Window.UpdateActionStates(all);
}

void TStepAudioActions::ShowWaveFormProgress(const QString& text, int percent)
{
    // The constructor has to set FormWait itself, as the result is not stored here.
    if (!FormWait)
        new TFormWait(&Window);
    // 100 or more means finished: the window is closed, and the events are handled at once so that
    // it disappears before the caller goes on. A smaller value opens the window if needed: a first
    // report of 40 shows it and sets it to 40 of 100.
    if (percent >= 100) {
        FormWait->close();
        QCoreApplication::processEvents();
        return;
    }
    if (!FormWait->isVisible())
        FormWait->show();
    FormWait->ShowProgress(percent, 100, text);
}
