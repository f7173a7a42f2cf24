#pragma once
// The scrolling controls: scroll bar, scroll panel and list box, and the
// combo box with its drop-down list.

class CreatorRegistry;

// Registers their element names, replacing the stand-ins the registry
// starts with.
void registerListControls(CreatorRegistry& registry);
