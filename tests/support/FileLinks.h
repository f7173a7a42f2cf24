#pragma once
// Links for tests of the defences against them. A link to a folder is a
// junction where the system can make one, else (under Wine, which has no
// junctions yet) a symbolic link of the host's file system, which Wine shows
// as a reparse point. A link to a file is a symbolic link (the host's under
// Wine, where it looks like a plain file), a hard link is the system's.

#include <string>

bool makeDirectoryLink(const std::wstring& link, const std::wstring& target);
bool makeFileLink(const std::wstring& link, const std::wstring& target);
bool makeHardLink(const std::wstring& link, const std::wstring& target);

// Removes a link to a folder, never what it points to.
void removeDirectoryLink(const std::wstring& link);

// Removes `folder` with everything below it, links as links, through the
// host's own tools where the folder holds host links.
void removeTreeWithLinks(const std::wstring& folder);
