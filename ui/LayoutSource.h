#pragma once
// Where windows that load their tree by layout name get it: start-up installs
// the markup subsystem's layout loader here; tests may install their own.
// UI thread only.

#include <functional>
#include <memory>
#include <string_view>

class Control;

class LayoutSource {
public:
    using Loader = std::function<std::unique_ptr<Control>(std::wstring_view name)>;

    // An empty loader uninstalls.
    static void install(Loader loader);
    // The detached tree of layout `name`; null without a loader or when the
    // layout cannot be built.
    static std::unique_ptr<Control> load(std::wstring_view name);
};
