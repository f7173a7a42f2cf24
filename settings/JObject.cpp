/*
 * Implements shared JSON values: a handle points at a counted block, and copying a handle only
 * raises the count. Null, numbers and booleans use the base block, while objects, arrays and
 * strings use derived blocks that hold their contents. Accessors go through expect, which checks
 * the kind before the cast down, and the last handle to go deletes the block. There is no copy on
 * write, so a change through one handle shows in every handle to that value. Parsing, writing and
 * file access are passed on to JParser, JWriter and JEnvironment.
 */
#include "settings/JObject.h"

#include "settings/JEnvironment.h"
#include "settings/JKeyNotFoundException.h"
#include "settings/JParseException.h"
#include "settings/JParser.h"
#include "settings/JTypeException.h"
#include "settings/JWriter.h"

#include <utility>

namespace System {

class JObject::JObjectImplBase {
public:
    explicit JObjectImplBase(Type type) : type(type) {}
    JObjectImplBase(const JObjectImplBase&) = delete;
    JObjectImplBase& operator=(const JObjectImplBase&) = delete;
    // Virtual because dropReference deletes derived blocks through a base pointer.
    virtual ~JObjectImplBase() = default;

    // Fixed at construction to match the derived class; the static_casts below rely on that.
    const Type type;
    // Starts at 1 for the handle that adopts the new block, which is why the adopting constructor
    // adds nothing.
    uint32_t references = 1;
    union {
        double number = 0;
        bool boolean;
    };
};

class JObject::JObjectImplObject : public JObjectImplBase {
public:
    JObjectImplObject() : JObjectImplBase(Object) {}
    Members members;
};

class JObject::JObjectImplArray : public JObjectImplBase {
public:
    JObjectImplArray() : JObjectImplBase(Array) {}
    Elements elements;
};

class JObject::JObjectImplString : public JObjectImplBase {
public:
    explicit JObjectImplString(std::wstring text) : JObjectImplBase(String), text(std::move(text)) {}
    std::wstring text;
};

namespace {

void addReference(JObject::JObjectImplBase* impl)
{
    ++impl->references;
}

void dropReference(JObject::JObjectImplBase* impl)
{
    // Deleting a container destroys the handles in it, which drop their own references in turn, so
    // release runs down through nested values.
    if (--impl->references == 0)
        delete impl;
}

} // namespace

JObject::JObject()
{
    // Created on first use, released at process exit.
    static const JObject sharedNull(new JObjectImplBase(Null));
    // sharedNull keeps its own reference, so the count cannot reach zero while it lives. It is
    // built by the adopting constructor, so this one does not call itself.
    m_impl = sharedNull.m_impl;
    addReference(m_impl);
}

JObject JObject::create(Type type)
{
    switch (type) {
    case Null:
        return JObject();
    case Object:
        return JObject(new JObjectImplObject);
    case Array:
        return JObject(new JObjectImplArray);
    case String:
        return JObject(new JObjectImplString(std::wstring()));
    case Number:
    case Boolean:
        break;
    }
    // Numbers and booleans need no storage beyond the base block's union.
    return JObject(new JObjectImplBase(type));
}

JObject JObject::number(double value)
{
    JObject result(new JObjectImplBase(Number));
    result.m_impl->number = value;
    return result;
}

JObject JObject::boolean(bool value)
{
    JObject result(new JObjectImplBase(Boolean));
    result.m_impl->boolean = value;
    return result;
}

JObject JObject::string(std::wstring text)
{
    return JObject(new JObjectImplString(std::move(text)));
}

JObject::JObject(const JObject& other) : m_impl(other.m_impl)
{
    addReference(m_impl);
}

JObject& JObject::operator=(const JObject& other)
{
    // Add before dropping, so that assigning a value to itself (or to a
    // member of itself) cannot free it first.
    JObjectImplBase* old = m_impl;
    m_impl = other.m_impl;
    addReference(m_impl);
    dropReference(old);
    return *this;
}

JObject::~JObject()
{
    dropReference(m_impl);
}

JObject JObject::parse(std::string_view text)
{
    return JParser(text).parseDocument();
}

JObject JObject::parseFile(const std::wstring& path)
{
    const std::optional<std::string> bytes = JEnvironment::readFile(path);
    // Only a failed read ends here; an empty file goes on to parse as empty text.
    if (!bytes)
        throw JParseException(0);
    return parse(*bytes);
}

JObject::Type JObject::type() const
{
    return m_impl->type;
}

const JObject::JObjectImplBase& JObject::expect(Type type) const
{
    // The exception takes the expected kind first, then the actual one.
    if (m_impl->type != type)
        throw JTypeException(type, m_impl->type);
    return *m_impl;
}

JObject::JObjectImplBase& JObject::expect(Type type)
{
    // The const_cast only removes the const that as_const added; the block itself was never const.
    return const_cast<JObjectImplBase&>(std::as_const(*this).expect(type));
}

JObject JObject::member(const std::wstring& key) const
{
    const Members& all = members();
    const auto found = all.find(key);
    if (found == all.end()) {
        JEnvironment::debugOutput(L"KeyNotFound:");
        JEnvironment::debugOutput(key.c_str());
        JEnvironment::debugOutput(L"\n");
        throw JKeyNotFoundException(key);
    }
    // The returned handle shares the stored value, so changing an object or array through it also
    // changes what this object holds.
    return found->second;
}

void JObject::setMember(const std::wstring& key, const JObject& value)
{
    // An existing key gets the new value and its old one loses a reference. Only a handle is
    // stored, so the caller and this object share the value afterwards.
    static_cast<JObjectImplObject&>(expect(Object)).members.insert_or_assign(key, value);
}

// The reference points into the shared block: it lasts only while some handle keeps that block
// alive, and it shows later setMember calls.
const JObject::Members& JObject::members() const
{
    return static_cast<const JObjectImplObject&>(expect(Object)).members;
}

void JObject::append(const JObject& value)
{
    // push_back copies its argument before it may grow the vector, so
    // appending one of the array's own elements is safe.
    static_cast<JObjectImplArray&>(expect(Array)).elements.push_back(value);
}

// As with members, the reference lives no longer than the block; an append may also move the
// elements, which invalidates iterators and references to them.
const JObject::Elements& JObject::elements() const
{
    return static_cast<const JObjectImplArray&>(expect(Array)).elements;
}

std::wstring JObject::asString() const
{
    return static_cast<const JObjectImplString&>(expect(String)).text;
}

double JObject::numberOf() const
{
    return expect(Number).number;
}

bool JObject::asBoolean() const
{
    return expect(Boolean).boolean;
}

std::string JObject::serialize() const
{
    return JWriter::write(*this);
}

// For example, 2147483647.9 gives 2147483647 and -2147483648.9 gives -2147483648, while
// 2147483648.0 is out of range. The test comes before the cast because converting an out-of-range
// double is undefined in C++.
int32_t JObject::truncated(double value)
{
    // The open range (-2^31 - 1, 2^31) truncates into int32; NaN fails both tests.
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<int32_t>(value);
    // INT32_MIN is also a legitimate result, so a caller cannot tell from it alone that the value
    // was out of range.
    return INT32_MIN;
}

} // namespace System
