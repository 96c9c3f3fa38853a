/*
 * Builds the window in which the user edits a list of audio files and turns its controls into
 * calls on List, which holds the entries, marks, file name and change flag. An edit changes List,
 * rebuilds the list box from it, sets the selection and ends in Refresh. Refresh has
 * DecidePlayListControls work out from a snapshot what is enabled and then has the player update
 * its own controls. The list box is a mere copy of List, so filling_ mutes its signals while it is
 * refilled or its selection is set. Loading, playing and ending are passed on to the player.
 */
#include "audio/ui/FormAudioPlayList.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/AudioPlayerPlacement.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ui/StepAudioActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormAudioPlayList* FormAudioPlayList = nullptr;

namespace {

const QString PlayListFilter = QStringLiteral("Audio-Play-Liste (*.apl)");

QString MissingFilesText() { return QStringLiteral("Eine oder mehrere Audio-Dateien in der Play-Liste existieren nicht!"); }

} // namespace

// Player and Window are kept as references, so both must outlive this window. No control states
// are decided here: FormShow empties the list and calls Refresh at the showing.
TFormAudioPlayList::TFormAudioPlayList(TFormAudioPlayerPro& player, TCarvelin& window)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      Player(player), Window(window)
{
    setObjectName(QStringLiteral("FormAudioPlayList"));
    setWindowTitle(QStringLiteral("Play-Liste für den Audio-Player"));
    // Without tracking, mouseMoveEvent would come only while a mouse button is held, and moving
    // the pointer over the window would not activate it.
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);

    // The tool bar shows only the pictures; the captions are the menu texts and hints.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Creates one action, stores it through the reference in the member named by the caller and
    // ties it to a handler of this class. The handlers take no sender, so they can be called
    // directly as well.
    const auto action = [this](QAction*& target, const char* name, const char* caption, const char* hint,
                               QKeySequence key, void (TFormAudioPlayList::*handler)()) {
        target = new QAction(QString::fromUtf8(caption), this);
        target->setObjectName(QString::fromLatin1(name));
        target->setToolTip(QString::fromUtf8(hint));
        target->setStatusTip(QString::fromUtf8(hint));
        target->setShortcut(key);
        target->setShortcutContext(Qt::WindowShortcut);
        connect(target, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        // The action belongs to the window as well as to the tool bar, so its shortcut works from
        // the window itself and does not hang on the bar.
        addAction(target);
        ToolBar->addAction(target);
    };
    using K = QKeySequence;
    action(NewPlayList, "NewPlayList", "&Neue Play-Liste", "Eine neue Audio-Play-Liste erzeugen", K(Qt::CTRL | Qt::Key_N),
           &TFormAudioPlayList::NewPlayListExecute);
    action(OpenPlayList, "OpenPlayList", "Play-Liste &öffnen ...", "Eine vorhandene Audio-Play-Liste öffnen",
           K(Qt::CTRL | Qt::Key_O), &TFormAudioPlayList::OpenPlayListExecute);
    action(SavePlayList, "SavePlayList", "Play-Liste s&peichern", "Die Audio-Play-Liste speichern", K(Qt::CTRL | Qt::Key_S),
           &TFormAudioPlayList::SavePlayListExecute);
    // The empty key sequence leaves this action without a shortcut.
    action(SaveAsPlayList, "SaveAsPlayList", "Play-Liste speichern &unter ...",
           "Die Play-Liste unter einem anderen Namen speichern", K(), &TFormAudioPlayList::SaveAsPlayListExecute);
    ToolBar->addSeparator();
    action(AddAudioFiles, "AddAudioFiles", "Audio-Track(s) hin&zufügen ...", "Audio-Track(s) zur Play-Liste hinzufügen",
           K(Qt::CTRL | Qt::Key_Insert), &TFormAudioPlayList::AddAudioFilesExecute);
    action(RemoveAudioFiles, "RemoveAudioFiles", "Audio-Track(s) ent&fernen", "Audio-Track(s) aus der Play-Liste entfernen",
           K(Qt::CTRL | Qt::Key_Delete), &TFormAudioPlayList::RemoveAudioFilesExecute);
    action(ShiftUp, "ShiftUp", "Eintrag nach o&ben", "Listeneintrag nach oben verschieben", K(Qt::CTRL | Qt::Key_U),
           &TFormAudioPlayList::ShiftUpExecute);
    action(ShiftDown, "ShiftDown", "Eintrag nach u&nten", "Listeneintrag nach unten verschieben", K(Qt::CTRL | Qt::Key_D),
           &TFormAudioPlayList::ShiftDownExecute);
    ToolBar->addSeparator();
    action(PlayListLoad, "PlayListLoad", "Play-Liste &laden", "Die Audio-Play-Liste in den Audio-Player laden",
           K(Qt::CTRL | Qt::Key_L), &TFormAudioPlayList::PlayListLoadExecute);
    action(PlayListPlay, "PlayListPlay", "Play-Liste &abspielen", "Die geladene Audio-Play-Liste abspielen",
           K(Qt::CTRL | Qt::Key_P), &TFormAudioPlayList::PlayListPlayExecute);
    action(PlayListEnd, "PlayListEnd", "Play-Liste be&enden", "Die geladene Audio-Play-Liste beenden",
           K(Qt::CTRL | Qt::Key_E), &TFormAudioPlayList::PlayListEndExecute);
    ToolBar->addSeparator();
    action(Help, "Help", "&Hilfe", "Audio-Play-Listen-Hilfe", K(Qt::Key_F1), &TFormAudioPlayList::HelpExecute);

    PlayListBox = new QListWidget(this);
    PlayListBox->setObjectName(QStringLiteral("PlayListBox"));
    PlayListBox->setToolTip(QStringLiteral("Play-Liste"));
    PlayListBox->setStatusTip(QStringLiteral("Play-Liste"));
    // Several entries can be selected and removed together, while the two shift handlers act on
    // exactly one.
    PlayListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PlayListBox->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    PlayListBox->setMinimumSize(560, 300);
    layout->addWidget(PlayListBox, 1);
    // A mark changes the list but not its Modified; the player's load follows the marks.
    connect(PlayListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // FillListBox sets flags and marks through the same items; without this test each of these
        // changes would be written back to List and refresh the window in the middle of the
        // filling.
        if (filling_)
            return;
        // The signal also comes for a changed text or size, so the mark is read from the item and
        // not toggled: a change that leaves the check state alone writes the same mark again.
        List.SetChecked(PlayListBox->row(item), item->checkState() == Qt::Checked);
        Refresh();
    });
    connect(PlayListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            Refresh();
    });

    // Below the list: the tool bar, left-aligned with the list and centred on the file count.
    auto* tools = new QHBoxLayout;
    tools->addWidget(ToolBar, 0, Qt::AlignVCenter);
    tools->addStretch(1);
    tools->addWidget(new QLabel(QStringLiteral("Zahl der Audio-Dateien:"), this));
    EditFileCount = new TEditInteger(this);
    EditFileCount->setObjectName(QStringLiteral("EditFileCount"));
    EditFileCount->setReadOnly(true);
    EditFileCount->DisplayMask = QStringLiteral("0");
    EditFileCount->setMaximumWidth(70);
    // The edit shows a number only when it changes: the first count, 0, is written here.
    EditFileCount->setText(FormatFloat(EditFileCount->DisplayMask, 0));
    tools->addWidget(EditFileCount, 0, Qt::AlignVCenter);
    layout->addLayout(tools);

    auto* row = new QHBoxLayout;
    CheckBoxShowFullFileNames = new QCheckBox(QStringLiteral("&Vollständige Datei-Namen anzeigen"), this);
    CheckBoxShowFullFileNames->setObjectName(QStringLiteral("CheckBoxShowFullFileNames"));
    // clicked is raised by the user and not by setChecked, so code may set the box without
    // rewriting the entries.
    connect(CheckBoxShowFullFileNames, &QCheckBox::clicked, this, [this] { CheckBoxShowFullFileNamesClick(); });
    row->addWidget(CheckBoxShowFullFileNames);
    row->addStretch(1);
    ButtonClose = new QPushButton(QStringLiteral("&Schließen"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setDefault(true);
    // close() leads through closeEvent, so the button obeys FormCloseQuery just as the window's
    // own close button does.
    connect(ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(ButtonClose);
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });
    row->addWidget(ButtonHelp);
    layout->addLayout(row);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
    ShowStatusTipsIn(this, StatusBar);

    // The dialogs are function members, so a caller can put another function in their place. An
    // empty path is the agreed sign for "nothing chosen", on which the handlers return without a
    // change.
    OpenPlayListDialog = [](const QString& dir) {
        QFileDialog dialog(DialogParent(), QStringLiteral("Play-Liste öffnen"), dir, PlayListFilter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return ChosenFile(dialog);
    };
    SavePlayListDialog = [](const QString& dir) {
        QFileDialog dialog(DialogParent(), QStringLiteral("Play-Liste speichern"), dir, PlayListFilter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "Abend" is saved as "Abend.apl".
        dialog.setDefaultSuffix(QStringLiteral("apl"));
        return ChosenFile(dialog);
    };
    OpenAudioFilesDialog = [](const QString& dir) {
        QFileDialog dialog(DialogParent(), QStringLiteral("Audio-Datei(en) für Play-Liste öffnen"), dir);
        MakeQuestion(dialog);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        SetLabelledNameFilters(dialog, TStepAudioActions::OpenAudioDialogFilters);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    // The source is registered by its address; the destructor must take it out again before the
    // object is gone.
    Window.ActionStates->AddSource(this);
    FormAudioPlayList = this;
}

TFormAudioPlayList::~TFormAudioPlayList()
{
    Window.ActionStates->RemoveSource(this);
    if (FormAudioPlayList == this)
        FormAudioPlayList = nullptr;
}

void TFormAudioPlayList::LoadImageLists(const QString& bitmapsDir)
{
    // The inner call fills both image lists before SetToolBarImages runs with them, since
    // arguments are evaluated first. The null pointer stands where the player passes a third list
    // for its menu pictures; this window has no menu.
    SetToolBarImages(*ToolBar, ImageList, ImageListDisabled,
                     LoadImageListFolder(bitmapsDir + QStringLiteral("APL/ImageList"), ImageList,
                                         ImageListDisabled, nullptr));
}

// Both tests are needed: while closeEvent runs, the window is still visible, and Closing alone
// tells the player to leave the list out.
bool TFormAudioPlayList::InUse() const { return isVisible() && !Closing; }

void TFormAudioPlayList::ReadActionStates(TActionStateSnapshot& snapshot) { snapshot.PlayListModified = Modified; }

// ---- the list box -----------------------------------------------------------------------------

QString TFormAudioPlayList::EntryText(int i) const
{
    // i must be a valid index, as it is not checked here. With the box unchecked,
    // "D:/Musik/Intro.mp3" is shown as "Intro.mp3"; the list itself keeps the full path.
    const QString& path = List.PlayListFiles()[i];
    return CheckBoxShowFullFileNames->isChecked() ? path : QFileInfo(path).fileName();
}

// Rebuilds the box in list order, so that row i is entry i; the other methods rely on this when
// they use a row as an index. The selection is lost, so a caller that wants one must read it
// before and set it afterwards. filling_ is a plain flag and no counter: calls that set it must
// not be nested.
void TFormAudioPlayList::FillListBox()
{
    filling_ = true;
    PlayListBox->clear();
    for (int i = 0; i < List.Count(); ++i) {
        auto* item = new QListWidgetItem(EntryText(i), PlayListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(List.Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

// Gives the rows in ascending order; selectedItems() promises no order by row.
QList<int> TFormAudioPlayList::SelectedEntries() const
{
    QList<int> rows;
    for (const QListWidgetItem* item : PlayListBox->selectedItems())
        rows << PlayListBox->row(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Selects one entry alone. An index outside the box, such as -1, just clears the selection. The
// selection signal is muted, so the caller has to update the controls itself.
void TFormAudioPlayList::SelectEntry(int i)
{
    filling_ = true;
    PlayListBox->clearSelection();
    if (i >= 0 && i < PlayListBox->count()) {
        PlayListBox->item(i)->setSelected(true);
        // NoUpdate moves the current row, from which the keyboard goes on, without touching the
        // selection set in the line above.
        PlayListBox->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        PlayListBox->scrollToItem(PlayListBox->item(i));
    }
    filling_ = false;
}

void TFormAudioPlayList::ShowPlayingEntry(int i)
{
    SelectEntry(i);
    UpdateControls();
}

// Measures the texts as shown, so it must run again after the texts or the font change;
// UpdateControls does so at each call.
void TFormAudioPlayList::UpdateHorizontalExtent()
{
    const QFontMetrics metrics(PlayListBox->font());
    int widest = 0;
    for (int i = 0; i < PlayListBox->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(PlayListBox->item(i)->text()));
    // With a widest text of 400 pixels and a frame width of 1 the extent is 400 + 1 + 25 = 426. An
    // empty box gives 26.
    HorizontalExtent = widest + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 25;
    // Items as wide as the extent give the list its horizontal scroll range.
    const int height = std::max(metrics.height(), style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this)) + 4;
    for (int i = 0; i < PlayListBox->count(); ++i)
        PlayListBox->item(i)->setSizeHint(QSize(HorizontalExtent, height));
}

// ---- states -----------------------------------------------------------------------------------

void TFormAudioPlayList::UpdateControls()
{
    // The snapshot gathers what the decision needs from list, box and player; the widgets are then
    // set from the result alone. A new condition therefore belongs into the snapshot and
    // DecidePlayListControls, not into the lines that enable the controls.
    TPlayListSnapshot s;
    s.TrackHoldsFile = Player.IsTrackLoaded(3) || Player.IsTrackPlaying(3) || Player.IsTrackPaused(3);
    s.TrackRuns = Player.IsTrackPlaying(3) || Player.IsTrackPaused(3);
    s.Modified = Modified;
    s.Count = List.Count();
    const QList<int> selected = SelectedEntries();
    s.SelectedCount = int(selected.size());
    // -1 stands for "not exactly one": with rows 2 and 5 selected SelectedCount is 2 and
    // SelectedIndex -1.
    s.SelectedIndex = selected.size() == 1 ? selected.first() : -1;
    // Either track will do here. The values are those of the player's last update, so a change in
    // the player reaches this window when the player's UpdateActionStates calls this method again
    // at its end.
    s.PlayerLoadEnabled = Player.PopupMenuLoadPlayList[0]->isEnabled() || Player.PopupMenuLoadPlayList[1]->isEnabled();
    s.PlayerPlayEnabled = Player.ToolButtonPlay[0]->isEnabled() || Player.ToolButtonPlay[1]->isEnabled();
    const TPlayListControls c = DecidePlayListControls(s);
    PlayListBox->setEnabled(c.List);
    NewPlayList->setEnabled(c.NewList);
    OpenPlayList->setEnabled(c.OpenList);
    AddAudioFiles->setEnabled(c.AddFiles);
    EditFileCount->setEnabled(c.FileCount);
    ButtonClose->setEnabled(c.Close);
    SavePlayList->setEnabled(c.SaveList);
    SaveAsPlayList->setEnabled(c.SaveAsList);
    RemoveAudioFiles->setEnabled(c.RemoveFiles);
    ShiftUp->setEnabled(c.ShiftUp);
    ShiftDown->setEnabled(c.ShiftDown);
    PlayListLoad->setEnabled(c.Load);
    PlayListPlay->setEnabled(c.Play);
    PlayListEnd->setEnabled(c.End);
    EditFileCount->SetValue(List.Count());
    // item() gives null for a row past the end, so an index that no longer fits the box leaves the
    // caption without a title instead of reading a missing item.
    const QListWidgetItem* playing = PlayingIndex >= 0 ? PlayListBox->item(PlayingIndex) : nullptr;
    setWindowTitle(PlayListCaption(PlayListFileName, Modified, s.TrackRuns, playing ? playing->text() : QString()));
    UpdateHorizontalExtent();
    StatusBar->update();
}

void TFormAudioPlayList::Refresh()
{
    // The player's update calls UpdateControls once more while the list is in use, by then with
    // the player's buttons up to date. UpdateControls must therefore not call the player's update
    // itself, or the two would call each other without end. The call here still counts when the
    // player is hidden and its update returns at once.
    UpdateControls();
    Player.UpdateActionStates(2);
}

// ---- life -------------------------------------------------------------------------------------

void TFormAudioPlayList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. FormShow would empty the list then, so it runs only for a showing asked for by the
    // program.
    if (!event->spontaneous())
        FormShow();
}

void TFormAudioPlayList::FormShow()
{
    // The font comes first, since the placement below is worked out from the frame size.
    ApplyFontSize(this);
    // Above the player, on its left edge; else beside it, the player moved aside where it must.
    const QRect player = WindowFrame(&Player);
    const TAudioPlayListPlacement place =
        AudioPlayListPlacement(player, WindowFrame(this).size(), WorkAreaAt(player, Window.GetWorkArea()));
    if (place.AudioPlayerTopLeft)
        MoveWindowFrame(&Player, *place.AudioPlayerTopLeft);
    MoveWindowFrame(this, place.TopLeft);
    // A folder that is already set stays, so a later showing does not put it back to the default.
    if (PlayListDialogDir.isEmpty())
        PlayListDialogDir = Window.PlayListsDir;
    if (AudioFileDialogDir.isEmpty())
        AudioFileDialogDir = Window.WindowSettings.DefaultAudioDir;
    // Must be reset before Refresh: while Closing is set InUse() is false, and the player would
    // take the list as absent.
    Closing = false;
    List.Clear();
    CurrentIndex = PlayingIndex = NextIndex = -1;
    FillListBox();
    Refresh();
}

void TFormAudioPlayList::closeEvent(QCloseEvent* event)
{
    // A refused close must ignore the event before anything is cleared; the list and its changes
    // then stay as they were.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TFormAudioPlayList::FormCloseQuery()
{
    // No message: the list cannot close under a running track.
    if (Player.IsTrackPlaying(3) || Player.IsTrackPaused(3))
        return false;
    return SaveChangesFirst();
}

void TFormAudioPlayList::FormClose()
{
    // The question about unsaved changes has been answered by now, so the entries can go. The box
    // is refilled from the empty list to match it.
    List.Clear();
    FillListBox();
    // Set before the player's update, which then finds InUse() false and sets its play-list
    // controls for a player without a list, although this window is still visible.
    Closing = true;
    if (Player.isVisible()) {
        Player.UpdateActionStates(2);
        Player.activateWindow();
    }
}

void TFormAudioPlayList::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!isActiveWindow())
        activateWindow();
}

// Returns true when the caller may throw the current entries away: nothing was changed, the user
// declined saving, or the saving worked. It must be called before the list is cleared or loaded.
bool TFormAudioPlayList::SaveChangesFirst()
{
    if (!Modified)
        return true;
    const int answer = MessageDlgEx(QStringLiteral("Die aktuelle Audio-Play-Liste wurde geändert!\nSoll sie gesichert werden?"),
                                    mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        if (PlayListFileName.isEmpty())
            SaveAsPlayListExecute();
        else
            SavePlayListExecute();
        // A cancelled save dialog, or a file that could not be written: the changes would be lost.
        return !Modified;
    }
    // Cancel and any answer other than yes or no stop the operation.
    return answer == mrNo;
}

// ---- actions ----------------------------------------------------------------------------------

void TFormAudioPlayList::CheckBoxShowFullFileNamesClick()
{
    // Rewrites the texts in place instead of refilling, so the marks stay. Both counts bound the
    // loop, since the index is used on the box and on the list.
    for (int i = 0; i < PlayListBox->count() && i < List.Count(); ++i)
        PlayListBox->item(i)->setText(EntryText(i));
    const bool runs = Player.IsTrackPlaying(3);
    // Reselects the entry being played, or clears the selection with -1 when nothing plays. It
    // also leads to UpdateControls, which measures the width of the changed texts.
    ShowPlayingEntry(runs ? PlayingIndex : -1);
}

void TFormAudioPlayList::NewPlayListExecute()
{
    if (!SaveChangesFirst())
        return;
    List.Clear();
    FillListBox();
    Refresh();
}

void TFormAudioPlayList::OpenPlayListExecute()
{
    // The question comes before the file dialog, so a cancelled question spares the user the
    // choice of a file.
    if (!SaveChangesFirst())
        return;
    // A dialog function that is not set counts as a cancelled dialog.
    const QString path = OpenPlayListDialog ? OpenPlayListDialog(PlayListDialogDir) : QString();
    if (path.isEmpty())
        return;
    // A file that cannot be read leaves the list and its name as they were.
    LoadPlayList(path);
    Refresh();
}

bool TFormAudioPlayList::LoadPlayList(const QString& path)
{
    int missing = 0;
    QString error;
    // Missing files are no failure: they are counted, and the method still returns true. It does
    // not refresh the controls, so the caller has to, as OpenPlayListExecute does.
    if (!List.Load(path, &missing, &error)) {
        MessageDlgEx(QStringLiteral("Die Play-Liste kann nicht gelesen werden!\n") + error, mtError, mbOK);
        return false;
    }
    // The box is filled before the message, so the entries read are already in it while the
    // message waits for its answer.
    FillListBox();
    if (missing > 0)
        ReportMissingFiles();
    return true;
}

void TFormAudioPlayList::ReportMissingFiles() { MessageDlgEx(MissingFilesText(), mtError, mbOK); }

void TFormAudioPlayList::SavePlayListExecute()
{
    if (PlayListFileName.isEmpty()) {
        SaveAsPlayListExecute();
        return;
    }
    WritePlayList(PlayListFileName);
}

void TFormAudioPlayList::WritePlayList(const QString& path)
{
    QString error;
    if (!List.Save(path, &error))
        MessageDlgEx(QStringLiteral("Die Play-Liste kann nicht gespeichert werden!\n") + error, mtError, mbOK);
    // Runs after a failure too, so that caption and save actions show the list's state as it now
    // is. SaveChangesFirst reads Modified afterwards to learn whether the saving worked.
    Refresh();
}

void TFormAudioPlayList::SaveAsPlayListExecute()
{
    const QString path = SavePlayListDialog ? SavePlayListDialog(PlayListDialogDir) : QString();
    if (!path.isEmpty())
        WritePlayList(path);
}

void TFormAudioPlayList::AddAudioFilesExecute()
{
    const QStringList files = OpenAudioFilesDialog ? OpenAudioFilesDialog(AudioFileDialogDir) : QStringList();
    if (files.isEmpty())
        return;
    // Add reports how many of the chosen files are missing; one message covers them together.
    const int missing = List.Add(files);
    FillListBox();
    if (missing > 0)
        ReportMissingFiles();
    Refresh();
}

void TFormAudioPlayList::RemoveAudioFilesExecute()
{
    // Remove also names the entry to select next. That index belongs to the shortened list, so it
    // is used after the box has been refilled.
    const int select = List.Remove(SelectedEntries());
    FillListBox();
    SelectEntry(select);
    Refresh();
}

void TFormAudioPlayList::ShiftUpExecute()
{
    const QList<int> selected = SelectedEntries();
    // Shift returns false when it did not move the entry; box and selection then stay untouched.
    if (selected.size() != 1 || !List.Shift(selected.first(), -1))
        return;
    FillListBox();
    // The selection follows the moved entry: from row 2 it goes to row 1, so repeated presses
    // carry the same entry further up. The row was saved before FillListBox cleared the selection.
    SelectEntry(selected.first() - 1);
    Refresh();
}

void TFormAudioPlayList::ShiftDownExecute()
{
    const QList<int> selected = SelectedEntries();
    if (selected.size() != 1 || !List.Shift(selected.first(), 1))
        return;
    FillListBox();
    // The mirror of ShiftUpExecute: an entry from row 2 is selected again in row 3.
    SelectEntry(selected.first() + 1);
    Refresh();
}

// Hands the player the first track's menu item as the sender, as if that item had been chosen.
void TFormAudioPlayList::PlayListLoadExecute() { Player.LoadPlayListExecute(Player.PopupMenuLoadPlayList[0]); }

void TFormAudioPlayList::PlayListPlayExecute()
{
    // Passes the play button that can be pressed: the first track's when it is enabled, otherwise
    // the second's. The player can read the track from the ending of the button's name.
    Player.PlayExecute(Player.ToolButtonPlay[Player.ToolButtonPlay[0]->isEnabled() ? 0 : 1]);
}

void TFormAudioPlayList::PlayListEndExecute()
{
    // Chooses the stop button in the same way as PlayListPlayExecute chooses the play button.
    Player.StopExecute(Player.ToolButtonStop[Player.ToolButtonStop[0]->isEnabled() ? 0 : 1]);
}

void TFormAudioPlayList::HelpExecute() { Window.ShowHelp(1, 75); }
