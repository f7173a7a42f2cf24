#pragma once
// Root of the control tree and of the styles: an attribute store of four small
// lists (integers, sizes, rectangles, texts) keyed by interned names. Lists
// are short and scanned by key identity; a new key goes to the head of its
// list, an existing one is overwritten in place.

#include "ui/AttrKey.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects live in the size-class pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // False leaves `value` untouched.
    bool findIntAttr(AttrKey key, int32_t& value) const;
    bool findSizeAttr(AttrKey key, SIZE& value) const;
    bool findRectAttr(AttrKey key, RECT& value) const;
    // The view stays valid until the attribute is set again or the object dies.
    bool findTextAttr(AttrKey key, std::wstring_view& value) const;

    int32_t intAttrOr(AttrKey key, int32_t fallback) const;
    RECT rectAttrOr(AttrKey key, const RECT& fallback) const;

    // Setting never repaints or relayouts by itself.
    void setIntAttr(AttrKey key, int32_t value);
    void setSizeAttr(AttrKey key, int32_t cx, int32_t cy);
    void setRectAttr(AttrKey key, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void setTextAttr(AttrKey key, std::wstring_view value);

private:
    struct IntAttr;
    struct SizeAttr;
    struct RectAttr;
    struct TextAttr;

    IntAttr* m_intAttrs = nullptr;
    SizeAttr* m_sizeAttrs = nullptr;
    RectAttr* m_rectAttrs = nullptr;
    TextAttr* m_textAttrs = nullptr;
};
