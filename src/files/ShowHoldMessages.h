#pragma once
// What the user is told and asked about a program's hold on a show (files/ShowHold.h): the hold
// taken before a show is opened or written, with its refusals and questions.

#include <QString>

class TShowHold;

// What a hold is taken for: a show's opening, or a write of a show under a name (a save under a
// new name, the save at closing, the split's parts, the copy from a read-only drive).
enum class THoldFor { Opening, Writing };
// Takes the hold of the show of `document` before it is opened or written there. Where another
// program holds the show, or the file lies in the untitled folder of another program that
// lives, the user is told why and nothing changes (false). Where the disk keeps no locks and a
// lock file lies there already that may be a living program's (TShowHold::Take tells), nothing
// tells whether a program holds the show: the user is asked, with "Nein" the default, and "Ja"
// goes on. A lock file that cannot be made is told as a file that cannot be written.
// `ownUntitledFolder` is the program's own untitled folder.
bool TakeShowHold(const QString& document, TShowHold& hold, THoldFor purpose, const QString& ownUntitledFolder);
// "Die Dia-Show "<document>" ist in einem anderen Programm geöffnet ..."
QString ShowHeldText(const QString& document, THoldFor purpose);
// "Die Datei "<document>" liegt im Ordner "<folder>", den ein anderes Programm ..."
QString InUntitledFolderText(const QString& document, const QString& folder, THoldFor purpose);
// The questions where the disk keeps no locks: of the show's lock file (`lockFile`, as its folder
// lists it), of an untitled folder.
QString HoldUnknownText(const QString& document, const QString& lockFile, THoldFor purpose);
QString UntitledFolderUnknownText(const QString& document, const QString& folder, THoldFor purpose);
