#pragma once
// The tab control and its tab items.

class CreatorRegistry;

// Registers their element names, replacing the stand-ins the registry
// starts with.
void registerTabControls(CreatorRegistry& registry);
