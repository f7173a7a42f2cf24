// The settings migration's own logic: the record converters on any parsed
// source. A malformed source may fail (with a J*Exception, never anything
// else); a converted one must give lists that the product can read back.
#include "settings/JKeyNotFoundException.h"
#include "settings/JObject.h"
#include "settings/JParseException.h"
#include "settings/JTypeException.h"
#include "settings/MediaListConversion.h"

#include <cstdlib>
#include <string_view>

namespace {

using System::JObject;

void expectReadable(const JObject& list)
{
    if (list.type() != JObject::Array)
        std::abort();
    const std::string text = list.serialize();
    if (JObject::parse(text).serialize() != text)
        std::abort();
}

template <typename Convert>
void convertOrFail(const JObject& source, Convert convert)
{
    try {
        convert(source);
    } catch (const System::JKeyNotFoundException&) {
    } catch (const System::JTypeException&) {
    }
}

} // namespace

// The first byte picks the converter, the rest is the source text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    JObject source;
    try {
        source = JObject::parse(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const System::JParseException&) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        convertOrFail(source, [](const JObject& s) { expectReadable(MediaListConversion::images(s)); });
        break;
    case 1:
        convertOrFail(source, [](const JObject& s) { expectReadable(MediaListConversion::videos(s)); });
        break;
    default:
        convertOrFail(source, [](const JObject& s) {
            const MediaListConversion::Songs songs = MediaListConversion::songs(s);
            expectReadable(songs.native);
            expectReadable(songs.norvik);
            expectReadable(songs.local);
            if (songs.files.size() != songs.norvik.elements().size() + songs.local.elements().size())
                std::abort();
        });
        break;
    }
    return 0;
}
