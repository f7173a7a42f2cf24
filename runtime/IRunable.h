#pragma once
// A work item that runs on the UI thread, posted from any thread.

#include <memory>

namespace NvService {

class IRunable {
public:
    virtual ~IRunable() = default;
    virtual void run() = 0;
};

using RunablePtr = std::shared_ptr<IRunable>;

} // namespace NvService
