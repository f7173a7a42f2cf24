#pragma once
// The install worker: a script run on its own thread, in its own interpreter
// state, against a packed archive, talking to the setup window only through
// notifyMessage. Besides the standard and system libraries its state has
// `notifyMessage`, `extractFile`, `extractFiles` and the table `config`.

#include <lua.hpp>

#include <string>

class WorkerScriptHost {
public:
    // UI thread. Starts a worker that runs the script `scriptName` against
    // the archive `archiveName`, with `config` built from `configText` (a
    // table constructor). The runnable service owns the thread, so its stop
    // waits for it. False, and no worker, while the service does not run or
    // when no thread could be created.
    static bool startWork(std::wstring scriptName, std::wstring archiveName, std::string configText);

    // Makes startWork(scriptName, archiveName, configText) a global of the
    // setup window's state.
    static void registerStartWork(lua_State* L);
};
