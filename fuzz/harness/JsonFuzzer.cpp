// JSON text: parsing, and for what parses the compact form, which must parse
// again and then be written the same way.
#include "settings/JObject.h"
#include "settings/JParseException.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::JObject value;
    try {
        value = System::JObject::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const System::JParseException&) {
        return 0;
    }
    // Numbers are written as integers, so the first form is the one that is
    // stable; it must not fail to parse.
    const std::string first = value.serialize();
    const std::string second = System::JObject::parse(first).serialize();
    if (first != second)
        std::abort();
    return 0;
}
