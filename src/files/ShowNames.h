#pragma once
// The names a show document gives the files beside it. A document "D.cvl" keeps its working
// files ("D.txt", "D.mg.tbl", "D.sl.tbl", "D.tl.tbl", "D.cvl.zip") and its media folder "D" in
// its own folder, all named after the show name "D". Every name here is made from the
// document's file name alone, so no working file and no media folder lies outside that folder.

#include <QString>
#include <QStringList>
#include <optional>

// What a show's files beside its document are called: its archive while it is open
// ("<document>.zip") and its backup ("<document>.bak"), and the folders of its media copies.
inline const QString ArchiveSuffix = QStringLiteral(".zip");
inline const QString BackupSuffix = QStringLiteral(".bak");
// The file a program holds locked while the show is open in it ("<document>.lock").
inline const QString LockSuffix = QStringLiteral(".lock");
inline const QString AudioFolderName = QStringLiteral("Audio");
inline const QString PicturesFolderName = QStringLiteral("Pictures");
// "<document>.zip" and "<document>.bak".
QString ShowArchivePath(const QString& documentPath);
QString ShowBackupPath(const QString& documentPath);
// "<document>.lock".
QString ShowLockPath(const QString& documentPath);
// "<media folder>/Audio" and "<media folder>/Pictures"; empty for no media folder.
QString AudioFolderOf(const QString& mediaFolder);
QString PicturesFolderOf(const QString& mediaFolder);

// The show name: the document's file name up to its last "." ("SHOW.CVL" -> "SHOW",
// "a.cvl.x.cvl" -> "a.cvl.x"); the whole file name when it has no ".". A dot in the folder's
// name is never cut at.
QString ShowName(const QString& documentPath);

// Why a document's name gives the show no media folder of its own beside it: a show name that
// is empty (".cvl"), "." ("..cvl": the document's folder) or ".." ("...cvl": the folder above),
// or the file name itself (a name without "."). Empty when the name is fine.
QString ShowNameRefusal(const QString& documentPath);

// The show's media folder: the show name in the document's folder (absolute); empty for a name
// ShowNameRefusal refuses (and for no name).
QString ShowMediaFolder(const QString& documentPath);

// The document an archive file unpacks to, beside it: its name less ".zip", with ".cvl" added
// unless that ends in ".cvl" in any letter case ("Alps.cvl.zip" -> "Alps.cvl", "SHOW.CVL.zip"
// -> "SHOW.CVL", "Pack.zip" -> "Pack.cvl").
QString ArchiveDocumentPath(const QString& archivePath);

// Every path a show writes for a document: the document (its container while it is open), the
// four part files, the archive ("<document>.zip" while it is open), the backup
// ("<document>.bak"), the media folder with "Audio" and "Pictures" (all three empty for a
// name ShowNameRefusal refuses) and the lock file a program holds while the show is open in it
// ("<document>.lock", files/ShowHold.h). Every road that writes a show asks about this list.
struct TShowPaths {
    QString Document;
    QString Description, Magazine, Slide, Timeline;
    QString Archive, Backup;
    QString MediaFolder, Audio, Pictures;
    QString Lock;
    // The files among them that hold the show: document, parts, archive, backup (not the lock
    // file, which holds nothing of it).
    QStringList Files() const;
    // The four part files: description, magazines, slots, steps.
    QStringList Parts() const;
};
TShowPaths ShowPaths(const QString& documentPath);

// The files beside a document that its show would overwrite or delete when it writes there:
// the four part files, the archive name, the backup where no document lies (another show's,
// which the show's backup or a close without backups would replace or delete) and the plain
// files of the media folder's "Audio" and "Pictures" (what the media helpers delete; dot
// files, links and sub-folders stay). Absolute paths, parts first, then the archive, the
// backup and the media sorted. With `replacingTheShow` (a save of another show under the name
// of one that lies there) that show's backup is in the way too: the save deletes or replaces it.
QStringList FilesInTheShowsWay(const QString& documentPath, bool replacingTheShow = false);

// The room a file written beside its target under a temporary name takes in addition to the
// target's name (".XXXXXX" of Qt's saved files, of libzip and of the checked copy).
constexpr int TemporaryNameSuffixLength = 7;
// The longest file name the file system of a folder (or of the nearest folder above that
// exists) takes, in bytes; never above 255 characters, which FAT and NTFS disks keep to even
// where they tell a larger number of bytes.
int NameMaxBytes(const QString& folder);
constexpr int NameMaxCharacters = 255;

// Why a show cannot write its files for a document: the name gives it no media folder of its own
// (ShowNameRefusal), a folder stands where one of its files goes, or a file it writes (with the
// room of a temporary name beside it) would have a name too long for the file system. Empty
// when none of these holds.
QString ShowPlaceRefusal(const QString& documentPath);

// The file managers' list of hidden names (".hidden" in the folder above `folder`, one name a
// line) with the folder's name added or taken out. Only that name's line changes; every other
// byte of the user's lines stays (a list that does not end with a line break gets the name after
// one, and loses that break with it). A list that cannot be read is left alone; one that ends
// up empty goes, or where it cannot, is written empty. A name with a line break is never listed.
// The change is noted in the record of the action running (TFilesAside::Current) before it is made.
void SetHiddenName(const QString& folder, bool hidden);
// The hidden list a folder's name stands in: ".hidden" in the folder above it.
QString HiddenListOf(const QString& folder);
// The bytes of a hidden list: empty where there is none, none where it cannot be read.
std::optional<QByteArray> HiddenListBytes(const QString& listFile);
// Whether the folder's name is a line of the list's bytes.
bool HiddenNameIn(const QByteArray& list, const QString& folder);

// Removes a show's media folder as the program fills it: the plain files of its "Audio" and
// "Pictures" (dot files, links and sub-folders stay), then each of the three folders that is
// empty; the media folder's line in the hidden list goes with it.
void RemoveMediaFolder(const QString& mediaFolder);
// What RemoveMediaFolder removes: the plain files of "Pictures" and "Audio", and the three
// folders (the two sub-folders first); nothing for no media folder.
QStringList MediaFolderFiles(const QString& mediaFolder);
QStringList MediaFolders(const QString& mediaFolder);
