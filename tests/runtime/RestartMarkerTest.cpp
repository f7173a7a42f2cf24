/*
 * Checks how a marker file in the temp folder is tied to one boot through the registry's
 * ShutdownTime value. Tests set or remove that value, let writeRestartMarker copy it into
 * "vidora_restart", and ask checkPendingRestart whether the copy still matches the registry. The
 * value is the machine's own, so the fixture saves it first, puts it back on destruction and skips
 * its tests where the key cannot be opened for writing. The link tests compare file contents and
 * the list of boot deletions before and after the calls.
 */
#include "tests/support/FileLinks.h"
#include "tests/runtime/PrivateTempFolder.h"
#include "runtime/RestartMarker.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr wchar_t kWindowsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Windows";

using Bytes = std::vector<uint8_t>;

// The system's ShutdownTime value, set as a test needs it and put back (or
// removed again) afterwards.
class ShutdownTimeValue {
public:
    // When the key cannot be opened, m_key stays empty; writable() then reports false and the
    // destructor changes nothing.
    ShutdownTimeValue()
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
            return;
        m_key.reset(opened);
        DWORD type = 0;
        DWORD size = 0;
        // The first query passes no buffer and fetches only type and size, so the second can fill
        // a buffer of the right length.
        if (RegQueryValueExW(m_key.get(), L"ShutdownTime", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            m_saved.emplace(size);
            m_savedType = type;
            RegQueryValueExW(m_key.get(), L"ShutdownTime", nullptr, nullptr, m_saved->data(), &size);
        }
    }
    ~ShutdownTimeValue()
    {
        if (!m_key)
            return;
        // An engaged m_saved means the value existed, even with zero length, and is written back
        // with its old type. A disengaged one means it was absent, so whatever a test set is
        // deleted.
        if (m_saved)
            RegSetValueExW(m_key.get(), L"ShutdownTime", 0, m_savedType, m_saved->data(), DWORD(m_saved->size()));
        else
            RegDeleteValueW(m_key.get(), L"ShutdownTime");
    }

    bool writable() const { return bool(m_key); }
    // The result is not checked, so callers depend on SetUp having skipped the test when the key
    // is not open.
    void set(const Bytes& bytes) { RegSetValueExW(m_key.get(), L"ShutdownTime", 0, REG_BINARY, bytes.data(), DWORD(bytes.size())); }
    void remove() { RegDeleteValueW(m_key.get(), L"ShutdownTime"); }

private:
    UniqueRegKey m_key;
    std::optional<Bytes> m_saved;
    DWORD m_savedType = REG_BINARY;
};

class RestartMarker : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test changes the value
        // without a saved copy.
        if (!shutdownTime.writable())
            GTEST_SKIP() << "HKLM\\" << "SYSTEM\\...\\Windows is not writable here";
    }

    bool markerExists() const { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::optional<Bytes> markerBytes() const { return TestSupport::readFileBytes(marker); }

    // Members are built in declaration order: marker's initializer calls temp.path(), so temp must
    // come first. Destruction runs backwards and restores the registry value before the folder
    // object goes.
    PrivateTempFolder temp;
    const std::wstring marker = temp.path() + L"vidora_restart";
    ShutdownTimeValue shutdownTime;
};

// The paths that the system deletes at the next boot, as one text.
std::wstring pendingBootDeletions()
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return {};
    UniqueRegKey key(opened);
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    // The size comes in bytes, hence the division. The value is a list of strings with null
    // characters between them; the wstring keeps these, so find() can search past the first entry.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
    return text;
}

// The unique part of a temp folder path, as it shows in other spellings.
std::wstring leafOf(const std::wstring& folder)
{
    // The trailing backslash is skipped first. For "C:\Temp\abc\" end is 10, the backslash before
    // the leaf is at 7, and substr(8, 3) gives "abc".
    const size_t end = folder.find_last_not_of(L'\\');
    return folder.substr(folder.find_last_of(L'\\', end) + 1, end - folder.find_last_of(L'\\', end));
}

// The two values differ in the last byte only, so a comparison that stops short of eight bytes
// would take them for the same boot.
const Bytes kFirstBoot = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kSecondBoot = {1, 2, 3, 4, 5, 6, 7, 9};

TEST_F(RestartMarker, NoMarkerMeansNoPendingRestart)
{
    EXPECT_FALSE(checkPendingRestart());
    EXPECT_FALSE(markerExists());
}

TEST_F(RestartMarker, MarkerOfThisBootIsPendingAndStays)
{
    shutdownTime.set(kFirstBoot);
    writeRestartMarker();
    EXPECT_EQ(markerBytes(), kFirstBoot);
    EXPECT_NE(pendingBootDeletions().find(leafOf(temp.path())), std::wstring::npos) << "not deleted at the next boot";
    EXPECT_TRUE(checkPendingRestart());
    // The second call shows that checking does not use up the marker.
    EXPECT_TRUE(checkPendingRestart());
    EXPECT_EQ(markerBytes(), kFirstBoot);
}

TEST_F(RestartMarker, MarkerOfAnEarlierBootIsDeletedSilently)
{
    shutdownTime.set(kFirstBoot);
    writeRestartMarker();
    // Changing the value after the marker was written stands in for a real restart.
    shutdownTime.set(kSecondBoot);
    EXPECT_FALSE(checkPendingRestart());
    EXPECT_FALSE(markerExists());
}

TEST_F(RestartMarker, MarkerThatIsNotEightBytesIsDeleted)
{
    shutdownTime.set(kFirstBoot);
    // The four and seven byte contents are prefixes of kFirstBoot, so comparing only the bytes
    // present would wrongly report a match.
    for (const Bytes& content : {Bytes{}, Bytes{1, 2, 3, 4}, Bytes{1, 2, 3, 4, 5, 6, 7}}) {
        ASSERT_TRUE(TestSupport::writeFileBytes(marker, content.data(), content.size()));
        EXPECT_FALSE(checkPendingRestart()) << content.size() << " bytes";
        EXPECT_FALSE(markerExists()) << content.size() << " bytes";
    }
}

TEST_F(RestartMarker, UnreadableShutdownTimeCountsAsZerosBothTimes)
{
    const Bytes zeros(8, 0);
    // The nine-byte value begins with the bytes of kFirstBoot, so a reader that cut it to eight
    // would write those instead of the expected zeros.
    for (bool tooLong : {false, true}) {
        if (tooLong)
            shutdownTime.set({1, 2, 3, 4, 5, 6, 7, 8, 9});
        else
            shutdownTime.remove();
        writeRestartMarker();
        EXPECT_EQ(markerBytes(), zeros) << (tooLong ? "nine-byte value" : "no value");
        EXPECT_TRUE(checkPendingRestart()) << (tooLong ? "nine-byte value" : "no value");
    }
    // The marker still holds zeros from the loop; a readable value now differs from it, so the
    // restart no longer counts as pending.
    shutdownTime.set(kFirstBoot);
    EXPECT_FALSE(checkPendingRestart());
}

// The build makes "vidora_restart" in LINKED_TEMP a symbolic link to a
// folder holding a "kept" file; Wine reports such a link as a reparse point.
TEST(RestartMarkerLink, ReparsePointAtTheMarkerPathIsLeftAlone)
{
    PrivateTempFolder temp(LINKED_TEMP);
    const std::wstring marker = temp.path() + L"vidora_restart";
    ASSERT_TRUE(GetFileAttributesW(marker.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    // Taken before the write, so that the last comparison shows nothing was registered for
    // deletion at boot.
    const std::wstring bootDeletions = pendingBootDeletions();

    writeRestartMarker();
    EXPECT_FALSE(checkPendingRestart());

    EXPECT_TRUE(GetFileAttributesW(marker.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_TRUE(TestSupport::readFileBytes(marker + L"\\kept"));
    EXPECT_EQ(pendingBootDeletions(), bootDeletions);
}

// A file elsewhere that an attacker points the marker at: a hard link at the
// marker's name, or the temp folder itself a link to the file's folder.
TEST_F(RestartMarker, NoLinkAtTheTempFolderOrTheMarkerIsWrittenThrough)
{
    shutdownTime.set(kFirstBoot);
    const std::wstring elsewhere = temp.path() + L"elsewhere\\";
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    const std::string precious = "someone else's file";
    ASSERT_TRUE(TestSupport::writeFileBytes(elsewhere + L"vidora_restart", precious.data(), precious.size()));
    const Bytes preciousBytes(precious.begin(), precious.end());
    const std::wstring bootDeletions = pendingBootDeletions();

    ASSERT_TRUE(makeHardLink(marker, elsewhere + L"vidora_restart"));
    writeRestartMarker();
    EXPECT_FALSE(checkPendingRestart());
    // Both names lead to the same file, so reading the marker also shows whether the file
    // elsewhere was changed.
    EXPECT_EQ(markerBytes(), preciousBytes) << "hard-linked marker";
    // This removes one name of the file only; its content stays reachable under elsewhere for the
    // second half of the test.
    DeleteFileW(marker.c_str());

    ASSERT_TRUE(makeDirectoryLink(temp.path() + L"linked", elsewhere));
    {
        PrivateTempFolder linkedTemp(temp.path() + L"linked\\");
        writeRestartMarker();
        EXPECT_FALSE(checkPendingRestart());
    }
    EXPECT_EQ(TestSupport::readFileBytes(elsewhere + L"vidora_restart"), preciousBytes) << "temp folder a link";
    EXPECT_EQ(pendingBootDeletions(), bootDeletions);
    // The order matters: the link goes before its target, and RemoveDirectoryW needs the folder to
    // be empty.
    removeDirectoryLink(temp.path() + L"linked");
    DeleteFileW((elsewhere + L"vidora_restart").c_str());
    RemoveDirectoryW(elsewhere.c_str());
}

} // namespace
