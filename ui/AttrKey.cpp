/*
 * Keeps one set of names for the whole process and hands out keys that hold the address of the
 * set's own string.
 */
#include "ui/AttrKey.h"

#include <set>
#include <string>

namespace {

// Node-based, so an interned string never moves.
std::set<std::wstring, std::less<>>& internedNames()
{
    static std::set<std::wstring, std::less<>> names;
    return names;
}

} // namespace

AttrKey AttrKey::intern(std::wstring_view name)
{
    auto& names = internedNames();
    // The transparent std::less<> lets find take the view directly, so a string is built only for
    // a new name.
    auto it = names.find(name);
    if (it == names.end())
        it = names.emplace(name).first;
    return AttrKey(&*it);
}

std::wstring_view AttrKey::name() const
{
    return m_name ? std::wstring_view(*m_name) : std::wstring_view();
}
