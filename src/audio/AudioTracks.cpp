/*
 * Runs two playback tracks on one audio library: it chooses and opens the output device, puts
 * files into tracks, and passes transport and volume calls on to a track's stream. The state of
 * track t lives in Channels[t], whose Stream handle links the record to the library. Opening first
 * makes a stream, then enters the file's data, and then derives length, positions, filter and sync
 * points, since these steps read the handle. A timeline step takes its level and positions from
 * the show's tables, whereas a file opened by path takes its length from the stream. Library
 * callbacks come back with the track number they captured.
 */
#include "audio/AudioTracks.h"

#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "audio/AudioLibrary.h"
#include "audio/Mp3Header.h"
#include "model/CodeTables.h"
#include "model/TimelineSequences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

// The handles in the record are dropped without being released, so a stream has to be freed before
// this runs. LastExecutedStep and the two bitmap pointers do not belong to the loaded file and are
// carried across the assignment; without that the pointers would be lost.
void AudioChannelInfo::Reset()
{
    const std::int32_t lastExecuted = LastExecutedStep;
    QImage* bitmap = WaveFormBitmap;
    QImage* workBitmap = WaveFormWorkBitmap;
    *this = AudioChannelInfo();
    LastExecutedStep = lastExecuted;
    WaveFormBitmap = bitmap;
    WaveFormWorkBitmap = workBitmap;
}

QString AudioFileNamePart(const QString& path)
{
    // lastIndexOf gives -1 for a separator that does not occur, so a bare name has cut -1 and
    // comes back whole. In "C:\Show/a.mp3" the later separator is at 7, and the text from 8 on is
    // "a.mp3".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

namespace {

const QString VbrWarningText = QString::fromUtf8(
    "Diese Audio-Datei ist eine MP3-Datei mit variabler Bit-Rate!\n\n"
    "Die angezeigte zeitliche Länge und Position innerhalb der MP3-Datei\n"
    "sind u.U. unzuverlässig. Sie sollten nach Möglichkeit nur MP3-Dateien\n"
    "mit konstanter Bit-Rate verwenden. Näheres in der Hilfe-Funktion!");
const QString Mp3HeaderErrorText = QString::fromUtf8(
    "Fehlerhafte MP3-Datei! Es können keine MP3-Informationen eingeholt werden.");
const QString TooShortReason = QString::fromUtf8("Die Audio-Daten sind nicht länger als 0,1 Sekunden.");

// The library's measuring stream of a file, freed when it goes.
class TMeasuringStream {
public:
    // The handle is 0 when the library cannot open the file, so users test Handle() before
    // measuring.
    TMeasuringStream(TAudioLibrary& library, const QString& path)
        : library_(library), handle_(library.CreateFileStream(path, TStreamKind::Measuring))
    {
    }
    // Frees the stream on the early returns of the measuring methods too.
    ~TMeasuringStream()
    {
        if (handle_)
            library_.FreeStream(handle_);
    }
    TAudioHandle Handle() const { return handle_; }

private:
    TAudioLibrary& library_;
    TAudioHandle handle_;
};

bool IsPlayableExtension(const QString& path) { return GetAudioFileType(path) != aftNone; }

} // namespace

QString UnplayableAudioFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Audio-Datei \"") + path + QStringLiteral("\" kann nicht abgespielt werden!\nUrsache: ") +
           reason;
}

// The text is built at once and captured by value, because path and reason may no longer exist
// when the timer fires.
void ReportUnplayableAudioFile(const QString& path, const QString& reason)
{
    QTimer::singleShot(0, [text = UnplayableAudioFileText(path, reason)] { MessageDlgEx(text, mtError, mbOK); });
}

TAudioTracks::TAudioTracks(TAudioLibrary& library) : Library(library)
{
    // A divisor of 1 leaves samples unchanged until InstallNormalizeDsp stores a real one.
    normalizeDivisor_[0] = 1.0f;
    normalizeDivisor_[1] = 1.0f;
    deviceLostHandler_ = Library.AddDeviceLostHandler([this] { DeviceLost(); });
}

TAudioTracks::~TAudioTracks()
{
    // The handler captures this, so it is removed before anything else is torn down.
    Library.RemoveDeviceLostHandler(deviceLostHandler_);
    for (int t = 0; t < 2; ++t)
        if (Channels[t].Stream)
            Library.FreeStream(Channels[t].Stream);
}

// ---- devices --------------------------------------------------------------------------------

void TAudioTracks::BuildSoundCardList()
{
    SoundAvailable = false;
    SoundCards.clear();
    TAudioDeviceInfo info;
    // Numbering starts at 1 because 0 is the device InitOutput falls back to for measuring only.
    // The loop ends at the first number the library does not know; disabled devices are skipped
    // but keep their number, so with 2 disabled the list holds 1 and 3.
    for (int d = 1; Library.DeviceInfo(d, info); ++d)
        if (info.Enabled)
            SoundCards.push_back(TSoundCardItem{d, info.Name});
    SoundAvailable = !SoundCards.empty();
    if (SoundAvailable)
        SoundCard = SoundCards.front();
}

void TAudioTracks::SelectSoundCard(const QString& name)
{
    if (SoundCards.empty())
        return;
    // The first device is set before the search, so an unknown name, such as a card since
    // unplugged, still leaves a usable choice.
    SoundCard = SoundCards.front();
    const auto named = std::find_if(SoundCards.begin(), SoundCards.end(),
                                    [&](const TSoundCardItem& item) { return item.Name == name; });
    if (named != SoundCards.end())
        SoundCard = *named;
}

bool TAudioTracks::InitOutput()
{
    if (Library.Initialised())
        Library.Free();
    BassVersionText = QStringLiteral("Audio-Version: ") + Library.VersionText();
    if (Library.Init(SoundCard.Number, 44100))
        return true;
    // Without output the files are still measured.
    Library.Init(0, 44100);
    // The result stays false even when the fallback device opens, since the chosen card still
    // gives no sound.
    return false;
}

QString TAudioTracks::InitFailureText() const
{
    return QStringLiteral("Die Soundkarte \"") + SoundCard.Name + QStringLiteral("\" konnte nicht initialisiert werden!");
}

void TAudioTracks::ReportNoOutputDevice()
{
    // exchange sets the flag and returns its old value, so only the first call gets past this
    // line.
    if (std::exchange(noOutputReported_, true))
        return;
    ReportNoSoundCard();
}

void TAudioTracks::DeviceLost()
{
    // Taken before the tracks are ended, because closing them resets WaitingForSync and the
    // streams that these tests read.
    bool inUse = IsTrackPlaying(3) || IsTrackPaused(3) || Channels[0].WaitingForSync || Channels[1].WaitingForSync;
    if (OnDeviceLost) {
        // The call stands left of the || on purpose: the other way round, an inUse that is already
        // true would skip it and the run engine would never end its tracks.
        inUse = OnDeviceLost() || inUse;
    } else {
        for (int t = 0; t < 2; ++t)
            if (IsTrackLoaded(t) || Channels[t].Stream)
                CloseAudioFile(t);
    }
    // As without a sound card from now on: the run engine ignores the audio functions.
    SoundAvailable = false;
    View->UpdateActionStates(2);
    if (inUse)
        ReportAudioDeviceLost(Library);
}

// ---- measuring ------------------------------------------------------------------------------

std::optional<double> TAudioTracks::MeasureAudioFileLength(const QString& path)
{
    TMeasuringStream stream(Library, path);
    if (!stream.Handle())
        return std::nullopt;
    const std::int64_t bytes = Library.Length(stream.Handle());
    // The library reports a failed length as a negative number, which must not be converted to
    // seconds.
    if (bytes < 0)
        return std::nullopt;
    return Library.BytesToSeconds(stream.Handle(), bytes) - MeasuredLengthCut;
}

std::optional<double> TAudioTracks::MeasureAudioFileLevel(const QString& path)
{
    TMeasuringStream stream(Library, path);
    if (!stream.Handle())
        return std::nullopt;
    Library.SetPosition(stream.Handle(), 0);
    std::uint32_t peak = 0;
    // Nothing else in the loop moves the stream on, so it relies on Level consuming sound until
    // the state is no longer asPlaying. On a level error the loop ends and the peak found so far
    // counts.
    while (Library.State(stream.Handle()) == asPlaying) {
        const std::uint32_t level = Library.Level(stream.Handle());
        if (level == AudioLevelError)
            break;
        peak = std::max({peak, std::uint32_t(LevelLeft(level)), std::uint32_t(LevelRight(level))});
    }
    // Capping at 32767 keeps the result from rising above 0 dB. A peak of 16384 gives 20 *
    // log10(0.5), about -6 dB; a peak of 0 is handled apart because its logarithm is minus
    // infinity.
    peak = std::min<std::uint32_t>(peak, 32767);
    return peak > 0 ? 20.0 * std::log10(double(peak) / 32767.0) : 0.0;
}

// ---- opening --------------------------------------------------------------------------------

std::uint64_t TAudioTracks::ColumnBytes(TAudioHandle stream) const
{
    const std::int64_t bytes = stream ? Library.Length(stream) : 0;
    const std::int64_t minimum = stream ? Library.SecondsToBytes(stream, 0.02) : 1;
    // The final 1 keeps the result above 0 with no stream or a failed length. For 35,280,000 bytes
    // on 800 columns a column covers 44,100 bytes. For 1,600,000 bytes it would be 2,000, and if
    // 20 ms are 3,528 bytes that larger value is used, so a short file fills only part of the
    // display.
    return std::uint64_t(std::max<std::int64_t>({bytes / std::max(DisplayWidth, 1), minimum, 1}));
}

void TAudioTracks::SetDisplayWidth(int width)
{
    // A window not yet laid out can pass 0; the width is a divisor in ColumnBytes and so stays at
    // least 1.
    DisplayWidth = std::max(1, width);
    for (AudioChannelInfo& c : Channels)
        if (c.Stream)
            c.BytesPerColumn = ColumnBytes(c.Stream);
}

TAudioHandle TAudioTracks::CreatePlaybackStream(const QString& path, QString* why)
{
    const TAudioHandle stream = Library.CreateFileStream(path, TStreamKind::Playback, why);
    if (!stream)
        return 0;
    const std::int64_t bytes = Library.Length(stream);
    // A sound of 0.08 s is refused here, since its length less 0.1 s would be negative and
    // IsTrackLoaded would call the track empty. A length that cannot be read is refused with the
    // same reason.
    if (bytes >= 0 && Library.BytesToSeconds(stream, bytes) - MeasuredLengthCut > 0)
        return stream;
    // The caller gets only 0 and could not free the stream itself.
    Library.FreeStream(stream);
    if (why)
        *why = TooShortReason;
    return 0;
}

// Replaces the handle without freeing the old one, so the caller frees that first. The new handle
// may be 0, which OpenTrackAtStep checks afterwards.
void TAudioTracks::CreateTrackStream(int t)
{
    if (ValidTrack(t))
        SetTrackStream(t, Library.CreateFileStream(Channels[t].AliasFileName, TStreamKind::Playback));
}

void TAudioTracks::SetTrackStream(int t, TAudioHandle stream)
{
    if (!ValidTrack(t))
        return;
    AudioChannelInfo& c = Channels[t];
    // Stored first because GetStreamLength and GetVolume below read the handle from the record.
    c.Stream = stream;
    c.BytesPerColumn = ColumnBytes(c.Stream);
    c.Length = c.Stream ? GetStreamLength(t) : 0.0;
    // Without a timeline step there is no stored level, so one left from an earlier file is
    // cleared; 0 dB makes the normalising divisor 1.
    if (c.FileStep == 0)
        c.Level = 0;
    c.StartPos = 0;
    c.StopPos = c.Length;
    // The slider follows the volume of the new stream, or stands at 100 when there is none.
    SetVolumeSlider(t, c.Stream ? GetVolume(t) : 100);
    if (View->DrawWaveFormsChecked())
        View->StartWaveFormScan(t);
}

void TAudioTracks::SetTrackFile(int t, const QString& fileName, const QString& aliasFileName)
{
    AudioChannelInfo& c = Channels[t];
    c.FileName = fileName;
    c.AliasFileName = aliasFileName;
    const QFileInfo info(aliasFileName);
    // The size is kept in 32 bits, so a file of 3,000,000,000 bytes is entered as 2,147,483,647
    // instead of wrapping to a negative number.
    if (!aliasFileName.isEmpty() && info.isFile())
        c.FileSize = std::int32_t(std::min<qint64>(info.size(), INT32_MAX));
    // Cache and type follow the alias path, the file that is really played, and not the displayed
    // name.
    c.WaveFormFileName = WaveFormCacheName(aliasFileName);
    c.WaveFormFileExists = !c.WaveFormFileName.isEmpty() && QFileInfo(c.WaveFormFileName).isFile();
    c.FileType = GetAudioFileType(aliasFileName);
    c.IsMp3 = c.FileType == aftMp3;
    c.IsWma = c.FileType == aftWma;
}

// Two steps are involved: n, where the show stands, and FileStep, the step whose file is playing
// there. The file and its settings come from FileStep, and only the audio function comes from n.
// If no file can be played, the track is closed, so a false result leaves it empty.
bool TAudioTracks::OpenTrackAtStep(int n, int t)
{
    if (!ValidTrack(t) || !Tables)
        return false;
    AudioChannelInfo& c = Channels[t];
    c.CurrentStep = n;
    c.FileStep = Tables->FindPlayingAudioFileStep(n, t);
    bool playable = false;
    if (c.FileStep > 0) {
        // The copy's name passed the plain-name check in FindPlayingAudioFileStep.
        SetTrackFile(t, Tables->GetAudioFileName(c.FileStep, t),
                     Tables->AudioAliasPath(Tables->GetAudioAliasName(c.FileStep, t)));
        playable = c.FileType > 0 && !c.AliasFileName.isEmpty();
    }
    if (playable) {
        if (c.Stream && (IsTrackLoaded(t) || IsTrackPlaying(t) || IsTrackPaused(t))) {
            ChannelStop(t);
            StreamFree(t);
        }
        // The old stream's syncs and filter went with it.
        c.Stream = c.EndSync = c.SlideSync = c.NormalizeDsp = c.ShuffleSync = 0;
        CreateTrackStream(t);
        // A file the library cannot open leaves the track empty.
        playable = c.Stream != 0;
    }
    if (!playable) {
        CloseAudioFile(t);
        View->UpdateActionStates(t);
        return false;
    }

    const int fileStep = c.FileStep;
    c.AudioFunction = std::uint8_t(Tables->GetAudioFunction(c.CurrentStep, t));
    // The table's values replace the length, level and positions that SetTrackStream has just
    // derived from the stream.
    c.Length = DateTimeToSeconds(Tables->GetAudioTrackLength(fileStep, t));
    c.Level = Tables->GetAudioTrackLevel(fileStep, t);
    c.Normalize = View->NormalizeChecked(t);
    // Must follow the level and the Normalize flag, because the divisor is computed from them when
    // the filter is installed.
    InstallNormalizeDsp(t);
    c.Scaled = View->ScaledChecked(t);
    c.StartPos = DateTimeToSeconds(Tables->GetAudioStartPos(fileStep, t));
    const double stop = DateTimeToSeconds(Tables->GetAudioStopPos(fileStep, t));
    // A stop position of 0 means none is set. With a length of 180 s, a start at 30 and no stop,
    // StopPos becomes 180 and LoopLength 150.
    c.StopPos = stop > 0 ? stop : c.Length;
    c.LoopLength = c.StopPos - c.StartPos;

    // Sync points of the following steps up to and including the first that ends the track.
    c.SyncPoints.Clear();
    const int count = Tables->TableTimelineHidden.Active() ? Tables->TableTimelineHidden.RecordCount() : 0;
    // The sync point is added before the stop test, so the ending step's own point is included.
    // With the file at step 3 and a stop function at step 6, the points of steps 4 to 6 are taken
    // and step 7 is not looked at.
    for (int k = fileStep + 1; k <= count; ++k) {
        const double sync = Tables->GetAudioSyncPoint(k, t);
        if (sync != 0.0)
            c.SyncPoints.Append(DateTimeToSeconds(sync), 1);
        if (IsAudioStopFunction(Tables->GetAudioFunction(k, t)))
            break;
    }
    // IsAllocated keeps the loop from indexing an array to which no point was added.
    for (int i = c.SyncPoints.Low(); c.SyncPoints.IsAllocated() && i <= c.SyncPoints.High(); ++i)
        Library.SetSync(c.Stream, TSyncKind::Position, Library.SecondsToBytes(c.Stream, c.SyncPoints[i]),
                        [this, t, stream = c.Stream](const TSyncEvent&) {
                            // A sync point of a stream the track no longer plays is late news.
                            if (Channels[t].Stream != stream)
                                return;
                            if (OnSyncPoint)
                                OnSyncPoint(t);
                        });
    c.WaitingForSync = false;
    c.Looping = Tables->GetAudioLooping(fileStep, t);
    View->ShowLooping(t, c.Looping);

    if (c.IsMp3)
        WarnIfVariableBitRate(t);
    View->UpdateActionStates(t);
    return true;
}

void TAudioTracks::WarnIfVariableBitRate(int t)
{
    AudioChannelInfo& c = Channels[t];
    const std::optional<bool> vbr = IsVBRCoded(c.AliasFileName);
    // No value means the header could not be read; IsVbr then keeps its former value.
    if (!vbr) {
        MessageDlgEx(Mp3HeaderErrorText, mtError, mbOK);
        return;
    }
    c.IsVbr = *vbr;
    // In program mode the flag is still set but no message appears, so a running show does not
    // wait for a click.
    if (c.IsVbr && !View->IsProgramModeRunning()) {
        MessageDlgEx(VbrWarningText, mtWarning, mbOK);
        View->ProcessMessages();
    }
}

bool TAudioTracks::ReportMissingOutput()
{
    // The result is true on later calls as well, even though ReportNoOutputDevice shows its
    // message only once.
    if (SoundCards.empty()) {
        ReportNoOutputDevice();
        return true;
    }
    if (Library.DeviceLost()) {
        ReportAudioDeviceLost(Library);
        return true;
    }
    return false;
}

// The caller checks t beforehand and owns the returned stream. The waveform flags are cleared only
// after the stream exists, so a failure leaves the track's record untouched.
TAudioHandle TAudioTracks::StreamForTrack(const QString& path, int t)
{
    if (ReportMissingOutput())
        return 0;
    QString why;
    const TAudioHandle stream = CreatePlaybackStream(path, &why);
    if (!stream) {
        ReportUnplayableAudioFile(path, why);
        return 0;
    }
    AudioChannelInfo& c = Channels[t];
    c.WaveFormReady = false;
    c.WaveFormScanStarted = false;
    View->RepaintTrack(t);
    View->ProcessMessages();
    return stream;
}

bool TAudioTracks::OpenFileFromDisk(const QString& path, int t)
{
    if (!ValidTrack(t))
        return false;
    const TAudioHandle stream = StreamForTrack(path, t);
    if (!stream)
        return false;
    AudioChannelInfo& c = Channels[t];
    // The track is emptied first: nothing of the file it held stays.
    View->StopWaveFormScan(t);
    // The new stream is held only in the local variable so far; stopping and freeing therefore act
    // on the old handle, which Reset then clears.
    ChannelStop(t);
    StreamFree(t);
    c.Reset();
    // The check boxes are read after Reset, which would otherwise wipe their values.
    c.QuickStart = View->QuickStartChecked(t);
    c.Looping = View->LoopingChecked(t);
    c.Normalize = View->NormalizeChecked(t);
    c.Scaled = View->ScaledChecked(t);

    c.FileName = path;
    c.AliasFileName = path;
    c.FileSize = std::int32_t(std::min<qint64>(QFileInfo(path).size(), INT32_MAX));
    c.FileType = GetAudioFileType(path);
    c.IsMp3 = c.FileType == aftMp3;
    c.IsWma = c.FileType == aftWma;
    SetTrackStream(t, stream);
    // Comes after SetTrackStream because the filter is attached to c.Stream and uses the level
    // settled there.
    if (c.Normalize)
        InstallNormalizeDsp(t);
    View->UpdateActionStates(2);
    return true;
}

// Does not free a stream the track may hold: SetTrackStream would overwrite the handle and the
// stream would stay allocated. The callers provide an empty track, as OpenRecording does by
// closing it first.
bool TAudioTracks::OpenFileIntoTrack(const QString& path, int t)
{
    const TAudioHandle stream = StreamForTrack(path, t);
    if (!stream)
        return false;
    AudioChannelInfo& c = Channels[t];
    // The file data goes in before the stream, because SetTrackStream may start the waveform scan
    // and the record should name the new file by then.
    SetTrackFile(t, path, path);
    SetTrackStream(t, stream);
    InstallNormalizeDsp(t);
    c.Scaled = View->ScaledChecked(t);
    View->UpdateActionStates(t);
    return true;
}

bool TAudioTracks::OpenPlayListEntry(int index, int t)
{
    if (!ValidTrack(t))
        return false;
    AudioChannelInfo& c = Channels[t];
    // Set before opening, since OpenFileIntoTrack installs the filter only if Normalize is on.
    c.Normalize = View->NormalizeChecked(t);
    c.Scaled = View->ScaledChecked(t);
    const QString path = View->PlayListPath(index);
    if (!IsPlayableExtension(path))
        return false;
    return OpenFileIntoTrack(path, t);
}

void TAudioTracks::OpenRecording(int t)
{
    if (!ValidTrack(t) || AudioRecorderDir.isEmpty())
        return;
    const QString path = QDir(AudioRecorderDir).filePath(QStringLiteral("Recording.ogg"));
    // The track is emptied first: nothing of what it held stays, the stream of the recording
    // before included. That recording's waveform cache is not this one's either.
    CloseAudioFile(t);
    // The recording's file name is fixed, so its cache name is the same each time; without the
    // removal, SetTrackFile would find the former curve.
    QFile::remove(WaveFormCacheName(path));
    AudioChannelInfo& c = Channels[t];
    c.Normalize = View->NormalizeChecked(t);
    c.Scaled = View->ScaledChecked(t);
    OpenFileIntoTrack(path, t);
    c.IsMp3 = false;
    c.IsWma = false;
}

void TAudioTracks::CloseAudioFile(int t)
{
    if (!ValidTrack(t))
        return;
    View->StopWaveFormScan(t);
    ChannelStop(t);
    StreamFree(t);
    Channels[t].Reset();
    // Asked after the reset, so this track no longer counts and the timer keeps running only if
    // the other one plays.
    View->EnableDisplayTimer(IsTrackPlaying(3));
    View->RepaintTrack(t);
    View->UpdateActionStates(t);
}

// ---- filter ---------------------------------------------------------------------------------

void TAudioTracks::NormalizeDspProc(int t, float* samples, std::size_t count)
{
    // Read once per block, so one gain applies to the whole block. Relaxed order is enough because
    // no other data depends on this value.
    const float divisor = normalizeDivisor_[t == 0 ? 0 : 1].load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] /= divisor;
}

void TAudioTracks::InstallNormalizeDsp(int t)
{
    AudioChannelInfo& c = Channels[t];
    // The filter is removed from c.Stream, so NormalizeDsp must belong to that stream. That is why
    // OpenTrackAtStep zeroes both together after freeing the old one.
    if (c.NormalizeDsp) {
        Library.RemoveFilter(c.Stream, c.NormalizeDsp);
        c.NormalizeDsp = 0;
    }
    if (!c.Normalize || !c.Stream)
        return;
    // Stored before the filter is set, as the mixing thread may call it at once. A level of -6 dB
    // gives 10^(-0.3), about 0.5, so a sample of 0.4 becomes about 0.8.
    normalizeDivisor_[t].store(float(std::pow(10.0, c.Level * 0.05)), std::memory_order_relaxed);
    c.NormalizeDsp = Library.SetFilter(c.Stream, [this, t](TAudioHandle, float* samples, std::size_t count) {
        NormalizeDspProc(t, samples, count);
    });
}

// ---- channels -------------------------------------------------------------------------------

void TAudioTracks::ChannelPlay(int t)
{
    if (ValidTrack(t))
        Library.Play(Channels[t].Stream);
}

void TAudioTracks::ChannelPause(int t)
{
    if (ValidTrack(t))
        Library.Pause(Channels[t].Stream);
}

void TAudioTracks::ChannelStop(int t)
{
    if (ValidTrack(t))
        Library.Stop(Channels[t].Stream);
}

void TAudioTracks::ArmStopSync(int t, TSyncProc proc)
{
    if (!ValidTrack(t))
        return;
    AudioChannelInfo& c = Channels[t];
    // Left in place, the old sync would still fire at the former stop position beside the new one.
    if (c.EndSync)
        Library.RemoveSync(c.Stream, c.EndSync);
    c.EndSync = 0;
    if (!c.Stream)
        return;
    // With a length of 180 s, a stop at 120 sets a position sync. A stop at 180 waits for the real
    // end, so the last 0.1 s, which Length leaves out, is still heard.
    c.EndSync = c.StopPos < c.Length
                    ? Library.SetSync(c.Stream, TSyncKind::Position, Library.SecondsToBytes(c.Stream, c.StopPos), std::move(proc))
                    : Library.SetSync(c.Stream, TSyncKind::End, 0, std::move(proc));
}

void TAudioTracks::StreamFree(int t)
{
    // The handle stays in the record, so a Reset or a new stream has to follow before anything
    // uses the track again.
    if (ValidTrack(t) && Channels[t].Stream)
        Library.FreeStream(Channels[t].Stream);
}

void TAudioTracks::ChannelSetPosition(int t, std::int64_t bytes)
{
    if (ValidTrack(t))
        Library.SetPosition(Channels[t].Stream, bytes);
}

void TAudioTracks::SetPosition(int t, double seconds)
{
    if (ValidTrack(t))
        Library.SetPosition(Channels[t].Stream, Library.SecondsToBytes(Channels[t].Stream, seconds));
}

double TAudioTracks::GetPosition(int t) const
{
    if (!ValidTrack(t) || !Channels[t].Stream)
        return 0;
    const std::int64_t bytes = Library.Position(Channels[t].Stream);
    // A position the library cannot give counts as the start.
    return bytes < 0 ? 0.0 : Library.BytesToSeconds(Channels[t].Stream, bytes);
}

double TAudioTracks::GetStreamLength(int t) const
{
    if (!ValidTrack(t) || !Channels[t].Stream)
        return 0;
    const std::int64_t bytes = Library.Length(Channels[t].Stream);
    // A failed query gives 0, which IsTrackLoaded takes as an empty track.
    return bytes < 0 ? 0.0 : Library.BytesToSeconds(Channels[t].Stream, bytes) - MeasuredLengthCut;
}

int TAudioTracks::GetVolume(int t) const
{
    float volume = 0;
    if (!ValidTrack(t) || !Library.Volume(Channels[t].Stream, volume))
        return 0;
    // Rounded because a float falls slightly short of many percentages: 0.29 times 100 is
    // 28.999999, which truncation would turn into 28.
    return RoundToInt(100.0 * volume);
}

void TAudioTracks::SetVolume(int t, int percent)
{
    if (!ValidTrack(t))
        return;
    // The wanted value is recorded even if the track has no stream to apply it to.
    Channels[t].Volume = percent;
    Library.SetVolume(Channels[t].Stream, float(percent * 0.01));
}

void TAudioTracks::SlideVolume(int t, int percent, double seconds)
{
    if (!ValidTrack(t))
        return;
    Channels[t].FadeTime = seconds;
    // Volume holds the target from the start of the fade, whereas GetVolume asks the stream
    // itself. The library takes the time in milliseconds, so 1.5 s is passed as 1500.
    Channels[t].Volume = percent;
    Library.SlideVolume(Channels[t].Stream, float(percent * 0.01), RoundToInt(seconds * 1000.0));
}

int TAudioTracks::GetChannelState(int t) const
{
    if (!ValidTrack(t) || !Channels[t].Stream)
        return asStopped;
    return Library.State(Channels[t].Stream);
}

bool TAudioTracks::IsTrackLoaded(int t) const
{
    if (t == 3)
        return IsTrackLoaded(0) || IsTrackLoaded(1);
    // Length alone decides, not the handle, which is why files whose shortened length is not above
    // 0 are refused on opening.
    return ValidTrack(t) && Channels[t].Length > 0;
}

bool TAudioTracks::IsTrackPlaying(int t) const
{
    if (t == 3)
        return IsTrackPlaying(0) || IsTrackPlaying(1);
    return ValidTrack(t) && Channels[t].Stream != 0 && GetChannelState(t) == asPlaying;
}

bool TAudioTracks::IsTrackPaused(int t) const
{
    if (t == 3)
        return IsTrackPaused(0) || IsTrackPaused(1);
    return ValidTrack(t) && Channels[t].Stream != 0 && GetChannelState(t) == asPaused;
}

std::optional<bool> TAudioTracksFileInfo::IsVBRCoded(const QString& fileName)
{
    // The leading :: selects the free function; without it the method would call itself endlessly.
    return ::IsVBRCoded(fileName);
}
