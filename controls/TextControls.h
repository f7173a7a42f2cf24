#pragma once
// Registers the text entry controls with the markup's creator registry, in
// place of the stand-ins that their element names build until then.

class CreatorRegistry;

void registerTextControls(CreatorRegistry& registry);
