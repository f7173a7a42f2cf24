#pragma once
// What the product can touch in the Wine prefix, as text entries to compare
// two moments: the files and folders under the program files, the all-users
// start menu and desktop and the product's application-data folder, and a
// registry export of the software keys of the user and the machine (both
// registry views, the classes included), without Wine's own settings.

#include <set>
#include <string>
#include <vector>

class PrefixSnapshot {
public:
    static PrefixSnapshot take();

    // "+ entry" for what is here and not in `earlier`, "- entry" the other way.
    std::vector<std::wstring> changesSince(const PrefixSnapshot& earlier) const;

private:
    std::set<std::wstring> m_entries;
};
