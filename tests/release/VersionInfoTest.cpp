// Every program of the demo release carries version information from the
// release file: the setup, the uninstaller and the product's own programs.

#include "ReleaseFacts.h"
#include "tests/release/VersionInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfo, EveryProgramCarriesTheReleasesVersionAndCompany)
{
    const std::wstring bin = BIN_DIR, payload = PAYLOAD_DIR;
    const struct {
        std::wstring path, name;
    } programs[] = {
        {bin + L"VidoraSetup.exe", L"VidoraSetup.exe"},
        {bin + ReleaseFacts::kUninstaller, ReleaseFacts::kUninstaller},
        {payload + ReleaseFacts::kProgram, ReleaseFacts::kProgram},
        {payload + L"Vidora.ax", L"Vidora.ax"},
        {payload + L"vddumper.dll", L"vddumper.dll"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.path);
        const auto info = readVersionInfo(program.path);
        ASSERT_TRUE(info);
        // The release's version may have fewer than four parts.
        EXPECT_EQ(info->fixedVersion.rfind(ReleaseFacts::kVersion, 0), 0u) << info->fixedVersion;
        EXPECT_EQ(info->fileVersion, ReleaseFacts::kVersion);
        EXPECT_EQ(info->productVersion, ReleaseFacts::kVersion);
        EXPECT_EQ(info->companyName, ReleaseFacts::kPublisher);
        EXPECT_EQ(info->originalFilename, program.name);
        EXPECT_FALSE(info->fileDescription.empty());
        EXPECT_NE(info->legalCopyright.find(ReleaseFacts::kPublisher), std::wstring::npos) << "copyright names the maker";
        EXPECT_FALSE(info->productName.empty());
    }
}

} // namespace
