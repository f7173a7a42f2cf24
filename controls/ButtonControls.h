#pragma once
// The button family's markup elements.

class CreatorRegistry;

// Makes "Button", "ToggleButton", "CheckBox", "RadioButton", "IconButton",
// "ToggleIconButton" and "ImageButton" build their own classes.
void registerButtonControls(CreatorRegistry& registry);
