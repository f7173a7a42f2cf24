#pragma once
// The key of every attribute that layouts, styles or the code name, one per
// line of Attributes.def, under the attribute's own name (or, for a name
// that is a C++ keyword, the identifier its line gives).

#include "ui/AttrKey.h"

class AttrKeys {
public:
#define NAMED_ATTRIBUTE(Kind, identifier, text) static inline const AttrKey identifier = AttrKey::intern(L"" text);
#define CODE_ATTRIBUTE(name) static inline const AttrKey name = AttrKey::intern(L"" #name);
#include "ui/Attributes.def"
};
