#pragma once
// File work in folders that programs of lower rights can change: the user's
// profile (roaming data, temp folder) and whatever lies below it. Both setup
// programs run elevated, so a link or a hard link planted there must never
// make them write or delete outside the place they meant.
//
// A path is opened one component at a time from a trusted root (the user's
// profile folder for a path inside it, else the root of the path's volume),
// each component relative to the handle of the one above it and without
// following links, as openat and unlinkat do. Every handle is checked to be
// the entry asked for: it is not a reparse point, and its final path is its
// parent's final path and its own name. So a link is never entered (where
// the system opens the link itself it is removed as a link), and a folder
// swapped for a link after it was listed is not followed. The folders of an
// open SafeFolder are held without delete sharing, so nothing on its path
// can be renamed or replaced while it is in use.
//
// Files are deleted by handle, and only with one link; a file is written as
// a new temporary file in the same folder that is then renamed over the
// target, so no write goes through a hard link.

#include "runtime/UniqueHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SafeFolder {
public:
    // The folder at the full path `path`; nothing when a component is
    // missing, is a link or is not a folder.
    static std::optional<SafeFolder> open(const std::wstring& path);

    // The sub-folder `name` (one component), made when `create` is set and it
    // is missing.
    std::optional<SafeFolder> folder(std::wstring_view name, bool create = false) const;

    enum class ReadStatus { Read, Missing, TooLarge, Refused };
    struct ReadResult {
        ReadStatus status;
        std::string bytes;
    };
    // The whole file `name`; TooLarge (nothing read) when it holds more than
    // `limit` bytes, Refused when it is a link, a folder or has more than one
    // link.
    ReadResult readFile(std::wstring_view name, size_t limit) const;

    // Replaces (or creates) the file `name` with `bytes`, through a temporary
    // file and a rename. False, and nothing changed, when the present file is
    // a link, a folder or has more than one link.
    bool replaceFile(std::wstring_view name, std::string_view bytes) const;

    // Deletes the file `name`, clearing its read-only attribute first; a link
    // is removed as a link. False when nothing was deleted.
    bool removeFile(std::wstring_view name) const;

    // Deletes `name` with everything below it; links are removed, never
    // entered. Failures are ignored.
    void removeTree(std::wstring_view name) const;

    // Renames the entry `from` to `to` in this folder; never replaces.
    bool rename(std::wstring_view from, std::wstring_view to) const;

    // Deletes the file that the full path `path` names when, once opened, its
    // final path lies below this folder, `mayRemove` agrees to its path
    // relative to this folder, and it has one link.
    bool removeFileBelow(const std::wstring& path, const std::function<bool(std::wstring_view)>& mayRemove) const;

    // The final path of this folder ("\\?\C:\..."); only a volume root ends
    // with a backslash.
    const std::wstring& finalPath() const { return m_finalPath; }

    // The script functions' forms: the folder above `path` is opened as above.
    static bool removeFileAt(const std::wstring& path);
    static void removeTreeAt(const std::wstring& path);

    // For tests: called after a folder was listed, before its entries go.
    static void (*afterListing)(const std::wstring& folderFinalPath);

private:
    SafeFolder(std::vector<std::shared_ptr<UniqueHandle>> chain, std::wstring finalPath)
        : m_chain(std::move(chain)), m_finalPath(std::move(finalPath)) {}
    HANDLE handle() const { return m_chain.back()->get(); }

    // The folder handles from the root down to this one.
    std::vector<std::shared_ptr<UniqueHandle>> m_chain;
    std::wstring m_finalPath;
};
