#pragma once
// The record conversion of the settings migration: the media lists of
// another product layout, parsed, into the lists the installed product
// reads. Standard C++ only, so that a host build can fuzz it. Each converter
// throws a J*Exception where its source is malformed (a missing member, a
// value of the wrong kind) and then yields nothing. Records are found by id
// through an index, so a list converts in time linear in its size.

#include "settings/JObject.h"

#include <string>
#include <vector>

class MediaListConversion {
public:
    // The "path" of every image, in source order.
    static System::JObject images(const System::JObject& source);

    // One entry per id of the "sequence" that has a video, in its order; a
    // repeated id adds the video again.
    static System::JObject videos(const System::JObject& source);

    struct Songs {
        System::JObject native; // the play order
        System::JObject norvik; // downloaded songs (a non-zero "song_id")
        System::JObject local;  // the user's own songs
        std::vector<std::wstring> files; // every "song_path", in list order
    };
    static Songs songs(const System::JObject& source);
};
