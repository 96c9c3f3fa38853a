#pragma once
// File dates the program sets itself.

#include <QString>

// Sets the file's modification time to now; does nothing (false) when the file cannot be opened.
bool TouchFile(const QString& path);
