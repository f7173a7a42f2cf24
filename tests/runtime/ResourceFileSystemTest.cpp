// The resource store over real PE resources: the test's own and the
// installer's.

#include "runtime/FileSystem.h"
#include "runtime/ResourceFileSystem.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace TestSupport;

namespace {

// The closing NUL is left out, as the resource's size does not count one.
std::vector<uint8_t> bytesOf(const char* text)
{
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

TEST(ResourceFileSystem, TextResourceIsFollowedByFourZeroBytes)
{
    ResourceFileSystem store;
    store.registerName(L"hello.txt", 111);
    size_t size = 0;
    MallocBuffer data(store.read(L"hello.txt", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + size), bytesOf("hello, resources"));
    // The zeros lie beyond the reported size but inside the buffer, so text can be used as a
    // terminated string without another copy.
    EXPECT_EQ(std::vector<uint8_t>(data.get() + size, data.get() + size + 4), std::vector<uint8_t>(4, 0));
}

TEST(ResourceFileSystem, ZeroLengthResourceIsFourZeroBytesOfSizeZero)
{
    ResourceFileSystem store;
    store.registerName(L"empty", 112);
    size_t size = 99;
    MallocBuffer data(store.read(L"empty", &size));
    ASSERT_TRUE(data);
    // The 99 must be overwritten with 0, while the buffer is not null: that is how an empty
    // resource differs from a missing one.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + 4), std::vector<uint8_t>(4, 0));
}

// A view lends the resource where the image maps it: no private copy.
TEST(ResourceFileSystem, AViewIsTheImagesOwnBytes)
{
    ResourceFileSystem store;
    store.registerName(L"hello.txt", 111);
    size_t size = 0;
    const uint8_t* view = store.view(L"hello.txt", &size);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::vector<uint8_t>(view, view + size), bytesOf("hello, resources"));
    MEMORY_BASIC_INFORMATION info{};
    // MEM_IMAGE and this program's own base address show that the pointer lies in the mapped
    // executable; a heap copy would be private memory with another base.
    ASSERT_EQ(VirtualQuery(view, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.Type, DWORD(MEM_IMAGE));
    EXPECT_EQ(info.AllocationBase, GetModuleHandleW(nullptr));
    // A view goes back to the store and must not be freed, unlike the result of read(), which
    // MallocBuffer owns.
    store.releaseView(view);
    EXPECT_EQ(store.view(L"never registered", &size), nullptr);
}

TEST(ResourceFileSystem, UnknownNamesAndMissingIdsGiveNullAndLeaveSizeAlone)
{
    ResourceFileSystem store;
    store.registerName(L"hello.txt", 111);
    // Id 150 has no resource behind it. Registering the name is accepted all the same, and the
    // lack shows only when it is read.
    store.registerName(L"absent", 150);
    size_t size = 7;
    EXPECT_EQ(store.read(L"HELLO.TXT", &size), nullptr); // names are case-sensitive
    EXPECT_EQ(store.read(L"absent", &size), nullptr);
    EXPECT_EQ(store.read(L"never registered", &size), nullptr);
    EXPECT_EQ(size, 7u);
}

TEST(ResourceFileSystem, RegisteringANameAgainReplacesItsId)
{
    ResourceFileSystem store;
    store.registerName(L"r", 111);
    // Id 111 holds the 16 bytes of "hello, resources" and 112 is empty, so a size of 0 below shows
    // that the second registration counts.
    store.registerName(L"r", 112);
    size_t size = 99;
    MallocBuffer data(store.read(L"r", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(size, 0u);
}

// The built installer carries the five resources, byte for byte.
TEST(SetupExecutable, CarriesItsFiveResources)
{
    // Loaded as data, the installer's code does not run and its resources can still be found. The
    // module is declared before the store that reads from it, so it is unloaded last.
    UniqueModule exe(LoadLibraryExW(SETUP_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(exe);
    // With a module given, the store looks there and not in the test program, which uses some of
    // the same ids.
    ResourceFileSystem store(exe.get());
    const std::wstring packed = PACKED_DIR;
    const struct {
        const wchar_t* name;
        int id;
        std::wstring file;
    } expected[] = {
        {L"UI.lua", 111, packed + L"/UI.lua"},       {L"frame.lz", 113, packed + L"/frame.lz"},
        {L"LG.lua", 114, packed + L"/LG.lua"},       {L"program.lz", 115, packed + L"/program.lz"},
        {L"style.lz", 116, packed + L"/style.lz"},
    };
    for (const auto& e : expected) {
        store.registerName(e.name, e.id);
        size_t size = 0;
        MallocBuffer data(store.read(e.name, &size));
        ASSERT_TRUE(data) << e.name;
        // A packed file that cannot be read counts as empty, so the comparison fails for any
        // resource that has bytes.
        EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + size), readFileBytes(e.file).value_or(std::vector<uint8_t>{}))
            << e.name;
    }
    // Id 112 is not used by the installer.
    EXPECT_FALSE(FindResourceW(exe.get(), MAKEINTRESOURCEW(112), L"_NorvikResc"));
}

// A 32-bit Windows GUI program, with the icon group the setup script sets.
TEST(SetupExecutable, IsA32BitGuiProgramWithIconGroupTwo)
{
    const std::vector<uint8_t> image = readFileBytes(SETUP_EXE).value_or(std::vector<uint8_t>{});
    // The DOS header may be copied only once the file is known to be long enough for it.
    ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    // The offset of the NT headers comes from the file itself, so their end is checked against the
    // file's size before they are copied.
    ASSERT_LE(size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS32), image.size());
    IMAGE_NT_HEADERS32 nt;
    // Copied rather than read in place, since the offset need not suit the structure's alignment.
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
    EXPECT_EQ(nt.Signature, DWORD(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    // The machine type alone does not settle the layout; this value confirms that the 32-bit
    // optional header used here is the right one, and with it the place of Subsystem.
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    UniqueModule exe(LoadLibraryExW(SETUP_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(exe);
    EXPECT_TRUE(FindResourceW(exe.get(), MAKEINTRESOURCEW(2), RT_GROUP_ICON));
    for (int size : {16, 32, 48}) {
        // Icons loaded without the shared flag belong to the caller, so each is destroyed at the
        // end of its round.
        const UniqueIcon icon(static_cast<HICON>(LoadImageW(exe.get(), MAKEINTRESOURCEW(2), IMAGE_ICON, size, size, 0)));
        EXPECT_TRUE(icon) << size;
    }
}

TEST(SetupExecutable, ResourcesAreSimplifiedChinese)
{
    UniqueModule exe(LoadLibraryExW(SETUP_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(exe);
    // 2052 is 0x0804, Chinese (4) with the sublanguage for simplified script (2), as 2 * 1024 + 4.
    // FindResourceExW takes the type before the name, the other way round from FindResourceW.
    for (int id : {111, 113, 114, 115, 116})
        EXPECT_TRUE(FindResourceExW(exe.get(), L"_NorvikResc", MAKEINTRESOURCEW(id), 2052)) << id;
}

TEST(SetupExecutable, ManifestAsksForAdministratorAndVistaAndSevenOnly)
{
    UniqueModule exe(LoadLibraryExW(SETUP_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(exe);
    // Type 24 is RT_MANIFEST, and id 1 is the one Windows reads when it starts a program.
    HRSRC info = FindResourceW(exe.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(info);
    const char* text = static_cast<const char*>(LockResource(LoadResource(exe.get(), info)));
    // Resource data has no closing NUL of its own, so the length has to come from SizeofResource.
    const std::string manifest(text, SizeofResource(exe.get(), info));
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(manifest.find("{e2011457-1546-43c5-a5fe-008deee3d3f0}"), std::string::npos); // Vista
    EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos); // 7
    size_t count = 0;
    // Each hit moves the search on by one character, or the same element would be found again.
    // Together with the two ids found above, a count of 2 rules out a further system.
    for (size_t at = 0; (at = manifest.find("<supportedOS", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count, 2u);
}

} // namespace
