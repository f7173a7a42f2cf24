#pragma once
// Registers the multi-line edit with the markup's creator registry, in place
// of the stand-in that its element name builds until then.

class CreatorRegistry;

void registerEditControls(CreatorRegistry& registry);
