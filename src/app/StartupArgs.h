#pragma once
// The start-up decisions that need no window: which show the command line names, whether the
// splash is shown, and where the show's folder is.

#include <QString>
#include <QStringList>
#include <Qt>

// The trimmed text cut at blanks; runs of blanks give no empty items, "" gives an empty list.
QStringList SplitAtBlanks(const QString& text);

// The start-up document among the program's arguments (argv without the program): the first
// item that contains ".cvl" (case-sensitive, anywhere in the item), with a leading double quote
// and a closing one removed. The arguments arrive already split by the shell, so a quoted path
// with blanks is one item. Empty when no item names a show.
QString StartupDocumentFromArgs(const QStringList& args);

// The folder part of a path, up to and including its last '/'; empty when it has none.
QString DocumentFolderOf(const QString& path);

// The splash is shown unless Ctrl is held at start.
bool SplashWanted(Qt::KeyboardModifiers modifiers);
