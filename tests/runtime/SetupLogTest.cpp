// The setup log: its line format, the previous log kept, and the links that
// a program of the user can plant at its names in the temp folder, which the
// elevated setup must neither follow nor write through.

#include "tests/support/FileLinks.h"
#include "tests/runtime/PrivateTempFolder.h"
#include "runtime/SetupLog.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Read as a tool that follows the log reads it, sharing it with its writer.
std::string textOf(const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return "<none>";
    // The writer may still add to the file, so the size is only a first guess and the text is cut
    // to what was really read.
    std::string text(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), DWORD(text.size()), &read, nullptr))
        return "<unreadable>";
    text.resize(read);
    return text;
}

void writeText(const std::wstring& path, const std::string& text)
{
    ASSERT_TRUE(TestSupport::writeFileBytes(path, text.data(), text.size()));
}

bool isPlainFile(const std::wstring& path)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, so its attribute can
    // be seen. Access 0 is enough to query file information.
    const UniqueHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // A link count of 1 rules out a hard link, which has no attribute that would give it away.
    return file && GetFileInformationByHandle(file.get(), &info) && info.nNumberOfLinks == 1 &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class SetupLogTest : public testing::Test {
protected:
    // Closes the log even when an ASSERT ended the test early, and does so before the temp member
    // is destroyed. After a test that closed the log itself, this is a second close.
    void TearDown() override { SetupLog::close(); }

    std::wstring file(const wchar_t* name) const { return temp.path() + name; }

    PrivateTempFolder temp;
};

TEST_F(SetupLogTest, WritesTimestampedUtf8LinesAndKeepsThePreviousLog)
{
    const std::wstring log = file(L"setup.log");
    // Two older generations are set up: "previous run" must move to ".1" and push out "the run
    // before", which is not kept anywhere.
    writeText(log, "previous run");
    writeText(log + L".1", "the run before");

    ASSERT_TRUE(SetupLog::open(log, SetupLog::Start::KeepPrevious));
    EXPECT_EQ(SetupLog::path(), log);
    SetupLog::write(L"解压文件 Vidora.ax");
    // Visible to a reader at once, while the log is still open.
    const std::string first = textOf(log);
    // The line break and the blank line after it must come out as a single " / ", so that one
    // message stays one line of the log.
    SetupLog::write(L"文件可能被其他程序占用。\r\n\r\n请重试");
    SetupLog::writeError(L"extract", ERROR_ACCESS_DENIED);
    SetupLog::close();
    // Written after close and expected to vanish: the pattern for the whole file below has no
    // place for a fourth line.
    SetupLog::write(L"after the end");

    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ";
    // regex_match has to cover the whole text, so this also proves that the byte order mark stands
    // once at the start and that the line ends in CR LF.
    EXPECT_TRUE(std::regex_match(first, std::regex("\xEF\xBB\xBF" + stamp + "解压文件 Vidora\\.ax\r\n")))
        << first;
    const std::string all = textOf(log);
    // ERROR_ACCESS_DENIED is 5. The text in brackets depends on the system's language, so any
    // non-empty text is accepted there.
    EXPECT_TRUE(std::regex_match(all, std::regex("\xEF\xBB\xBF" + stamp + "解压文件 Vidora\\.ax\r\n" + stamp +
                                                  "文件可能被其他程序占用。 / 请重试\r\n" + stamp +
                                                  "extract: error 5 \\(.+\\)\r\n")))
        << all;
    EXPECT_EQ(textOf(log + L".1"), "previous run");
    // rfind with position 0 looks only at the start, so the result 0 means that the text begins
    // with "2 (".
    EXPECT_EQ(SetupLog::describeError(ERROR_FILE_NOT_FOUND).rfind(L"2 (", 0), 0u);
}

TEST_F(SetupLogTest, AppendsToAPlainFileAndStartsOneWhereNoneIs)
{
    const std::wstring log = file(L"named.log");
    writeText(log, "earlier lines\r\n");
    ASSERT_TRUE(SetupLog::open(log, SetupLog::Start::Append));
    SetupLog::write(L"more");
    SetupLog::close();
    // The match starts at "earlier lines", so no byte order mark was put before the old content or
    // needed. The dot does not match line ends, so exactly one line was added.
    EXPECT_TRUE(std::regex_match(textOf(log), std::regex("earlier lines\r\n.* more\r\n")));
    EXPECT_EQ(textOf(log + L".1"), "<none>");

    const std::wstring fresh = file(L"fresh.log");
    ASSERT_TRUE(SetupLog::open(fresh, SetupLog::Start::Append));
    SetupLog::write(L"first");
    SetupLog::close();
    // A file that Append has to create does get the byte order mark, unlike one that it continues.
    EXPECT_TRUE(std::regex_match(textOf(fresh), std::regex("\xEF\xBB\xBF.* first\r\n")));
}

// Links at the log's name and at ".1", to files the setup must not touch.
struct PlantedLink {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    SetupLog::Start start;
    bool symbolic; // a host symbolic link, else a hard link
    bool atPrevious; // at "<log>.1", else at the log's own name
};

class SetupLogLinks : public SetupLogTest, public testing::WithParamInterface<PlantedLink> {};

TEST_P(SetupLogLinks, AreReplacedNeverWrittenThrough)
{
    const PlantedLink& c = GetParam();
    const std::wstring log = file(L"NorvikVidora-setup.log");
    const std::wstring victim = file(L"victim.txt");
    writeText(victim, "not the log's");
    const std::wstring link = c.atPrevious ? log + L".1" : log;
    // Gives KeepPrevious a log to move to ".1", where the planted link is already in the way.
    if (c.atPrevious)
        writeText(log, "previous run");
    ASSERT_TRUE(c.symbolic ? makeFileLink(link, victim) : makeHardLink(link, victim));

    ASSERT_TRUE(SetupLog::open(log, c.start));
    SetupLog::write(L"a line");
    SetupLog::close();

    EXPECT_EQ(textOf(victim), "not the log's");
    EXPECT_TRUE(isPlainFile(log)) << "the log is a file of its own";
    // The mark at the start and the single line show a fresh file. In the Append cases this means
    // that the link was replaced and the victim's text not carried over.
    EXPECT_TRUE(std::regex_match(textOf(log), std::regex("\xEF\xBB\xBF.* a line\r\n"))) << textOf(log);
}

// The two flags are symbolic and atPrevious, in that order. Append is paired only with links at
// the log's own name, since appending leaves no ".1" behind.
INSTANTIATE_TEST_SUITE_P(
    Plants, SetupLogLinks,
    testing::Values(PlantedLink{"SymbolicAtTheName", SetupLog::Start::KeepPrevious, true, false},
                    PlantedLink{"HardAtTheName", SetupLog::Start::KeepPrevious, false, false},
                    PlantedLink{"SymbolicAtThePrevious", SetupLog::Start::KeepPrevious, true, true},
                    PlantedLink{"HardAtThePrevious", SetupLog::Start::KeepPrevious, false, true},
                    PlantedLink{"SymbolicWhenAppending", SetupLog::Start::Append, true, false},
                    PlantedLink{"HardWhenAppending", SetupLog::Start::Append, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
