/*
 * Keeps an ordered list of paths with check marks, reads and writes it as a text file, and works
 * out the window's enabled controls and caption. Paths and marks live in two parallel lists,
 * files_ and checked_, which every edit must change together. Load goes through DecodePlayListFile
 * and Add, Save through EncodePlayListFile. None of the edits adjusts the three player indexes.
 */
#include "audio/AudioPlayList.h"

#include "app/Cp1252.h"
#include "app/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

QByteArray EncodePlayListFile(const QStringList& paths)
{
    const QString text = paths.isEmpty() ? QString() : paths.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The code page is chosen for the whole text, so a single path that does not fit turns the
    // entire file into UTF-8.
    return CanEncodeCp1252(text) ? StringToCp1252(text) : text.toUtf8();
}

QStringList DecodePlayListFile(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // held for a next call. The error is known only once the text has been decoded.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1252ToString(bytes);
    else if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return SplitLines(text);
}

void TAudioPlayList::SetChecked(int i, bool on)
{
    if (i >= 0 && i < Count())
        checked_[i] = on;
}

int TAudioPlayList::NextCheckedEntry(int i) const
{
    // Starts at 0 for -1 and does not wrap round at the end.
    for (int k = std::max(i + 1, 0); k < Count(); ++k)
        if (checked_[k])
            return k;
    return -1;
}

void TAudioPlayList::Clear()
{
    PlayListFileName.clear();
    Modified = false;
    files_.clear();
    checked_.clear();
}

namespace {

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

} // namespace

// Duplicates are kept, and Modified is set only if something was appended.
int TAudioPlayList::Add(const QStringList& paths)
{
    int missing = 0;
    for (const QString& path : paths) {
        if (!FileExists(path)) {
            ++missing;
            continue;
        }
        files_ << path;
        checked_ << true;
        Modified = true;
    }
    return missing;
}

int TAudioPlayList::Remove(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    // A repeated index would otherwise remove the entry that moved into its place. Going from the
    // highest down keeps the remaining indexes valid: {4, 1, 4} in a list of 5 removes 4, then 1,
    // and gives 1 to select.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    int lowest = -1;
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it < 0 || *it >= Count())
            continue;
        files_.removeAt(*it);
        checked_.removeAt(*it);
        lowest = *it;
        Modified = true;
    }
    if (lowest < 0 || Count() == 0)
        return -1;
    // Removing the last of 5 entries gives min(4, 3) = 3, the new last one.
    return std::min(lowest, Count() - 1);
}

bool TAudioPlayList::Shift(int i, int by)
{
    const int to = i + by;
    if (i < 0 || i >= Count() || to < 0 || to >= Count() || by == 0)
        return false;
    files_.move(i, to);
    checked_.move(i, to);
    Modified = true;
    return true;
}

bool TAudioPlayList::Load(const QString& path, int* missing, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QStringList paths = DecodePlayListFile(file.readAll());
    // Cleared only after the file was opened, so a failure to open leaves the old list.
    files_.clear();
    checked_.clear();
    const int gone = Add(paths);
    if (missing)
        *missing = gone;
    PlayListFileName = path;
    // Must follow Add, which sets Modified.
    Modified = false;
    return true;
}

bool TAudioPlayList::Save(const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed save
    // leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodePlayListFile(files_)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    PlayListFileName = path;
    Modified = false;
    return true;
}

TPlayListControls DecidePlayListControls(const TPlayListSnapshot& s)
{
    TPlayListControls c;
    // Editing is blocked as soon as a track holds a file, but Load and Play only while one runs.
    const bool free = !s.TrackHoldsFile;
    c.List = c.NewList = c.OpenList = c.AddFiles = c.FileCount = c.Close = free;
    c.SaveList = free && s.Modified;
    c.SaveAsList = free && s.Count > 0;
    c.RemoveFiles = free && s.SelectedCount > 0;
    const bool one = s.SelectedCount == 1 && s.SelectedIndex >= 0;
    c.ShiftUp = free && one && s.SelectedIndex > 0;
    c.ShiftDown = free && one && s.SelectedIndex < s.Count - 1;
    c.Load = s.PlayerLoadEnabled && !s.TrackRuns;
    c.Play = s.PlayerPlayEnabled && !s.TrackRuns;
    c.End = s.TrackHoldsFile;
    return c;
}

// Only the path text is taken apart; the files need not exist.
QString PlayListCaption(const QString& playListFileName, bool modified, bool trackRuns, const QString& playingEntry)
{
    QString caption = QStringLiteral("Play-Liste für den Audio-Player: ") + QFileInfo(playListFileName).fileName();
    if (modified)
        caption += QStringLiteral(" *");
    if (trackRuns)
        caption += QStringLiteral(" / ") + QFileInfo(playingEntry).fileName();
    return caption;
}
