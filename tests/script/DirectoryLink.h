#pragma once
// Makes a link to a folder for tests: a junction where the system can make
// one, else (under Wine, which has no junctions yet) a symbolic link of the
// host's file system, which Wine shows as a reparse point.

#include <string>

bool makeDirectoryLink(const std::wstring& link, const std::wstring& target);

// Removes such a link, never what it points to.
void removeDirectoryLink(const std::wstring& link);
