// Archives written by the host's lzpack, read back by the installer's reader.

#include "runtime/ArchiveFormat.h"
#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace TestSupport;

namespace {

const std::wstring kFixtures = FIXTURE_DIR;

// EXPECT is used because ASSERT cannot leave a function that returns a value; a missing fixture is
// reported and the caller goes on with an empty vector.
std::vector<uint8_t> fixtureArchive(const wchar_t* name)
{
    auto bytes = readFileBytes(kFixtures + L"/" + name);
    EXPECT_TRUE(bytes) << "missing fixture";
    return bytes.value_or(std::vector<uint8_t>{});
}

std::vector<uint8_t> sourceFile(const std::wstring& dir, const std::wstring& name)
{
    auto bytes = readFileBytes(kFixtures + L"/" + dir + L"/" + name);
    EXPECT_TRUE(bytes) << "missing source file";
    return bytes.value_or(std::vector<uint8_t>{});
}

// An empty optional means that extract gave null, while an entry of no bytes gives an empty
// vector, so comparisons can tell a failure from an empty entry. The bytes are copied out before
// MallocBuffer frees the extracted block.
std::optional<std::vector<uint8_t>> extracted(const PackedArchive& archive, std::wstring_view name)
{
    size_t size = 12345;
    MallocBuffer data(archive.extract(name, &size));
    if (!data)
        return std::nullopt;
    return std::vector<uint8_t>(data.get(), data.get() + size);
}

// The pieces joined, or nothing when extractInPieces failed; `largestPiece`
// tells how large the sink's biggest piece was.
std::optional<std::vector<uint8_t>> joinedPieces(const PackedArchive& archive, std::wstring_view name,
                                                 size_t windowLength, size_t* largestPiece = nullptr)
{
    std::vector<uint8_t> window(windowLength), joined;
    size_t largest = 0;
    // This sink accepts every piece, so a false result comes from the archive and not from the
    // sink. Each piece is copied at once, because the window is used again for later pieces.
    const bool ok = archive.extractInPieces(name, window.data(), window.size(), [&](const uint8_t* p, size_t n) {
        joined.insert(joined.end(), p, p + n);
        largest = std::max(largest, n);
        return true;
    });
    if (largestPiece)
        *largestPiece = largest;
    // Pieces that arrived before a failure are dropped, so a partial result cannot pass for a
    // whole entry.
    return ok ? std::optional(joined) : std::nullopt;
}

// Names whose source files lie under "base". The archives also hold readme.txt, which is left out
// here because its winning record comes from "overlay" and has a test of its own.
const wchar_t* const kBaseNames[] = {L"bin/noise.bin", L"empty.txt", L"Case.txt", L"case.txt",
                                     L"nested/deep/model.dat", L"中文/名字.txt"};

class RoundTrip : public testing::TestWithParam<const wchar_t*> {};

TEST_P(RoundTrip, EveryEntryComesBackByteForByte)
{
    const auto buffer = fixtureArchive(GetParam());
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    EXPECT_TRUE(archive.intact());
    // The six names of kBaseNames and readme.txt make seven: two records with one name count as
    // one entry.
    EXPECT_EQ(archive.entries().size(), 7u);
    for (const wchar_t* name : kBaseNames) {
        SCOPED_TRACE(testing::Message() << "entry " << name);
        EXPECT_EQ(extracted(archive, name), sourceFile(L"base", name));
    }
}

TEST_P(RoundTrip, PiecesThroughASmallWindowJoinToEveryEntry)
{
    const auto buffer = fixtureArchive(GetParam());
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    // Small enough that a larger compressed entry needs several rounds through the window.
    constexpr size_t kWindow = 1000;
    for (const wchar_t* name : kBaseNames) {
        SCOPED_TRACE(testing::Message() << "entry " << name);
        size_t largest = 0;
        EXPECT_EQ(joinedPieces(archive, name, kWindow, &largest), sourceFile(L"base", name));
        // An unpacked length of 0 marks a stored entry, which needs no decoding, so its pieces are
        // not held to the window's size. Only compressed entries are checked against the 1000
        // bytes.
        if (archive.find(name)->unpackedLength) {
            EXPECT_LE(largest, kWindow);
        }
    }
    // An unknown name has to fail here as well, rather than succeed with no pieces.
    EXPECT_FALSE(joinedPieces(archive, L"no such entry", kWindow));
}

TEST(PackedArchive, ASinkThatStopsEndsTheExtraction)
{
    const auto buffer = fixtureArchive(L"compressed.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    std::vector<uint8_t> window(1000);
    int pieces = 0;
    // The sink returns true for pieces 1 and 2 and false for piece 3. The final count of 3 shows
    // both that the entry was long enough to get there and that the sink is not called again after
    // it refuses.
    EXPECT_FALSE(archive.extractInPieces(L"nested/deep/model.dat", window.data(), window.size(),
                                         [&](const uint8_t*, size_t) { return ++pieces < 3; }));
    EXPECT_EQ(pieces, 3);
}

INSTANTIATE_TEST_SUITE_P(Archives, RoundTrip, testing::Values(L"compressed.lz", L"stored.lz", L"tuned.lz"));

TEST(PackedArchive, StoredAndCompressedEntriesAreMarkedAsSuch)
{
    const auto buffer = fixtureArchive(L"tuned.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    ASSERT_TRUE(archive.find(L"bin/noise.bin"));
    // For a stored entry the size is in storedLength and unpackedLength is 0; noise.bin takes its
    // full 65536 bytes. A compressed entry has both: readme.txt unpacks to 40960 bytes and must be
    // stored in fewer than 20480.
    EXPECT_EQ(archive.find(L"bin/noise.bin")->unpackedLength, 0u);
    EXPECT_EQ(archive.find(L"bin/noise.bin")->storedLength, 64u * 1024);
    ASSERT_TRUE(archive.find(L"readme.txt"));
    EXPECT_EQ(archive.find(L"readme.txt")->unpackedLength, 40u * 1024);
    EXPECT_LT(archive.find(L"readme.txt")->storedLength, 40u * 1024 / 2);
}

TEST(PackedArchive, TheLaterOfTwoRecordsWithOneNameWins)
{
    const auto buffer = fixtureArchive(L"compressed.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    // Both source folders have a say in this name; comparing with the overlay's file shows that
    // the later record replaced the earlier one.
    EXPECT_EQ(extracted(archive, L"readme.txt"), sourceFile(L"overlay", L"readme.txt"));
}

TEST(PackedArchive, NamesAreExactCaseAndSlashSensitive)
{
    const auto buffer = fixtureArchive(L"compressed.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    // The two names differ in case alone, so equal contents would mean that one record had hidden
    // the other.
    EXPECT_NE(extracted(archive, L"Case.txt"), extracted(archive, L"case.txt"));
    EXPECT_FALSE(archive.extract(L"CASE.txt"));
    EXPECT_FALSE(archive.extract(L"nested\\deep\\model.dat"));
    EXPECT_TRUE(archive.find(L"nested/deep/model.dat"));
    // A trailing blank is part of the name, so this one is not found. The size pointer may be
    // null.
    EXPECT_FALSE(archive.extract(L"nested/deep/model.dat ", nullptr));
}

TEST(PackedArchive, MissingEntryLeavesSizeUntouched)
{
    const auto buffer = fixtureArchive(L"compressed.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    // An arbitrary value that the call must leave alone: callers may rely on the size changing on
    // success only.
    size_t size = 777;
    EXPECT_EQ(archive.extract(L"no/such/entry", &size), nullptr);
    EXPECT_EQ(size, 777u);
}

TEST(PackedArchive, EmptyEntryIsAnEmptyBufferNotAFailure)
{
    const auto buffer = fixtureArchive(L"stored.lz");
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    size_t size = 99;
    // The pointer alone tells success from failure, so an entry of no bytes still needs a buffer
    // that is not null. The size starts at 99 to show that 0 was really written.
    MallocBuffer data(archive.extract(L"empty.txt", &size));
    EXPECT_TRUE(data);
    EXPECT_EQ(size, 0u);
}

// --- damaged and hostile archives -------------------------------------------

// Hand-made archive pieces, for records the writer refuses to produce.
struct RawArchive {
    std::vector<uint8_t> bytes;

    void data(const std::vector<uint8_t>& block) { bytes.insert(bytes.end(), block.begin(), block.end()); }
    // The directory starts where the data ends, so call this after the last data block and before
    // the first record, and hand the result to finish().
    uint32_t beginDirectory() const { return uint32_t(bytes.size()); }
    // Appends one directory record: its own length, the data offset, the stored length and the
    // unpacked length as four 32-bit values, then the name from byte 16 on. By default the name
    // field has room for a closing NUL, so "good" takes 5 units or 10 bytes. A non-zero fieldUnits
    // sets the field's size instead, which allows oversized fields and names without a NUL.
    void record(std::u16string name, uint32_t offset, uint32_t stored, uint32_t unpacked, size_t fieldUnits = 0)
    {
        const size_t units = fieldUnits ? fieldUnits : name.size() + 1;
        std::vector<uint8_t> r(ArchiveFormat::kRecordHeaderSize + units * 2, 0);
        ArchiveFormat::writeU32(r.data(), uint32_t(r.size()));
        ArchiveFormat::writeU32(r.data() + 4, offset);
        ArchiveFormat::writeU32(r.data() + 8, stored);
        ArchiveFormat::writeU32(r.data() + 12, unpacked);
        // Units are written low byte first. The second condition keeps a name longer than its
        // field from running past the record.
        for (size_t i = 0; i < name.size() && i < units; ++i) {
            r[16 + i * 2] = uint8_t(name[i]);
            r[16 + i * 2 + 1] = uint8_t(name[i] >> 8);
        }
        // The whole field is masked, padding included, so this has to come after the name is in
        // place.
        ArchiveFormat::maskNameField(r.data() + 16, units);
        data(r);
    }
    void finish(uint32_t directory)
    {
        // The trailer is 8 bytes: four that stay zero, then the directory offset XORed with the
        // mask. The reader starts from the end of the buffer, so nothing may be appended
        // afterwards.
        bytes.resize(bytes.size() + 8, 0);
        ArchiveFormat::writeU32(bytes.data() + bytes.size() - 4, directory ^ ArchiveFormat::kNameMask);
    }
};

std::vector<uint8_t> kHello = {'h', 'e', 'l', 'l', 'o'};

TEST(DamagedArchive, RecordsThatDoNotFitAreDroppedAndTheRestServed)
{
    // The data area is the 5 bytes of "hello", and each record but the first breaks one rule. A
    // start of 2 with a length of 0xFFFFFFF0 ends at 0xFFFFFFF2, far past the buffer. An unpacked
    // length of 100 marks an entry as LZMA, whose properties alone take 5 bytes, so 3 stored bytes
    // cannot be enough. The 12 letters of "unterminated" fill their 12 units and leave no room for
    // a NUL.
    RawArchive a;
    a.data(kHello);
    const uint32_t dir = a.beginDirectory();
    a.record(u"good", 0, 5, 0);
    a.record(u"offset-past-end", 1000000, 5, 0);
    a.record(u"length-past-end", 2, 0xFFFFFFF0u, 0);
    a.record(u"lzma-shorter-than-props", 0, 3, 100);
    a.record(u"", 0, 5, 0);                        // empty name
    a.record(u"x", 0, 5, 0, 1100);                 // name field over 1024 units
    a.record(u"unterminated", 0, 5, 0, 12);         // no NUL inside the field
    a.finish(dir);

    const PackedArchive archive = PackedArchive::open(a.bytes.data(), a.bytes.size());
    // Dropped records clear intact(), yet the good entry can still be read.
    EXPECT_FALSE(archive.intact());
    ASSERT_EQ(archive.entries().size(), 1u);
    EXPECT_EQ(extracted(archive, L"good"), kHello);
}

TEST(DamagedArchive, UntrustworthyRecordLengthEndsTheDirectory)
{
    // The record length leads to the next record, so a bad one leaves no way to go on. 1 and 15
    // are shorter than the 16 bytes before the name, and 0x7FFFFFFF reaches past the buffer.
    for (uint32_t badLength : {1u, 15u, 0x7FFFFFFFu}) {
        RawArchive a;
        a.data(kHello);
        const uint32_t dir = a.beginDirectory();
        a.record(u"first", 0, 5, 0);
        // Start of the second record, whose first four bytes are its length. They are overwritten
        // once the record is complete, so everything else in it stays valid.
        const size_t at = a.bytes.size();
        a.record(u"second", 0, 5, 0);
        ArchiveFormat::writeU32(a.bytes.data() + at, badLength);
        a.finish(dir);
        const PackedArchive archive = PackedArchive::open(a.bytes.data(), a.bytes.size());
        EXPECT_FALSE(archive.intact()) << badLength;
        EXPECT_EQ(archive.entries().size(), 1u) << badLength;
        EXPECT_TRUE(archive.find(L"first")) << badLength;
    }
}

TEST(DamagedArchive, DirectoryOffsetOutsideTheBufferGivesAnEmptyIndex)
{
    RawArchive a;
    a.data(kHello);
    a.record(u"entry", 0, 5, 0);
    // finish() masks this offset like a real one, so the reader unmasks it to 0xFFFFFF00, far
    // beyond these few bytes.
    a.finish(0xFFFFFF00u);
    const PackedArchive archive = PackedArchive::open(a.bytes.data(), a.bytes.size());
    EXPECT_TRUE(archive.entries().empty());
    EXPECT_FALSE(archive.intact());
}

TEST(DamagedArchive, BuffersTooShortForATrailerAreEmpty)
{
    const uint8_t bytes[3] = {1, 2, 3};
    // The directory offset alone takes 4 bytes, so none of the sizes from 0 to 3 can hold it. The
    // null buffer below claims 100 bytes, so its length cannot be what gives it away.
    for (size_t size = 0; size <= 3; ++size)
        EXPECT_TRUE(PackedArchive::open(bytes, size).entries().empty());
    EXPECT_TRUE(PackedArchive::open(nullptr, 100).entries().empty());
}

// Every cut of a real archive opens, and what it serves is either correct or
// refused: nothing reads past the cut.
TEST(DamagedArchive, EveryTruncationIsSafe)
{
    const auto whole = fixtureArchive(L"compressed.lz");
    const PackedArchive intact = PackedArchive::open(whole.data(), whole.size());
    // Tries every length below 64, then takes growing steps to keep the run short: 2 bytes at a
    // cut of 64, 101 bytes at 6400.
    for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 64) {
        // A fresh heap block of exactly the cut size, so a stray read past it
        // would at least not find the rest of the original archive.
        std::vector<uint8_t> truncated(whole.begin(), whole.begin() + cut);
        const PackedArchive archive = PackedArchive::open(truncated.data(), truncated.size());
        for (const auto& [name, entry] : archive.entries()) {
            // Checked for each listed entry before it is extracted: the index may only offer
            // ranges that lie inside the cut.
            ASSERT_LE(size_t(entry.dataOffset) + entry.storedLength, truncated.size()) << cut;
            auto data = extracted(archive, name);
            if (data) {
                EXPECT_EQ(data, extracted(intact, name)) << cut;
            }
        }
    }
}

// Raw archives around the real compressed block of "nested/deep/model.dat",
// each with one kind of damage.
TEST(DamagedArchive, CorruptLzmaDataIsAFailureNotAShortSuccess)
{
    const auto good = fixtureArchive(L"compressed.lz");
    const PackedArchive index = PackedArchive::open(good.data(), good.size());
    const auto* model = index.find(L"nested/deep/model.dat");
    // The damage below is to an LZMA stream, so the entry must be a compressed one.
    ASSERT_TRUE(model && model->unpackedLength);
    const std::vector<uint8_t> block(good.begin() + model->dataOffset,
                                     good.begin() + model->dataOffset + model->storedLength);

    // The two lengths go into the directory record, while byteAt and byteValue overwrite one byte
    // of the block. A row that needs no changed byte writes block[0] over itself.
    struct Damage {
        const char* what;
        size_t storedLength;
        uint32_t unpackedLength;
        size_t byteAt;
        uint8_t byteValue;
    };
    const uint32_t unpacked = model->unpackedLength;
    // An LZMA block begins with a properties byte, which must be below 225, so 0xFF is invalid.
    // Four bytes of dictionary size follow, and byte 5 is the first of the range coder, which has
    // to be 0. The intact row shows that the hand-made archive itself can be read, so the other
    // rows fail because of their damage.
    const Damage damages[] = {
        {"intact", block.size(), unpacked, 0, block[0]},
        {"stream cut in half", block.size() / 2, unpacked, 0, block[0]},
        {"longer than the stream holds", block.size(), unpacked + 1000, 0, block[0]},
        {"invalid properties byte", block.size(), unpacked, 0, 0xFF},
        {"range coder does not start with 0", block.size(), unpacked, 5, 0xFF},
    };
    for (const Damage& d : damages) {
        RawArchive a;
        auto damaged = block;
        damaged[d.byteAt] = d.byteValue;
        // The whole block goes in even for the row that is cut in half; only the record's length
        // is halved. The missing half thus lies right behind the entry, and a reader that ignored
        // the stored length would succeed.
        a.data(damaged);
        const uint32_t dir = a.beginDirectory();
        a.record(u"model", 0, uint32_t(d.storedLength), d.unpackedLength);
        a.finish(dir);
        const PackedArchive archive = PackedArchive::open(a.bytes.data(), a.bytes.size());
        // The damage is not visible in the directory: the entry is listed, and only extracting it
        // fails.
        ASSERT_TRUE(archive.find(L"model")) << d.what;
        size_t size = 4242;
        MallocBuffer data(archive.extract(L"model", &size));
        // Extraction in pieces may hand out some data before it meets the damage, but its final
        // result has to agree with extract().
        const bool piecesOk = bool(joinedPieces(archive, L"model", 4096));
        // Wrapped in a string so that the text is compared and not the pointers.
        if (d.what == std::string("intact")) {
            EXPECT_TRUE(data);
            EXPECT_EQ(size, unpacked);
            EXPECT_TRUE(piecesOk);
        } else {
            EXPECT_FALSE(data) << d.what;
            EXPECT_EQ(size, 4242u) << d.what;
            EXPECT_FALSE(piecesOk) << d.what;
        }
    }
}

} // namespace
