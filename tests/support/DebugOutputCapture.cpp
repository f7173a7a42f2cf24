/*
 * Turns the exceptions that OutputDebugString raises into a list of strings. The constructor
 * empties the list and puts a vectored handler at the front of the chain, the handler appends each
 * write, and the readers copy the list out under the same lock. The list belongs to the process,
 * not to the object, so a new capture drops what an earlier one gathered.
 */
#include "tests/support/DebugOutputCapture.h"

#include <mutex>

namespace {

// DBG_PRINTEXCEPTION_WIDE_C, missing from older SDK headers.
constexpr DWORD kWidePrintException = 0x4001000A;

std::mutex linesLock;
std::vector<std::wstring> capturedLines;

std::wstring widened(const char* text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator, so "abc" gives 4 and a string of 3. A failed count of 0
    // gives an empty string.
    std::wstring out(size_t(n > 0 ? n - 1 : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

// Marking the exception handled is what a debugger does: the wide call then
// does not repeat itself as a narrow one.
LONG CALLBACK onException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode == kWidePrintException && record.NumberParameters >= 2) {
        // The handler runs on the thread that wrote the output, so several threads can append here
        // at once.
        std::lock_guard lock(linesLock);
        capturedLines.emplace_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2) {
        std::lock_guard lock(linesLock);
        capturedLines.push_back(widened(reinterpret_cast<const char*>(record.ExceptionInformation[1])));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

DebugOutputCapture::DebugOutputCapture()
{
    std::lock_guard lock(linesLock);
    capturedLines.clear();
    m_handler = AddVectoredExceptionHandler(1, onException);
}

DebugOutputCapture::~DebugOutputCapture()
{
    RemoveVectoredExceptionHandler(m_handler);
}

std::vector<std::wstring> DebugOutputCapture::lines() const
{
    std::lock_guard lock(linesLock);
    return capturedLines;
}

std::wstring DebugOutputCapture::text() const
{
    std::wstring joined;
    for (const std::wstring& line : lines())
        joined += line;
    return joined;
}
