#pragma once
// DLLs that another program of the user puts into a folder that an elevated
// program starts from or looks into, under the names of system libraries
// that are not among Windows' known DLLs. Each writes a marker beside itself
// when it is loaded. While the object lives, the programs named load those
// names native-first (Wine's per-program load order in the registry), as
// Windows does: the folder of the program and the current folder before
// the system folder.
//
// version.dll is planted but left builtin: Wine's own user32 imports it, so
// under Wine it would be looked for beside every program that uses windows
// before any code of the program runs; Windows' user32 does not import it.

#include <windows.h>

#include <string>
#include <vector>

class PlantedDlls {
public:
    // `folder` ends with a backslash and exists; `programs` are file names
    // such as "VidoraSetup.exe".
    PlantedDlls(std::wstring folder, std::vector<std::wstring> programs);
    ~PlantedDlls();
    PlantedDlls(const PlantedDlls&) = delete;
    PlantedDlls& operator=(const PlantedDlls&) = delete;

    bool planted() const { return m_planted; }
    // The names whose marker showed up.
    std::vector<std::wstring> loaded() const;

    // The modules of a running process that are neither in the system
    // folders, nor the program itself, nor Wine's own builtin libraries.
    static std::vector<std::wstring> foreignModules(DWORD processId);

private:
    std::wstring m_folder;
    bool m_planted = true;
    std::vector<std::wstring> m_programs;
};
