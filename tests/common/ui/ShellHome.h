#pragma once
// A main window's shell folders in a temporary folder (settings file, documents, data and the
// program's folder), so that a window built in a test or a tool touches no file of the user.

#include "app/ui/Carvelin.h"

#include <QTemporaryDir>

inline TCarvelin::TShellEnvironment ShellEnvironmentIn(const QTemporaryDir& home)
{
    TCarvelin::TShellEnvironment env;
    env.SettingsFileName = home.filePath(QStringLiteral("Carvelin.ini"));
    env.DocsBase = home.filePath(QStringLiteral("docs"));
    env.AppDataBase = home.filePath(QStringLiteral("data"));
    env.ExeDir = home.filePath(QStringLiteral("bin"));
    return env;
}
