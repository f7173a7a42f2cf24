#include "ShippedPrelude.h"

#include "ChunkResults.h"
#include "TestSupport.h"

std::vector<std::string> runShippedPrelude(lua_State* L)
{
    const auto bytes = TestSupport::readFileBytes(PRELUDE_SCRIPT);
    if (!bytes || bytes->empty())
        return {"error", "the prelude cannot be read"};
    return chunkResults(L, std::string(bytes->begin(), bytes->end()));
}
