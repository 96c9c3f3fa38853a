#pragma once
// A table image as text, for the tbldump tool, tests and debugging: name, format version,
// compression, definitions, then every record with its values (nulls as NULL, BLOBs as their
// byte count).

#include "files/TableImage.h"

#include <QString>

QString DumpTableImage(const TTableImage& image);
