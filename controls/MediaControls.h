#pragma once
// The controls that show moving or outside content: the slideshow and the
// embedded web browser.

class CreatorRegistry;

// Registers their element names, replacing the stand-ins the registry
// starts with.
void registerMediaControls(CreatorRegistry& registry);
