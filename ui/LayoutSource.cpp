/*
 * Holds one replaceable loader function and passes layout requests on to it.
 */
#include "LayoutSource.h"

#include "Control.h"

namespace {

LayoutSource::Loader& installedLoader()
{
    static LayoutSource::Loader loader;
    return loader;
}

} // namespace

void LayoutSource::install(Loader loader)
{
    installedLoader() = std::move(loader);
}

std::unique_ptr<Control> LayoutSource::load(std::wstring_view name)
{
    const Loader& loader = installedLoader();
    // Calling an empty std::function would throw, so a missing loader yields null instead.
    return loader ? loader(name) : nullptr;
}
