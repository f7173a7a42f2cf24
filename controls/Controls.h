#pragma once
// Puts every concrete control class into the creator registry, over the
// stand-ins the markup loader starts with.

class CreatorRegistry;

void registerControls(CreatorRegistry& registry);
