#pragma once
// The controls that show moving content: the slideshow.

class CreatorRegistry;

// Registers their element names, replacing the stand-ins the registry
// starts with.
void registerMediaControls(CreatorRegistry& registry);
