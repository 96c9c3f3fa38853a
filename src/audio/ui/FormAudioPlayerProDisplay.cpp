// The audio player's track displays: painting, the display timer, the mouse on a display, the
// waveform cache writer's window parts and the hand-over of the waveform scan.

#include "audio/ui/FormAudioPlayerPro.h"

#include "app/Balloons.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormWait.h"
#include "audio/WaveFormCache.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>

namespace {

// Copies the counted range of the bounds-based vector into a list that starts at 0, the form
// DrawWaveForm hands to the column painter. An unallocated vector has no bounds to walk and gives
// an empty list.
QVector<quint16> ColumnsOf(const Vector<unsigned short>& v)
{
    QVector<quint16> out;
    if (!v.IsAllocated())
        return out;
    out.reserve(v.Count());
    for (int i = v.Low(); i <= v.High(); ++i)
        out << v[i];
    return out;
}

// Makes the vector exactly one entry per display column, indexed 0 to width - 1, with at least one
// entry even for width 0. Missing values become 0 and surplus ones are dropped: width 4 with the
// values 7 and 9 gives 7, 9, 0, 0. Called without values it clears the columns.
void FillColumns(Vector<unsigned short>& v, int width, const QVector<quint16>& values = {})
{
    v.Resize(0, std::max(1, width) - 1, false);
    for (int i = v.Low(); i <= v.High(); ++i)
        v[i] = i < values.size() ? values[i] : 0;
}

// The player's measuring for the show's media work, with the player's waveform writer.
class TPlayerFileInfo : public TAudioTracksFileInfo {
public:
    TPlayerFileInfo(TFormAudioPlayerPro& player, TAudioFileInfo* waveForms)
        : TAudioTracksFileInfo(player.Tracks, waveForms), player_(player)
    {
    }
    std::optional<double> CreateWaveFormFile(const QString& fileName, int batch, int total) override
    {
        // The optional is passed on as it is, so an empty result stays distinct from a measured
        // 0.0; CreateWaveFormFile of the player would merge the two.
        return player_.WriteWaveFormFile(fileName, batch, total);
    }

private:
    // Held by reference, so the player must outlive this object.
    TFormAudioPlayerPro& player_;
};

} // namespace

// The concrete class is local to this file, so callers get it through its base type.
std::unique_ptr<TAudioTracksFileInfo> MakePlayerFileInfo(TFormAudioPlayerPro& player, TAudioFileInfo* waveForms)
{
    return std::make_unique<TPlayerFileInfo>(player, waveForms);
}

void TFormAudioPlayerPro::ConnectTrackDisplay()
{
    // The scan reports back through this view, so it has to be set before a scan is started.
    Scans.View.Set(this);
    for (int t = 0; t < 2; ++t) {
        PaintBox[t]->installEventFilter(this);
        // Without tracking, Qt sends move events only while a button is held, and
        // PaintBoxMouseMove would miss plain hovering.
        PaintBox[t]->setMouseTracking(true);
        PaintBoxLevel[t]->installEventFilter(this);
        // The track whose controls were used last.
        for (QWidget* w : Panel[t]->findChildren<QWidget*>())
            if (w != PaintBox[t] && w != PaintBoxLevel[t])
                w->installEventFilter(this);
        connect(PopupMenu[t], &QMenu::aboutToShow, this, [this, t] { t == 0 ? Popup_0() : Popup_1(); });
    }
    connect(TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
    // The wait window is made on the first report and then reused through FormWait. A report with
    // done equal to or above total ends it, which includes an empty job with 0 of 0.
    WaveFormWriter.Progress = [](const QString& text, qint64 done, qint64 total) {
        if (!FormWait)
            new TFormWait(nullptr);
        if (done >= total) {
            FormWait->close();
            // Lets the closing take effect on screen at once, before the writer goes on with its
            // work in this same thread.
            QCoreApplication::processEvents();
            return;
        }
        if (!FormWait->isVisible())
            FormWait->show();
        FormWait->ShowProgress(int(done), int(total), text);
    };
    WaveFormWriter.ReportError = [](const QString& text) { MessageDlgEx(text, mtError, mbOK); };
}

// Returning true consumes the event, false lets the widget handle it as well. Keys come first,
// then the tool buttons, whose presses are only observed and still reach the button, then the
// displays, which return before the release check at the end.
bool TFormAudioPlayerPro::eventFilter(QObject* watched, QEvent* event)
{
    // The window previews every key (and consumes it).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        FormKeyDown(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        for (int t = 0; t < 2; ++t) {
            if (watched == ToolButtonPlay[t])
                ToolButtonPlayMouseDown(watched, button);
            else if (watched == ToolButtonAudioStartPos[t])
                ToolButtonAudioStartPosMouseDown(watched, button);
            else if (watched == ToolButtonAudioStopPos[t])
                ToolButtonAudioStopPosMouseDown(watched, button);
            else if (watched == ToolButtonAudioSyncPoint[t])
                ToolButtonAudioSyncPointMouseDown(watched, button);
        }
    }
    for (int t = 0; t < 2; ++t) {
        if (watched == PaintBox[t]) {
            switch (event->type()) {
            case QEvent::Paint: {
                // The picture is composed in the work bitmap first and then copied to the widget
                // in one go. Returning true below replaces the widget's own painting.
                PaintBoxPaint(watched);
                if (const QImage* work = Channels[t].WaveFormWorkBitmap) {
                    QPainter p(PaintBox[t]);
                    p.drawImage(0, 0, *work);
                }
                return true;
            }
            case QEvent::Resize:
                PaintBoxResized();
                return false;
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(event);
                PaintBoxMouseDown(watched, m->button(), m->modifiers(), m->position().toPoint().x(), m->position().toPoint().y());
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(event);
                PaintBoxMouseUp(watched, m->button(), m->modifiers(), m->position().toPoint().x(), m->position().toPoint().y());
                return true;
            }
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(event);
                PaintBoxMouseMove(watched, m->modifiers(), m->position().toPoint().x(), m->position().toPoint().y());
                return false;
            }
            default:
                return false;
            }
        }
        if (watched == PaintBoxLevel[t] && event->type() == QEvent::Paint) {
            if (!LevelMeterPicture[t].isNull()) {
                QPainter p(PaintBoxLevel[t]);
                p.drawImage(0, 0, LevelMeterPicture[t]);
                return true;
            }
            return false;
        }
    }
    // Only controls get this far, since a release on a track display has already returned. The
    // track is taken from the object name's ending, so a control whose name ends otherwise is
    // ignored.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        if (name.endsWith(QStringLiteral("_0")))
            MouseUp_0();
        else if (name.endsWith(QStringLiteral("_1")))
            MouseUp_1();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- painting -------------------------------------------------------------------------------

TTrackDisplayLayout TFormAudioPlayerPro::DisplayLayout() const
{
    // Built anew on each call, so painters follow a resize without being told. Both tracks share
    // the measures and the font of the first display.
    TTrackDisplayLayout layout;
    layout.DisplayWidth = std::max(1, DisplayWidth);
    layout.WaveAreaHeight = WaveAreaHeight;
    layout.LabelHeight = LabelHeight;
    layout.BottomRows = BottomRows;
    layout.TrackBackColor = TrackBackColor;
    layout.Font = PaintBox[0]->font();
    return layout;
}

int TFormAudioPlayerPro::ColumnOfSeconds(int t, double seconds) const
{
    const AudioChannelInfo& c = Channels[t];
    const std::int64_t bytes = Library->SecondsToBytes(c.Stream, seconds);
    // Converts bytes to a display column, rounding down: with 4000 bytes per column, byte 999999
    // falls in column 249 and byte 1000000 in column 250. A negative byte count gives column 0,
    // and the minimum of 1 prevents a division by zero while no column size is set.
    return bytes < 0 ? 0 : int(std::uint64_t(bytes) / std::max<std::uint64_t>(1, c.BytesPerColumn));
}

std::int64_t TFormAudioPlayerPro::GetPositionBytes(int t) const
{
    if ((t != 0 && t != 1) || !Channels[t].Stream)
        return 0;
    // A negative position from the library counts as the start, which also keeps the unsigned
    // casts in the callers from turning it into a huge number.
    return std::max<std::int64_t>(0, Library->Position(Channels[t].Stream));
}

double TFormAudioPlayerPro::GetPositionPercent(int t) const
{
    if ((t != 0 && t != 1) || !Channels[t].Stream)
        return 0;
    const std::int64_t length = Library->Length(Channels[t].Stream);
    if (length <= 0)
        return 0;
    // Position 250000 of length 1000000 gives 25.0. The length was checked above, so the divisor
    // is above zero.
    return double(std::uint64_t(GetPositionBytes(t))) * 100.0 / double(std::uint64_t(length));
}

// Composes one track's picture in its work bitmap. It is called from the paint event, from the
// timer and for other senders, and leaves the bitmap alone when the sender belongs to no single
// track.
void TFormAudioPlayerPro::PaintBoxPaint(QObject* sender)
{
    const int t = GetTrackOfSender(sender);
    if (t < 0 || t > 1 || !Channels[t].WaveFormWorkBitmap)
        return;
    AudioChannelInfo& c = Channels[t];
    try {
        // Without waveforms shown no scan begins; the track's texts and markers show all the same.
        if (c.Length > 0 && (c.WaveFormScanStarted || !CheckBoxDrawAudioWaveForms->isChecked())) {
            // Has to come first: a finished waveform is copied over the whole bitmap, which wipes
            // the texts and markers of the previous pass. What follows is drawn on top, the play
            // position after the markers.
            DrawWaveForm(t);
            DrawTitleAndLength(t);
            DrawLevelAndVolume(t);
            DrawStartMarker(t);
            DrawStopMarker(t);
            DrawSyncMarkers(t);
            DrawPlayPosition(t);
            DrawLevelMeter(t);
        } else {
            c.WaveFormWorkBitmap->fill(ColorOfValue(DisplayNoDataColor));
            // A QImage with a zero side is null and cannot be filled or shown, hence the minimum
            // of one pixel each way.
            LevelMeterPicture[t] = QImage(PaintBoxLevel[t]->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            LevelMeterPicture[t].fill(ColorOfValue(DisplayNoDataColor));
            PaintBoxLevel[t]->update();
        }
    } catch (...) {
        // The display keeps its last picture.
    }
    // A display as sender is either in its paint event, where another update would trigger
    // painting without end, or the timer, which asks for the update itself.
    if (sender != PaintBox[t])
        PaintBox[t]->update();
}

void TFormAudioPlayerPro::PaintBoxResized()
{
    // Nothing before the window's first measures, nothing when the pictures fit.
    if (!Channels[0].WaveFormWorkBitmap || !Channels[1].WaveFormWorkBitmap)
        return;
    if (PaintBox[0]->size().expandedTo(QSize(1, 1)) == Channels[0].WaveFormWorkBitmap->size() &&
        PaintBox[1]->size().expandedTo(QSize(1, 1)) == Channels[1].WaveFormWorkBitmap->size())
        return;
    const int oldWidth = DisplayWidth;
    // The order matters: the width decides the number of bottom rows, the rows decide the wave
    // area's height, and the bitmaps and meter are built from these. A height of 120 with 2 rows
    // of 15 leaves 90 for the waves.
    DisplayWidth = std::max(1, PaintBox[0]->width());
    BottomRows = TrackBottomRows(PaintBox[0]->font(), DisplayWidth);
    WaveAreaHeight = PaintBox[0]->height() - BottomRows * LabelHeight;
    Tracks.SetDisplayWidth(DisplayWidth);
    CreateTrackBitmaps();
    BuildLevelMeter();
    for (int t = 0; t < 2; ++t) {
        AudioChannelInfo& c = Channels[t];
        const bool ready = c.WaveFormReady;
        // Cleared before any redraw, because DrawWaveForm would otherwise copy the kept picture
        // instead of drawing for the new size.
        c.WaveFormReady = false;
        if (DisplayWidth != oldWidth) {
            ColumnsChanged(t);
        } else if (ready && IsTrackLoaded(t)) {
            // Only the height changed, so the level columns still fit and are redrawn without a
            // new scan. The flag is set again afterwards because DrawWaveForm sets it only for
            // tracks with a cache file.
            FinishWaveForm(t);
            c.WaveFormReady = true;
        }
        RepaintTrack(t);
    }
}

void TFormAudioPlayerPro::ColumnsChanged(int t)
{
    // The columns belong to the old width: a track that showed its waveform is scanned anew (one
    // with a cache file reads it at the new width).
    AudioChannelInfo& c = Channels[t];
    c.WaveFormReady = false;
    ClearLevelColumns(t);
    if (IsTrackLoaded(t) && CheckBoxDrawAudioWaveForms->isChecked() && (c.WaveFormScanStarted || Scans.HasScan(t)))
        Scans.StartScan(t);
}

void TFormAudioPlayerPro::DrawTitleAndLength(int t)
{
    // A title shortened here shows whole as the display's hint, the file's name.
    TTrackDisplayPainter(*Channels[t].WaveFormWorkBitmap, DisplayLayout())
        .DrawTitleAndLength(Channels[t].FileName, Channels[t].Length, TrackLevelText(ShownLevel(t), Tracks.GetVolume(t)));
}

double TFormAudioPlayerPro::ShownLevel(int t) const
{
    // A track with its normalized box ticked shows level 0 in both the title line and the level
    // display, whatever level is stored.
    return CheckBoxNormalized[t]->isChecked() ? 0.0 : Channels[t].Level;
}

void TFormAudioPlayerPro::DrawLevelAndVolume(int t)
{
    TTrackDisplayPainter(*Channels[t].WaveFormWorkBitmap, DisplayLayout()).DrawLevelAndVolume(ShownLevel(t), Tracks.GetVolume(t));
}

void TFormAudioPlayerPro::DrawStartMarker(int t)
{
    const AudioChannelInfo& c = Channels[t];
    // Position 0 is the natural start and gets no marker, just as DrawStopMarker leaves out a stop
    // at the full length.
    if (c.StartPos != 0)
        TTrackDisplayPainter(*c.WaveFormWorkBitmap, DisplayLayout()).DrawStartMarker(ColumnOfSeconds(t, c.StartPos), c.StartPos);
}

void TFormAudioPlayerPro::DrawStopMarker(int t)
{
    const AudioChannelInfo& c = Channels[t];
    if (c.StopPos != c.Length)
        TTrackDisplayPainter(*c.WaveFormWorkBitmap, DisplayLayout()).DrawStopMarker(ColumnOfSeconds(t, c.StopPos), c.StopPos);
}

void TFormAudioPlayerPro::DrawSyncMarkers(int t)
{
    const AudioChannelInfo& c = Channels[t];
    const TGraphRunState graph = GraphRun->RunState();
    TCarvelin* main = Carvelin;
    // At most one of the two views applies. The run view marks each entry of SyncPoints, the
    // editor view marks the single SyncTime, where 0 means none, and with neither view no sync
    // marker is drawn.
    const bool runView = (main && main->RemoteControlOpen) || (graph.Shown && graph.SimulationMode);
    const bool editorView = !runView && graph.Shown && !graph.SimulationMode;
    TTrackDisplayPainter painter(*c.WaveFormWorkBitmap, DisplayLayout());
    if (runView) {
        for (int i = c.SyncPoints.Low(); c.SyncPoints.IsAllocated() && i <= c.SyncPoints.High(); ++i)
            painter.DrawSyncMarker(ColumnOfSeconds(t, c.SyncPoints[i]), c.SyncPoints[i]);
    } else if (editorView && c.SyncTime != 0) {
        painter.DrawSyncMarker(ColumnOfSeconds(t, c.SyncTime), c.SyncTime);
    }
}

void TFormAudioPlayerPro::DrawPlayPosition(int t)
{
    const AudioChannelInfo& c = Channels[t];
    const int x = int(std::uint64_t(GetPositionBytes(t)) / std::max<std::uint64_t>(1, c.BytesPerColumn));
    const double position = GetPosition(t);
    TTrackDisplayPainter(*c.WaveFormWorkBitmap, DisplayLayout()).DrawPlayPosition(x, position, GetPositionPercent(t), t);
    // The wait marks are refreshed as part of painting, so they advance with the play position.
    WaitMarks.Update(t, position, c.WaitStartPos, c.WaitingForSync);
}

void TFormAudioPlayerPro::DrawLevelMeter(int t)
{
    const AudioChannelInfo& c = Channels[t];
    QImage meter(PaintBoxLevel[t]->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const bool playing = IsTrackPlaying(t);
    // The library is asked only for a playing track; a stopped track and a failed reading both
    // count as level 0.
    const std::uint32_t level = playing ? Library->Level(c.Stream) : 0;
    const auto widths = LevelMeterWidths(level == AudioLevelError ? 0 : level, playing, c.Scaled, c.Peak,
                                         LevelMeterHalfWidth);
    if (LevelBitmapLeft && LevelBitmapRight)
        ::DrawLevelMeter(meter, TrackBackColor, *LevelBitmapLeft, *LevelBitmapRight, LevelMeterHalfWidth, widths);
    else
        meter.fill(ColorOfValue(TrackBackColor));
    LevelMeterPicture[t] = meter;
    PaintBoxLevel[t]->update();
}

void TFormAudioPlayerPro::TimerUpdateTimer()
{
    if (Carvelin && Carvelin->FatalError) {
        // After a fatal error the timer stops itself and no track is touched any more.
        TimerUpdate->stop();
        return;
    }
    for (int t = 0; t < 2; ++t) {
        if (!IsTrackLoaded(t))
            continue;
        PaintBoxPaint(PaintBox[t]);
        // PaintBoxPaint only renews the bitmap when the display itself is the sender, so the
        // widget must be told to show it.
        PaintBox[t]->update();
        // A running fade shows in the volume control.
        if (Channels[t].SoundOn)
            SetVolumeSlider(t, Tracks.GetVolume(t));
    }
}

// ---- mouse ----------------------------------------------------------------------------------

bool TFormAudioPlayerPro::MouseBlocked() const
{
    const TGraphRunState graph = WaitMarks.Graph->RunState();
    // Tests the same two conditions as the run view in DrawSyncMarkers. The mouse object receives
    // the answer with every press, release and move.
    return (Carvelin && Carvelin->RemoteControlOpen) || (graph.Shown && graph.SimulationMode);
}

void TFormAudioPlayerPro::PaintBoxMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int)
{
    const int t = GetTrackOfSender(sender);
    // The mouse object decides what the press means and returns true when the track needs
    // repainting. Only x is passed on, as the height within the display plays no part.
    if (Mouse.MouseDown(t, button, keys, x, MouseBlocked(), PlayListShown()))
        RepaintTrack(t);
}

void TFormAudioPlayerPro::PaintBoxMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int)
{
    Mouse.MouseUp(GetTrackOfSender(sender), button, keys, x, MouseBlocked(), PlayListShown());
}

void TFormAudioPlayerPro::PaintBoxMouseMove(QObject* sender, Qt::KeyboardModifiers keys, int x, int)
{
    const int t = GetTrackOfSender(sender);
    if (Mouse.MouseMove(t, keys, x, MouseBlocked(), PlayListShown()))
        RepaintTrack(t);
}

// ---- waveform cache and scan ----------------------------------------------------------------

QString TFormAudioPlayerPro::GetWaveFormFileName(const QString& audioPath)
{
    const QString name = WaveFormCacheName(audioPath);
    // Gives a name only if the cache file is really there, so an empty result means there is no
    // cache to read.
    return !name.isEmpty() && QFileInfo(name).isFile() ? name : QString();
}

std::optional<double> TFormAudioPlayerPro::WriteWaveFormFile(const QString& audioPath, int batch, int total)
{
    // A batch call without a total gets it from both counts of the tables: 12 and 8 audio files
    // give 20. Without tables the total stays as passed.
    if (batch > 0 && total <= 0 && Tracks.Tables)
        total = Tracks.Tables->CountAudioFiles(0) + Tracks.Tables->CountAudioFiles(1);
    return WaveFormWriter.Write(audioPath, batch, total);
}

double TFormAudioPlayerPro::CreateWaveFormFile(const QString& audioPath, int batch, int total)
{
    // A missing result becomes 0.0 here; callers who must tell it apart use WriteWaveFormFile.
    return WriteWaveFormFile(audioPath, batch, total).value_or(0.0);
}

void TFormAudioPlayerPro::DrawWaveForm(int t)
{
    AudioChannelInfo& c = Channels[t];
    if (!c.WaveFormBitmap || !c.WaveFormWorkBitmap)
        return;
    if (!CheckBoxDrawAudioWaveForms->isChecked()) {
        c.WaveFormWorkBitmap->fill(ColorOfValue(TrackBackColor));
        return;
    }
    // The kept picture holds the bare waveform without texts or markers, so each repaint can start
    // from it cheaply.
    if (c.WaveFormReady) {
        *c.WaveFormWorkBitmap = c.WaveFormBitmap->copy();
        return;
    }
    if (c.WaveFormFileExists) {
        // A cache that cannot be read draws flat columns.
        const std::optional<TWaveFormCache> cache = ReadWaveFormCache(c.WaveFormFileName);
        const TWaveFormColumns columns = cache ? WaveFormColumns(*cache, DisplayWidth) : TWaveFormColumns{};
        // The peak is capped at the largest signed 16-bit sample value, so a stored 40000 becomes
        // 32767.
        c.Peak = cache ? std::min<quint16>(cache->Peak, 32767) : 0;
        FillColumns(LevelsLeft[t], DisplayWidth, columns.Left);
        FillColumns(LevelsRight[t], DisplayWidth, columns.Right);
    }
    DrawWaveFormColumns(*c.WaveFormWorkBitmap, DisplayLayout(), ColumnsOf(LevelsLeft[t]), ColumnsOf(LevelsRight[t]), c.Peak,
                        c.Scaled, LevelColors, t);
    // A cache file is complete, so it is read once and its picture kept. Columns from a running
    // scan are still changing; without the flag they are drawn anew on each repaint and the
    // waveform is seen growing.
    if (c.WaveFormFileExists)
        c.WaveFormReady = true;
    if (c.WaveFormReady)
        *c.WaveFormBitmap = c.WaveFormWorkBitmap->copy();
}

void TFormAudioPlayerPro::StartWaveFormScan(int track) { Scans.StartScan(track); }

void TFormAudioPlayerPro::ClearLevelColumns(int t)
{
    // Besides zeroing, this fits both vectors to the current display width. Only the lowest bit of
    // the track number counts, so the index stays 0 or 1.
    FillColumns(LevelsLeft[t & 1], DisplayWidth);
    FillColumns(LevelsRight[t & 1], DisplayWidth);
}

void TFormAudioPlayerPro::SetLevelColumn(int t, int column, quint16 left, quint16 right)
{
    Vector<unsigned short>& l = LevelsLeft[t & 1];
    Vector<unsigned short>& r = LevelsRight[t & 1];
    // A column outside the vector is dropped, so a value measured for a wider display cannot write
    // past the end. Left and right are checked separately.
    if (l.IsAllocated() && column >= l.Low() && column <= l.High())
        l[column] = left;
    if (r.IsAllocated() && column >= r.Low() && column <= r.High())
        r[column] = right;
}

void TFormAudioPlayerPro::EnableDisplayTimerForScan()
{
    // Starting a running QTimer restarts its interval, so repeated calls could keep postponing the
    // next tick.
    if (!TimerUpdate->isActive())
        TimerUpdate->start();
}

void TFormAudioPlayerPro::EnableWaveFormCheckBox(bool on) { CheckBoxDrawAudioWaveForms->setEnabled(on); }

void TFormAudioPlayerPro::FinishWaveForm(int t)
{
    try {
        DrawWaveForm(t);
        AudioChannelInfo& c = Channels[t];
        // DrawWaveForm keeps its picture only when the waveform is ready, so it is stored here for
        // the other case too. The ready flag is left to the caller, and the texts return with the
        // next repaint.
        if (c.WaveFormBitmap && c.WaveFormWorkBitmap)
            *c.WaveFormBitmap = c.WaveFormWorkBitmap->copy();
    } catch (...) {
    }
}

void TFormAudioPlayerPro::ScanEnded()
{
    // The timer may have been started just for the scan, so its state now follows playback again.
    // Both displays are repainted explicitly, as no further tick may come.
    EnableDisplayTimer(IsTrackPlaying(3));
    RepaintTrack(0);
    RepaintTrack(1);
}

void TFormAudioPlayerPro::ReportScanError(const QString& text)
{
    TCarvelin* main = Carvelin;
    if (main && main->MenuUseBalloonTips && main->MenuUseBalloonTips->isChecked()) {
        const QPoint at = PaintBox[0]->mapToGlobal(QPoint(25, 0));
        // The balloon takes the screen position with y before x. Without the main window, or with
        // balloon tips switched off, the text goes to a message box instead.
        main->ShowBalloonTipAtPixel(blnError, true, 5, TBalloonPosition(3), at.y(), at.x(), text, this);
        main->BringBalloonTipsToFront();
        return;
    }
    MessageDlgEx(text, mtError, mbOK);
}
