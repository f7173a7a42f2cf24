#pragma once
// Which programs hold files open, through the system's Restart Manager where
// Windows offers it (loaded from the system folder only).

#include <optional>
#include <string>
#include <vector>

namespace RestartManager {

// The full executable paths of the processes that hold any of `files`
// open, without repeats. Nothing when the system has no Restart Manager or
// it could not answer.
std::optional<std::vector<std::wstring>> programsHolding(const std::vector<std::wstring>& files);

} // namespace RestartManager
