// The file layer for folders of the user's, attacked as a program of the
// same user would: links planted at or below the folder, a folder swapped
// for a link between listing and deleting, hard links to files elsewhere.
// Host symbolic links stand for junctions under Wine.

#include "tests/support/FileLinks.h"
#include "runtime/SafeFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::filesBelow;

// Asks about the name itself: a link counts as existing whatever it points to, and so does a
// folder.
bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An empty file gives "", so a missing one needs a text of its own to be told apart.
std::string textOf(const std::wstring& path)
{
    const auto bytes = TestSupport::readFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
}

// Holds a test's capturing lambda. The function given to SafeFolder::afterListing captures nothing
// and forwards to this one.
std::function<void(const std::wstring&)> listingHook;

// Builds a scratch folder with two sides: "user", where the tests work and plant links, and
// "elsewhere", which those links lead to. A snapshot of the second side taken in SetUp is what
// expectElsewhereUntouched compares with.
class SafeFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs apart and the counter keeps the tests of one run
        // apart. The path ends in a backslash because names are appended directly.
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        m_scratch = std::wstring(temp) + L"safe_folder_" + std::to_wstring(GetCurrentProcessId()) + L"_"
            + std::to_wstring(++serial) + L"\\";
        m_user = m_scratch + L"user\\";
        m_elsewhere = m_scratch + L"elsewhere\\";
        // Parents come before their children, since CreateDirectoryW creates one level only.
        for (const std::wstring& folder : {m_scratch, m_user, m_elsewhere, m_elsewhere + L"codecs"})
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        write(m_elsewhere + L"keep.txt", "kept");
        write(m_elsewhere + L"codecs\\codec.dll", "codec");
        write(m_elsewhere + L"list.json", "their list");
        // Hard links share the attributes of their file, so code that cleared the read-only flag
        // through a link in the user folder would change it here too.
        SetFileAttributesW((m_elsewhere + L"list.json").c_str(), FILE_ATTRIBUTE_READONLY);
        // The snapshot has to be the last step, after the files and the attribute are in place.
        m_before = filesBelow(m_elsewhere);
    }
    void TearDown() override
    {
        // The forwarding function is removed before its target; the other way round, a listing in
        // between would call an empty std::function, which throws. Both are cleared because they
        // are global and would reach into the next test.
        SafeFolder::afterListing = nullptr;
        listingHook = nullptr;
        // A read-only file cannot be deleted by an ordinary DeleteFileW, so the flag is cleared
        // before the clean-up.
        SetFileAttributesW((m_elsewhere + L"list.json").c_str(), FILE_ATTRIBUTE_NORMAL);
        removeTreeWithLinks(m_scratch);
    }

    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    static void write(const std::wstring& path, std::string_view text)
    {
        ASSERT_TRUE(TestSupport::writeFileBytes(path, text.data(), text.size()));
    }
    // Names are relative to the user folder and must list a parent before its child, as in "cache"
    // and then "cache\sub".
    void makeFolders(std::initializer_list<const wchar_t*> relative) const
    {
        for (const wchar_t* folder : relative)
            ASSERT_TRUE(CreateDirectoryW((m_user + folder).c_str(), nullptr));
    }
    // What lies elsewhere is byte for byte, attribute for attribute, as it was.
    void expectElsewhereUntouched() const { EXPECT_EQ(filesBelow(m_elsewhere), m_before); }

    std::wstring m_scratch;
    std::wstring m_user;
    std::wstring m_elsewhere;
    std::map<std::wstring, std::string> m_before;
};

TEST_F(SafeFolderTest, ALinkAtTheFolderItselfIsNeverEntered)
{
    ASSERT_TRUE(makeDirectoryLink(m_user + L"Vidora", m_elsewhere));

    EXPECT_FALSE(SafeFolder::open(m_user + L"Vidora"));
    // Here the link is not the last part of the path but one on the way, which must be refused
    // just as well.
    EXPECT_FALSE(SafeFolder::open(m_user + L"Vidora\\codecs"));
    SafeFolder::removeTreeAt(m_user + L"Vidora\\codecs");
    EXPECT_FALSE(SafeFolder::removeFileAt(m_user + L"Vidora\\keep.txt"));

    expectElsewhereUntouched();
}

TEST_F(SafeFolderTest, ATreeGoesWithoutWhatItsLinksPointTo)
{
    makeFolders({L"cache", L"cache\\sub"});
    write(m_user + L"cache\\a.txt", "a");
    write(m_user + L"cache\\sub\\b.txt", "b");
    // A read-only file of the tree's own must still go: the test later expects the whole "sub"
    // folder to be gone.
    SetFileAttributesW((m_user + L"cache\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(makeDirectoryLink(m_user + L"cache\\folder link", m_elsewhere));
    ASSERT_TRUE(makeFileLink(m_user + L"cache\\file link", m_elsewhere + L"keep.txt"));
    // The target is the read-only file, so both its content and its flag are at stake when the
    // tree is removed.
    ASSERT_TRUE(makeHardLink(m_user + L"cache\\hard link", m_elsewhere + L"list.json"));

    SafeFolder::removeTreeAt(m_user + L"cache");

    expectElsewhereUntouched();
    EXPECT_FALSE(exists(m_user + L"cache\\a.txt"));
    EXPECT_FALSE(exists(m_user + L"cache\\sub"));
    // Windows removes the links themselves; Wine opens a host link's target,
    // so there the links are refused and stay, and the folder with them.
    EXPECT_TRUE(exists(m_user + L"cache\\hard link"));
}

TEST_F(SafeFolderTest, AFolderSwappedForALinkAfterListingIsNotFollowed)
{
    makeFolders({L"cache", L"cache\\thumbs"});
    write(m_user + L"cache\\thumbs\\t.png", "thumb");
    bool swapped = false;
    listingHook = [&](const std::wstring& listed) {
        // "\cache" has 6 characters. The length is tested first because size() - 6 would wrap
        // round for a shorter path and make substr throw. The swapped flag keeps the exchange to
        // one time.
        if (swapped || listed.size() < 6 || listed.substr(listed.size() - 6) != L"\\cache")
            return;
        // By now the listing has named "thumbs" as a real folder. It is moved away first to free
        // its name for the link, so the removal goes on with outdated knowledge.
        swapped = MoveFileW((m_user + L"cache\\thumbs").c_str(), (m_elsewhere + L"thumbs").c_str())
            && makeDirectoryLink(m_user + L"cache\\thumbs", m_elsewhere + L"thumbs");
    };
    SafeFolder::afterListing = [](const std::wstring& listed) { listingHook(listed); };

    SafeFolder::removeTreeAt(m_user + L"cache");

    // Without this check the test could pass although the hook never ran or the link could not be
    // made.
    ASSERT_TRUE(swapped);
    EXPECT_EQ(textOf(m_elsewhere + L"thumbs\\t.png"), "thumb");
    // The test's own move added these two entries, so they join the expected state. Folder keys
    // end in a backslash and have empty content.
    m_before[L"thumbs\\"] = "";
    m_before[L"thumbs\\t.png"] = "thumb";
    expectElsewhereUntouched();
}

TEST_F(SafeFolderTest, ReplaceGoesThroughANewFileAndRefusesLinks)
{
    const std::optional<SafeFolder> user = SafeFolder::open(m_user);
    ASSERT_TRUE(user);
    write(m_user + L"old.json", "old");
    ASSERT_TRUE(makeHardLink(m_user + L"hard.json", m_elsewhere + L"list.json"));
    ASSERT_TRUE(makeFileLink(m_user + L"soft.json", m_elsewhere + L"keep.txt"));
    ASSERT_TRUE(makeDirectoryLink(m_user + L"folder.json", m_elsewhere));

    EXPECT_TRUE(user->replaceFile(L"new.json", "new"));
    EXPECT_TRUE(user->replaceFile(L"old.json", "replaced"));
    for (const wchar_t* link : {L"hard.json", L"soft.json", L"folder.json"}) {
        EXPECT_FALSE(user->replaceFile(link, "written through a link")) << link;
        // Removing the link itself is allowed. The check fails only if removeFile reports success
        // and the file list.json elsewhere is gone.
        EXPECT_FALSE(user->removeFile(link) && !exists(m_elsewhere + L"list.json")) << link;
    }

    expectElsewhereUntouched();
    EXPECT_EQ(textOf(m_user + L"new.json"), "new");
    EXPECT_EQ(textOf(m_user + L"old.json"), "replaced");
    // Runs after the successful and the refused replacements, so it covers leftovers of both.
    for (const auto& [name, content] : filesBelow(m_user))
        EXPECT_EQ(name.find(L".tmp"), std::wstring::npos) << "a temporary file stayed behind";
}

TEST_F(SafeFolderTest, ReadTellsWhatItFound)
{
    const std::optional<SafeFolder> user = SafeFolder::open(m_user);
    ASSERT_TRUE(user);
    write(m_user + L"small.json", "12345");
    ASSERT_TRUE(makeHardLink(m_user + L"hard.json", m_elsewhere + L"list.json"));
    ASSERT_TRUE(makeFileLink(m_user + L"soft.json", m_elsewhere + L"keep.txt"));
    makeFolders({L"folder"});
    using Status = SafeFolder::ReadStatus;
    // The limit is inclusive: "12345" has five bytes, so a limit of 5 reads it and 4 gives
    // TooLarge. The refused cases use 100, so that size cannot be the reason for the refusal.
    const struct {
        const wchar_t* name;
        size_t limit;
        Status status;
    } cases[] = {
        {L"small.json", 5, Status::Read},         {L"small.json", 4, Status::TooLarge},
        {L"missing.json", 5, Status::Missing},    {L"hard.json", 100, Status::Refused},
        {L"soft.json", 100, Status::Refused},     {L"folder", 100, Status::Refused},
        {L"..\\elsewhere\\keep.txt", 100, Status::Refused},
    };
    for (const auto& c : cases) {
        const SafeFolder::ReadResult result = user->readFile(c.name, c.limit);
        // The casts let a failed comparison print the status as a number.
        EXPECT_EQ(int(result.status), int(c.status)) << c.name << " " << c.limit;
        // Bytes must be empty for each status other than Read, so a caller never gets part of a
        // file that is too large.
        EXPECT_EQ(result.bytes, c.status == Status::Read ? "12345" : "") << c.name;
    }
}

TEST_F(SafeFolderTest, AFileBelowIsRemovedOnlyByItsFinalPath)
{
    makeFolders({L"cache"});
    write(m_user + L"cache\\song.mp3", "song");
    write(m_user + L"cache\\kept.mp3", "kept");
    write(m_user + L"own.json", "own");
    ASSERT_TRUE(makeFileLink(m_user + L"cache\\link.mp3", m_elsewhere + L"keep.txt"));
    ASSERT_TRUE(makeHardLink(m_user + L"cache\\hard.mp3", m_elsewhere + L"list.json"));
    ASSERT_TRUE(makeDirectoryLink(m_user + L"linked", m_elsewhere));
    const std::optional<SafeFolder> user = SafeFolder::open(m_user);
    ASSERT_TRUE(user);
    // The predicate receives the path relative to the opened folder and has the last word:
    // returning false keeps the file.
    const auto notTheKeptOne = [](std::wstring_view relative) { return relative != L"cache\\kept.mp3"; };

    EXPECT_TRUE(user->removeFileBelow(m_user + L"cache\\song.mp3", notTheKeptOne));
    // Each path fails for its own reason: refused by the predicate, a symbolic link, a hard link,
    // a way through a linked folder, a way out through "..", and a folder instead of a file.
    for (const wchar_t* path : {L"cache\\kept.mp3", L"cache\\link.mp3", L"cache\\hard.mp3", L"linked\\keep.txt",
                                L"cache\\..\\..\\elsewhere\\keep.txt", L"cache"})
        EXPECT_FALSE(user->removeFileBelow(m_user + path, notTheKeptOne)) << path;

    expectElsewhereUntouched();
    EXPECT_FALSE(exists(m_user + L"cache\\song.mp3"));
    EXPECT_TRUE(exists(m_user + L"cache\\kept.mp3"));
}

TEST_F(SafeFolderTest, RenameNeverReplaces)
{
    const std::optional<SafeFolder> user = SafeFolder::open(m_user);
    ASSERT_TRUE(user);
    write(m_user + L"a.json", "a");
    write(m_user + L"b.json", "b");

    // Both names exist, so a rename that replaced its target would lose "b"; the text of b.json is
    // checked below.
    EXPECT_FALSE(user->rename(L"a.json", L"b.json"));
    EXPECT_TRUE(user->rename(L"a.json", L"a.json.unconverted"));

    EXPECT_EQ(textOf(m_user + L"b.json"), "b");
    EXPECT_EQ(textOf(m_user + L"a.json.unconverted"), "a");
    EXPECT_FALSE(exists(m_user + L"a.json"));
}

} // namespace
