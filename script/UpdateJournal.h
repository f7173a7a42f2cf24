#pragma once
// The journal of one update: a text file of lines "kind<TAB>argument", each
// written and flushed to disk before the step it names, so that whatever
// happens after a line is known to the next reader. Lines are UTF-8.

#include "runtime/UniqueHandle.h"

#include <string>
#include <vector>

class UpdateJournal {
public:
    struct Line {
        std::wstring kind;
        std::wstring argument;
    };

    // Creates `path` afresh, writable by this process only while it is open.
    static UpdateJournal create(const std::wstring& path);
    // Every whole line of the open journal `file`, from its start; a line
    // cut short by a kill (no line end) is left out.
    static std::vector<Line> read(HANDLE file);

    UpdateJournal() = default;
    bool valid() const { return bool(m_file); }
    // True once the line is on the disk.
    bool append(const std::wstring& kind, const std::wstring& argument) { return append({{kind, argument}}); }
    // Every line in one write and one flush; true once they are on the disk.
    bool append(const std::vector<Line>& lines);
    void close() { m_file.reset(); }

private:
    explicit UpdateJournal(UniqueHandle file) : m_file(std::move(file)) {}

    UniqueHandle m_file;
};
