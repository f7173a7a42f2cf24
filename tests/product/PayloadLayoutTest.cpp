#include "tests/product/ProductInstall.h"
#include "ReleaseFacts.h"

#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every file that the install worker extracts and setup registers, starts
// or links to. Archive entry names are case-sensitive, so the case matters.
const auto& kPayloadFiles = ReleaseFacts::kInstalledFiles;

std::wstring fileNamePart(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

TEST(PayloadLayout, HoldsEveryProductFileUnderItsExactName)
{
    for (const wchar_t* name : kPayloadFiles) {
        SCOPED_TRACE(testing::Message() << name);
        WIN32_FIND_DATAW found{};
        UniqueFindHandle find(FindFirstFileW((ProductInstall::payloadFolder() + name).c_str(), &found));
        ASSERT_TRUE(find);
        EXPECT_EQ(found.cFileName, fileNamePart(name));
        EXPECT_FALSE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_GT(found.nFileSizeLow, 0u);
    }
}

} // namespace
