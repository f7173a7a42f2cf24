// The edit's chunked text: splitting on overflow, merging on deletion and
// growing past any fixed number of chunks.

#include "controls/EditText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring run(wchar_t ch, size_t count)
{
    return std::wstring(count, ch);
}

TEST(EditTextTest, AnOverflowingChunkSplitsIntoEvenPiecesThatNeverOutgrowAChunk)
{
    struct Case {
        size_t initial;
        size_t inserted;
        // Expected chunk lengths in order. The pieces differ by at most one character, and the odd
        // one goes to the front: 4501 becomes 1501, 1500, 1500.
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {1990, 10, {2000}},       // fills the chunk exactly
        {1990, 20, {1005, 1005}}, // 2010: one cut, 510 left over
        {1500, 1000, {1250, 1250}},
        {1500, 900, {1200, 1200}},
        {0, 4501, {1501, 1500, 1500}},
    };
    for (const Case& c : cases) {
        EditText text;
        text.insert(0, run(L'a', c.initial));
        // The second run goes into the middle of the first, so the split has to carry text from
        // both sides of the insertion point. With 1990 + 20 the run covers 995 to 1015, across the
        // cut at 1005.
        text.insert(int(c.initial / 2), run(L'b', c.inserted));
        std::vector<int> lengths;
        for (int i = 0; i < text.chunkCount(); ++i)
            lengths.push_back(text.chunkLength(i));
        EXPECT_EQ(lengths, c.chunks) << c.initial << " + " << c.inserted;
        EXPECT_EQ(text.slice(int(c.initial / 2), int(c.initial / 2 + c.inserted)), run(L'b', c.inserted));
        EXPECT_EQ(text.length(), int(c.initial + c.inserted));
    }
}

TEST(EditTextTest, DeletionMergesSmallNeighboursAndAnEmptiedTextKeepsOneChunk)
{
    EditText text;
    text.assign(run(L'x', 1500) + run(L'y', 1500) + run(L'z', 700));
    ASSERT_EQ(text.chunkCount(), 3);
    // Leaves 800 + 700 in the last two: they merge.
    text.erase(1500, 2200);
    ASSERT_EQ(text.chunkCount(), 2);
    EXPECT_EQ(text.chunkLength(1), 1500);
    // The order survives the merge: 1500 x, then 800 y at 1500 to 2299, then z from 2300.
    EXPECT_EQ(text.at(1500), L'y');
    EXPECT_EQ(text.at(2299), L'y');
    EXPECT_EQ(text.at(2300), L'z');
    // Across chunk borders, in either order.
    text.erase(3000, 1000);
    EXPECT_EQ(text.toString(), run(L'x', 1000));
    text.erase(0, 1000);
    EXPECT_EQ(text.chunkCount(), 1);
    EXPECT_EQ(text.length(), 0);
    // Position 0 of an empty text is its end, and reading there gives a null character.
    EXPECT_EQ(text.at(0), L'\0');
    text.insert(0, L"ok");
    EXPECT_EQ(text.toString(), L"ok");
}

TEST(EditTextTest, ATextNeedingMoreChunksThanAnyFixedTableStillHoldsEveryCharacter)
{
    std::wstring big;
    for (int i = 0; i < 4'000'000; ++i)
        big += wchar_t(L'a' + i % 26);
    EditText text;
    text.assign(big);
    EXPECT_GT(text.chunkCount(), 2000);
    text.insert(3'999'999, L"!");
    // This erase takes a start and an end, while std::wstring::erase takes a start and a count, so
    // both calls remove the single character at index 1.
    text.erase(1, 2);
    big.insert(3'999'999, L"!");
    big.erase(1, 1);
    EXPECT_EQ(text.toString(), big);
}

} // namespace
