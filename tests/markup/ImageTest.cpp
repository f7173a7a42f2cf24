// Image entries decoded into premultiplied top-down bitmaps, and drawn with
// copying blits or alpha blending.

#include "markup/graphics/BlitSource.h"
#include "tests/markup/DrawingTarget.h"
#include "markup/graphics/Image.h"
#include "tests/markup/ImagePng.h"

#include "tests/ui/UiSystemScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// Its three colour bytes differ, so exchanged channels would show.
constexpr uint32_t kBackground = 0xFF203040;

// Packs a colour the way the bitmaps store it, but without premultiplying, so it gives the
// expected bitmap value just for opaque colours.
uint32_t argb(Rgba c)
{
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// Reads the bits behind the bitmap handle, and gives an empty vector if there is no bitmap or it
// is not a DIB section. At 32 bits per pixel the rows have no padding, so width * height values
// follow one another.
std::vector<uint32_t> bitmapPixels(const Image& image)
{
    DIBSECTION dib{};
    if (!GetObjectW(image.bitmap(), sizeof(dib), &dib) || !dib.dsBm.bmBits)
        return {};
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    return {bits, bits + size_t(image.width()) * size_t(image.height())};
}

class ImageTest : public testing::Test {
protected:
    std::unique_ptr<Image> decoded(const std::vector<uint8_t>& bytes)
    {
        auto image = std::make_unique<Image>(m_source);
        // A non-fatal check, since the fatal kind cannot be used in a function that returns a
        // value. After a failed decode the caller still gets an image object, not null.
        EXPECT_TRUE(image->decode(bytes.data(), bytes.size()));
        return image;
    }
    std::unique_ptr<Image> decoded(int width, int height, const std::vector<Rgba>& pixels)
    {
        return decoded(ImagePng::encode(width, height, pixels));
    }

    // Shared by the images of a test. They are locals of the test body and therefore go before it.
    BlitSource m_source;
};

TEST_F(ImageTest, TranslucentPixelsArePremultipliedRowByRowFromTheTop)
{
    const auto image = decoded(2, 2, {{200, 100, 50, 128}, {10, 20, 30, 0}, {1, 2, 3, 255}, {255, 255, 255, 254}});
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(image->height(), 2);
    EXPECT_TRUE(image->hasAlpha());
    // With alpha 128 the channels become 200 * 128 / 255 = 100 (0x64), 50 (0x32) and 25 (0x19).
    // Alpha 0 clears the colour completely, alpha 255 leaves it alone, and 254 turns 255 into 254
    // (0xFE).
    EXPECT_EQ(bitmapPixels(*image), (std::vector<uint32_t>{0x80643219, 0x00000000, 0xFF010203, 0xFEFEFEFE}));
}

TEST_F(ImageTest, OpaqueImageHasNoAlpha)
{
    const auto image = decoded(2, 1, {kRed, kBlue});
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(bitmapPixels(*image), (std::vector<uint32_t>{argb(kRed), argb(kBlue)}));
}

TEST_F(ImageTest, MarkedEntryDecodesLikeItsFileAndKeepsTheDecodedPixels)
{
    const std::vector<Rgba> rgba{{200, 100, 50, 128}, kGreen};
    const auto png = ImagePng::encode(2, 1, rgba);
    const auto plain = decoded(png);
    const auto marked = decoded(ImagePng::marked(png));
    EXPECT_EQ(bitmapPixels(*marked), bitmapPixels(*plain));
    EXPECT_EQ(plain->pixels(), nullptr);
    ASSERT_NE(marked->pixels(), nullptr);
    // Two pixels of four bytes each. The kept pixels stay in R, G, B, A order and are not
    // premultiplied, unlike those of the bitmap.
    EXPECT_EQ(std::vector<uint8_t>(marked->pixels(), marked->pixels() + 8),
              (std::vector<uint8_t>{200, 100, 50, 128, 0, 255, 0, 255}));
}

TEST_F(ImageTest, UndecodableEntriesGiveAnImageThatDrawsNothing)
{
    // No bytes at all, the mark with nothing behind it, plain text, and the mark in front of a GIF
    // signature.
    const std::vector<std::vector<uint8_t>> entries{{}, {0x01}, {'n', 'o', 't', ' ', 'p', 'n', 'g'},
                                                    ImagePng::marked({'G', 'I', 'F', '8', '9', 'a'})};
    for (const auto& bytes : entries) {
        Image image(m_source);
        EXPECT_FALSE(image.decode(bytes.data(), bytes.size()));
        EXPECT_EQ(image.bitmap(), nullptr);
        DrawingTarget target(8, 8, kBackground);
        // Drawing after a failed decode is allowed and has to leave the target alone in each of
        // the three ways to draw.
        image.draw(target.dc(), 0, 0);
        image.drawStretched(target.dc(), {0, 0, 8, 8});
        image.drawNineGrid(target.dc(), {0, 0, 8, 8}, {1, 1, 1, 1});
        EXPECT_TRUE(target.untouched());
    }
}

// A loaded entry has its size from the header at once and its pixels only
// when first drawn: a picture that is only measured costs no decoding. The
// pixel data of the cut entry is never read until then.
TEST_F(ImageTest, ALoadedEntryIsMeasuredFromItsHeaderAndDecodedWhenFirstDrawn)
{
    const auto png = ImagePng::encode(2, 1, {kRed, kBlue});
    // 33 bytes: the signature has 8, and the header chunk has 4 for its length, 4 for its type, 13
    // of data and 4 for its checksum. A file cut here still tells its size but has no pixel data.
    const size_t headerEnd = 8 + 4 + 4 + 13 + 4; // signature, then the header chunk
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
        bool drawn;
    } cases[] = {
        {"whole", png, true},
        {"marked", ImagePng::marked(png), true},
        {"cut after the header", {png.begin(), png.begin() + headerEnd}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The image takes over the buffer it loads, so it gets a copy from malloc and the case
        // keeps its own bytes.
        auto copy = MallocBuffer(static_cast<uint8_t*>(std::malloc(c.entry.size())));
        std::memcpy(copy.get(), c.entry.data(), c.entry.size());
        Image image(m_source);
        // Succeeds for the cut entry too, because its header is complete.
        ASSERT_TRUE(image.load(std::move(copy), c.entry.size()));
        EXPECT_EQ(image.width(), 2);
        EXPECT_EQ(image.height(), 1);
        DrawingTarget target(2, 1, kBackground);
        // This first drawing triggers the decoding. For the cut entry it fails, and the target
        // keeps its background.
        image.draw(target.dc(), 0, 0);
        EXPECT_EQ(target.at(0, 0), c.drawn ? argb(kRed) : kBackground);
        EXPECT_EQ(target.at(1, 0), c.drawn ? argb(kBlue) : kBackground);
        EXPECT_EQ(image.opaque(), c.drawn);
        // The size read from the header is withdrawn when decoding fails: the cut entry is 2 wide
        // before the drawing and 0 wide after it.
        EXPECT_EQ(image.width(), c.drawn ? 2 : 0) << "a picture that does not decode has no size";
    }
    Image notAnImage(m_source);
    // Sixteen zero bytes do not begin with an image signature, so the loading itself is refused
    // without waiting for a drawing.
    EXPECT_FALSE(notAnImage.load(MallocBuffer(static_cast<uint8_t*>(std::calloc(16, 1))), 16));
    EXPECT_EQ(notAnImage.width(), 0);
    EXPECT_EQ(notAnImage.bitmap(), nullptr);
}

TEST_F(ImageTest, OpaqueImagesAreCopiedWithoutAlphaBlending)
{
    ASSERT_EQ(UiSystem::alphaBlend(), nullptr) << "no UI system runs, so there is nothing to blend with";
    const auto opaque = decoded(2, 1, {kRed, kBlue});
    const auto translucent = decoded(1, 1, {{255, 0, 0, 128}});
    DrawingTarget target(12, 4, kBackground);
    opaque->draw(target.dc(), 1, 1);
    // Each of the two source pixels becomes 4 columns wide: red covers 4 to 7 and blue 8 to 11.
    // The probes look at the last red and the first blue column to find the seam.
    opaque->drawStretched(target.dc(), {4, 0, 12, 4});
    // Covers the bottom row, which is why the opaque picture is checked in row 2 and the missing
    // layer at columns 0 to 3, where nothing else was drawn.
    translucent->drawStretched(target.dc(), {0, 3, 12, 4});
    EXPECT_EQ(target.at(1, 1), argb(kRed));
    EXPECT_EQ(target.at(2, 1), argb(kBlue));
    EXPECT_EQ(target.at(4, 0), argb(kRed));
    EXPECT_EQ(target.at(7, 2), argb(kRed));
    EXPECT_EQ(target.at(8, 2), argb(kBlue));
    EXPECT_EQ(target.at(11, 2), argb(kBlue));
    // A translucent layer is left out rather than drawn opaque.
    EXPECT_EQ(target.at(0, 3), kBackground);
    EXPECT_EQ(target.at(3, 3), kBackground);
}

TEST_F(ImageTest, TranslucentImagesAreBlendedOverWhatLiesBelow)
{
    // Provides the blend function for this test; it has to be running before the image is drawn.
    UiSystemScope ui;
    ASSERT_TRUE(ui.running());
    ASSERT_NE(UiSystem::alphaBlend(), nullptr);
    const auto image = decoded(3, 1, {{200, 100, 50, 128}, {0, 0, 0, 0}, kGreen});
    DrawingTarget target(3, 1, kBackground);
    image->draw(target.dc(), 0, 0);
    // Premultiplied source plus the background weighted by 1 - alpha.
    auto blended = [](uint32_t source, uint32_t background, uint32_t alpha) {
        // The source is already multiplied by its alpha, so just the background is weighted. For
        // red that is 100 + 32 * 127 / 255 = 115 in whole numbers; the tolerance of 1 below covers
        // a different rounding.
        return source + background * (255 - alpha) / 255;
    };
    const uint32_t pixel = target.at(0, 0);
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), int(blended(100, 0x20, 128)), 1);
    EXPECT_NEAR(int((pixel >> 8) & 0xFF), int(blended(50, 0x30, 128)), 1);
    EXPECT_NEAR(int(pixel & 0xFF), int(blended(25, 0x40, 128)), 1);
    // Alpha 0 and alpha 255 need no tolerance: the first leaves the background as it was, the
    // second replaces it.
    EXPECT_EQ(target.at(1, 0), kBackground);
    EXPECT_EQ(target.at(2, 0), argb(kGreen));
}

TEST_F(ImageTest, ShrinkingKeepsColoursAndTheCallersStretchMode)
{
    // The width is even, so the index parity is also the column's: red and blue columns alternate,
    // and each row looks the same.
    std::vector<Rgba> stripes;
    for (int i = 0; i < 16; ++i)
        stripes.push_back(i % 2 ? kBlue : kRed);
    const auto image = decoded(4, 4, stripes);
    DrawingTarget target(1, 1, kBackground);
    // This mode combines dropped pixels with AND, which would turn red and blue into black. The
    // drawing must therefore use another mode and put this one back afterwards.
    SetStretchBltMode(target.dc(), BLACKONWHITE);
    image->drawStretched(target.dc(), {0, 0, 1, 1});
    const uint32_t pixel = target.at(0, 0);
    // Either stripe may survive, but a mixture of the two may not.
    EXPECT_TRUE(pixel == argb(kRed) || pixel == argb(kBlue)) << std::hex << pixel;
    EXPECT_EQ(GetStretchBltMode(target.dc()), BLACKONWHITE);
}

TEST_F(ImageTest, RegionTakesItsRowsFromTheGivenSourceY)
{
    const auto strip = decoded(1, 4, {kRed, kGreen, kBlue, kWhite});
    DrawingTarget target(4, 2, kBackground);
    // Takes one row from source row 2, which is blue, and enlarges it to 2 x 2.
    strip->drawRegion(target.dc(), 0, 0, 2, 2, 2, 1, 1);
    // Takes two rows from source row 1 on, so green lands above blue. Counting rows from the
    // bottom would exchange them.
    strip->drawRegion(target.dc(), 2, 0, 2, 2, 1, 1, 2);
    EXPECT_EQ(target.at(0, 0), argb(kBlue));
    EXPECT_EQ(target.at(1, 1), argb(kBlue));
    EXPECT_EQ(target.at(2, 0), argb(kGreen));
    EXPECT_EQ(target.at(3, 1), argb(kBlue));
}

TEST_F(ImageTest, DeletingTheLastDrawnImageReleasesItsBitmap)
{
    auto image = decoded(1, 1, {kRed});
    DrawingTarget target(1, 1, kBackground);
    // The drawing is needed for the check: it gives the blit source a reason to select the bitmap.
    image->draw(target.dc(), 0, 0);
    // A bare copy of the handle; the image still owns the bitmap and is expected to delete it.
    HBITMAP bitmap = image->bitmap();
    image.reset();
    // A bitmap still selected into the blit source would survive its image.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
}

} // namespace
