/*
 * Stores attributes in four singly linked lists, one per value type, sharing templates for lookup,
 * setting and freeing. Getters scan for the key and copy out or view the value; setters overwrite
 * a match or prepend a node. Objects and nodes both take their memory from the size-class pool,
 * which needs the block's size again on release.
 */
#include "ui/Object.h"

#include "ui/SizeClassPool.h"

namespace {

// List nodes come from the size-class pool too.
struct AttrNode {
    static void* operator new(std::size_t size) { return SizeClassPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { SizeClassPool::deallocate(block, size); }
};

} // namespace

struct Object::IntAttr : AttrNode {
    IntAttr* next;
    AttrKey key;
    int32_t value;
};

struct Object::SizeAttr : AttrNode {
    SizeAttr* next;
    AttrKey key;
    SIZE value;
};

struct Object::RectAttr : AttrNode {
    RectAttr* next;
    AttrKey key;
    RECT value;
};

struct Object::TextAttr : AttrNode {
    TextAttr* next;
    AttrKey key;
    std::wstring value;
};

namespace {

// Returns the node itself, so callers can tell an absent key from a stored zero or an empty text.
template <typename Node>
Node* findNode(Node* head, AttrKey key)
{
    for (Node* node = head; node; node = node->next)
        if (node->key == key)
            return node;
    return nullptr;
}

// Keeps at most one node per key. Setting A and then B gives the list B, A; setting A again
// changes its value and leaves the order alone.
template <typename Node, typename Value>
void setNode(Node*& head, AttrKey key, Value&& value)
{
    if (Node* node = findNode(head, key)) {
        node->value = std::forward<Value>(value);
        return;
    }
    // The empty braces initialise the AttrNode base. The old head becomes the new node's successor
    // before head is replaced.
    head = new Node{{}, head, key, std::forward<Value>(value)};
}

// Nodes are deleted through their exact type: AttrNode has no virtual destructor, and the pool
// must get back the size it was asked for.
template <typename Node>
void freeList(Node*& head)
{
    while (Node* node = head) {
        head = node->next;
        delete node;
    }
}

} // namespace

Object::~Object()
{
    freeList(m_intAttrs);
    freeList(m_sizeAttrs);
    freeList(m_rectAttrs);
    freeList(m_textAttrs);
}

void* Object::operator new(std::size_t size)
{
    return SizeClassPool::allocate(size);
}

// Because the destructor is virtual, size is that of the most derived class even when deleting
// through an Object pointer, so it matches the size given to operator new.
void Object::operator delete(void* block, std::size_t size)
{
    SizeClassPool::deallocate(block, size);
}

bool Object::findIntAttr(AttrKey key, int32_t& value) const
{
    const IntAttr* node = findNode(m_intAttrs, key);
    if (node)
        value = node->value;
    return node != nullptr;
}

bool Object::findSizeAttr(AttrKey key, SIZE& value) const
{
    const SizeAttr* node = findNode(m_sizeAttrs, key);
    if (node)
        value = node->value;
    return node != nullptr;
}

bool Object::findRectAttr(AttrKey key, RECT& value) const
{
    const RectAttr* node = findNode(m_rectAttrs, key);
    if (node)
        value = node->value;
    return node != nullptr;
}

bool Object::findTextAttr(AttrKey key, std::wstring_view& value) const
{
    const TextAttr* node = findNode(m_textAttrs, key);
    // The view points into the node's own string; no text is copied.
    if (node)
        value = node->value;
    return node != nullptr;
}

int32_t Object::intAttrOr(AttrKey key, int32_t fallback) const
{
    const IntAttr* node = findNode(m_intAttrs, key);
    return node ? node->value : fallback;
}

RECT Object::rectAttrOr(AttrKey key, const RECT& fallback) const
{
    const RectAttr* node = findNode(m_rectAttrs, key);
    return node ? node->value : fallback;
}

void Object::setIntAttr(AttrKey key, int32_t value)
{
    setNode(m_intAttrs, key, value);
}

void Object::setSizeAttr(AttrKey key, int32_t cx, int32_t cy)
{
    setNode(m_sizeAttrs, key, SIZE{cx, cy});
}

void Object::setRectAttr(AttrKey key, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    setNode(m_rectAttrs, key, RECT{left, top, right, bottom});
}

void Object::setTextAttr(AttrKey key, std::wstring_view value)
{
    // The text is copied into a new string before the node is touched, so value may even be a view
    // of the attribute being replaced.
    setNode(m_textAttrs, key, std::wstring(value));
}
