#pragma once
// A JSON value: a handle to a shared, reference-counted value of one of six
// kinds. Copying a handle shares the value, so a member of one container can
// be placed into another without copying it. Reference counts are plain:
// values must stay on one thread.
//
// Misuse (a member of a non-object, a missing key, unparsable text) throws
// one of the J*Exception types; they never leave the settings subsystem.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace System {

class JObject {
public:
    // The numeric codes are part of JTypeException.
    enum Type : int32_t { Null = 0, Number = 1, Boolean = 2, Object = 3, Array = 4, String = 5 };

    class JObjectImplBase;
    class JObjectImplObject;
    class JObjectImplArray;
    class JObjectImplString;

    // Sorted by key, comparing UTF-16 code units.
    using Members = std::map<std::wstring, JObject>;
    using Elements = std::vector<JObject>;

    // The process-wide shared null.
    JObject();
    // An empty object, array or string; zero or false for a number or a
    // boolean; the shared null for Null.
    static JObject create(Type type);
    static JObject number(double value);
    static JObject boolean(bool value);
    static JObject string(std::wstring text);

    JObject(const JObject& other);
    JObject& operator=(const JObject& other);
    ~JObject();

    // UTF-8 text; a zero byte ends it as the end of the view does.
    static JObject parse(std::string_view text);
    // The whole file as UTF-8 text; a file that cannot be read fails at 0.
    static JObject parseFile(const std::wstring& path);

    Type type() const;
    bool isSameValue(const JObject& other) const { return m_impl == other.m_impl; }

    // Object access. A missing key is also written to the debugger output.
    JObject member(const std::wstring& key) const;
    void setMember(const std::wstring& key, const JObject& value);
    const Members& members() const;

    // Array access.
    void append(const JObject& value);
    const Elements& elements() const;

    std::wstring asString() const;
    double numberOf() const;
    bool asBoolean() const;

    // Compact, pure ASCII text; numbers are written as 32-bit integers.
    std::string serialize() const;

    // Truncation toward zero; a value outside the 32-bit range gives INT32_MIN.
    static int32_t truncated(double value);

private:
    explicit JObject(JObjectImplBase* adopted) : m_impl(adopted) {}
    const JObjectImplBase& expect(Type type) const;
    JObjectImplBase& expect(Type type);

    JObjectImplBase* m_impl;
};

} // namespace System
