// Attribute values: the text of an attribute as the layout reader hands it on
// (UTF-8 converted to UTF-16), through every value parser of the setters.
#include "markup/loader/AttributeValues.h"
#include "markup/loader/XmlEnvironment.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring value = XmlEnvironment::toWide(std::string_view(reinterpret_cast<const char*>(data), size));
    AttributeValues::integer(value);
    AttributeValues::rect(value);
    AttributeValues::size(value);
    if (AttributeValues::colour(value) > 0xFFFFFF)
        std::abort();
    return 0;
}
