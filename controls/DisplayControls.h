#pragma once
// The controls that show rather than edit: labels, link label, image,
// separator, title bar, progress bar and slider.

class CreatorRegistry;

// Registers their element names, replacing the stand-ins the registry
// starts with.
void registerDisplayControls(CreatorRegistry& registry);
