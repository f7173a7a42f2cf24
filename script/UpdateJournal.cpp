/*
 * Writes journal lines through to the disk and splits journal text back into lines. append joins
 * its lines into one UTF-8 buffer for a single write; read takes a handle the caller has opened
 * and undoes the format, first at line ends, then at tabs. An unreadable, oversized or empty
 * journal gives an empty list, so read does not tell these apart.
 */
#include "script/UpdateJournal.h"

#include "runtime/Utf8.h"

#include <windows.h>

namespace {

UpdateJournal::Line parseLine(const std::string& line)
{
    const size_t tab = line.find('\t');
    // Only the first tab separates: "a<TAB>b<TAB>c" gives kind "a" and argument "b<TAB>c". Without
    // a tab the whole line is the kind.
    if (tab == std::string::npos)
        return {toWide(line), {}};
    return {toWide(line.substr(0, tab)), toWide(line.substr(tab + 1))};
}

// Journals are small; a larger file is not one of ours.
constexpr DWORD kMaxJournalBytes = 4 << 20;

} // namespace

UpdateJournal UpdateJournal::create(const std::wstring& path)
{
    return UpdateJournal(UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
}

std::vector<UpdateJournal::Line> UpdateJournal::read(HANDLE file)
{
    std::vector<Line> lines;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxJournalBytes)
        return lines;
    std::string text(size_t(size.QuadPart), '\0');
    DWORD got = 0;
    // Reading begins at the handle's current position, so a handle not at the start comes up short
    // and yields no lines.
    if (!text.empty() && (!ReadFile(file, text.data(), DWORD(text.size()), &got, nullptr) || got != text.size()))
        return lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(parseLine(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

bool UpdateJournal::append(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += toUtf8(line.kind) + '\t' + toUtf8(line.argument) + '\n';
    DWORD written = 0;
    // The flush runs only after a complete write; an empty m_file gives false before any call.
    return m_file && WriteFile(m_file.get(), text.data(), DWORD(text.size()), &written, nullptr) &&
           written == text.size() && FlushFileBuffers(m_file.get());
}
