#pragma once
// Unpacking one archive entry to a file on disk.

#include "runtime/PackedArchive.h"

#include <string>

// Writes the entry `entryName` ("\" and "/" both separate folders) to
// `target`, whose folder must exist. A target that exists is replaced by a
// file written beside it and only then moved over it, so a failed or partial
// write leaves an earlier file as it was. A read-only target is replaced.
// False when the entry is missing or the file could not be written in full.
bool extractFile(const PackedArchive& archive, std::wstring entryName, const std::wstring& target);
