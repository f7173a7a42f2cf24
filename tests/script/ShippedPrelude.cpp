/*
 * Reads the prelude from disk and runs it through chunkResults; an unreadable or empty file gives
 * an error pair.
 */
#include "tests/script/ShippedPrelude.h"

#include "tests/script/ChunkResults.h"
#include "tests/support/TestSupport.h"

std::vector<std::string> runShippedPrelude(lua_State* L)
{
    const auto bytes = TestSupport::readFileBytes(PRELUDE_SCRIPT);
    if (!bytes || bytes->empty())
        return {"error", "the prelude cannot be read"};
    return chunkResults(L, std::string(bytes->begin(), bytes->end()));
}
