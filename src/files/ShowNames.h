#pragma once
// The names a show document gives the files beside it. A document "D.cvl" keeps its working
// files ("D.txt", "D.mg.tbl", "D.sl.tbl", "D.tl.tbl", "D.cvl.zip") and its media folder "D" in
// its own folder, all named after the show name "D". Every name here is made from the
// document's file name alone, so no working file and no media folder lies outside that folder.

#include <QString>
#include <QStringList>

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

// The files beside a document that its show would overwrite or delete when it writes its
// working files and media there: the four part files, the archive name (document + ".zip") and
// the plain files of the media folder's "Audio" and "Pictures" (what the media helpers delete;
// dot files, links and sub-folders stay). Absolute paths, parts first, then the media sorted.
QStringList FilesInTheShowsWay(const QString& documentPath);
