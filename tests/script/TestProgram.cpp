// A program for the tests to start:
//   TestProgram exit CODE             ends at once with CODE
//   TestProgram hold STARTED RELEASE  signals the event STARTED, then runs
//                                     until the event RELEASE is signalled
//                                     (at most a minute)

#include "runtime/UniqueHandle.h"

#include <shellapi.h>

#include <string>

namespace {

int hold(const wchar_t* started, const wchar_t* release)
{
    UniqueHandle startedEvent(OpenEventW(EVENT_MODIFY_STATE, FALSE, started));
    UniqueHandle releaseEvent(OpenEventW(SYNCHRONIZE, FALSE, release));
    if (!startedEvent || !releaseEvent)
        return 2;
    SetEvent(startedEvent.get());
    return WaitForSingleObject(releaseEvent.get(), 60000) == WAIT_OBJECT_0 ? 0 : 3;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring mode = count > 1 ? arguments[1] : L"";
    int result = 1;
    if (mode == L"exit" && count == 3)
        result = _wtoi(arguments[2]);
    else if (mode == L"hold" && count == 4)
        result = hold(arguments[2], arguments[3]);
    LocalFree(arguments);
    return result;
}
