#pragma once
// The rollback of an update. Every file the update replaces or deletes is
// first moved (a rename on the same volume) into a hidden, administrators-only
// backup folder inside the install folder; paths that did not exist are
// recorded as new. A journal in the backup folder names each step before it
// is taken, so that a rollback can be finished by the next start of setup if
// the process was killed. A machine-wide record names the install folders
// whose update has not finished.

#include "script/UpdateJournal.h"

#include "runtime/UniqueHandle.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class UpdateBackup {
public:
    // A numbered one (".vidora-backup.1") while files of an earlier backup
    // are still in use until the next boot.
    static constexpr const wchar_t* kFolderName = L".vidora-backup";
    static constexpr const wchar_t* kJournalName = L"journal";

    // Starts the backup for an update of `installFolder`, an existing folder
    // (a trailing backslash is optional). An earlier update of that folder
    // that was interrupted is rolled back first. Null when the backup folder
    // cannot be made safely.
    static std::unique_ptr<UpdateBackup> begin(std::wstring installFolder);

    // Start-up: rolls back every interrupted update that the machine-wide
    // record names (or completes its cleanup, when it had succeeded). An
    // update still running in another process is left alone.
    static void recoverInterrupted();

    // Rolls back an interrupted update left in `installFolder`, if there is
    // one. False while a running update holds it or a file could not be put
    // back (the journal is then kept for the next try).
    static bool recoverFolder(std::wstring installFolder);

    ~UpdateBackup();
    UpdateBackup(const UpdateBackup&) = delete;
    UpdateBackup& operator=(const UpdateBackup&) = delete;

    // Before `path` (inside the install folder) is replaced or deleted: an
    // existing file is moved into the backup, a missing path is recorded as
    // new; an existing folder needs nothing. False for a path outside the
    // install folder or a file that cannot be moved (held by a program).
    bool backUp(const std::wstring& path) { return backUp(std::vector<std::wstring>{path}) == 1; }
    // The same for each path in turn, with the journal written and flushed
    // once for all of them first (a line for a step never taken is
    // harmless); stops at the first that fails. How many were backed up.
    size_t backUp(const std::vector<std::wstring>& paths);
    // A COM server registered before the update, kept in the machine-wide
    // record; registered again with regsvr32 after a rollback has put the
    // files back.
    bool recordComServer(const std::wstring& module);
    // Puts every backed-up file back, removes the new ones and registers the
    // recorded COM servers again. True when every file is back.
    bool rollback();
    // The update succeeded: removes the backup (files still in use are
    // deleted at the next boot). True when the journal says so on disk.
    bool commit();

private:
    UpdateBackup(std::wstring installFolder, std::wstring backupFolder, UniqueHandle folderLock, UpdateJournal journal);
    struct Step {
        enum Kind { Refused, Nothing, RecordNew, Move } kind;
        std::wstring relative;
    };
    Step stepFor(const std::wstring& path) const;

    enum class Recovery { Nothing, Completed, RolledBack, Failed };
    static Recovery recoverBackup(const std::wstring& installFolder, const std::wstring& backupFolder);

    std::wstring m_installFolder; // with a trailing backslash
    std::wstring m_backupFolder;  // inside it, with a trailing backslash
    UniqueHandle m_folderLock;    // keeps the backup folder from being renamed or removed
    UpdateJournal m_journal;
    std::set<std::wstring> m_recorded; // relative paths, lower case
    bool m_finished = false;
};
