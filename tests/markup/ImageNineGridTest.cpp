// Nine-grid drawing: corners unscaled, edges stretched along their length,
// the centre both ways; pieces without a positive extent are left out.

#include "markup/graphics/BlitSource.h"
#include "tests/markup/DrawingTarget.h"
#include "markup/graphics/Image.h"
#include "tests/markup/ImagePng.h"

#include "tests/ui/UiSystemScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 10 x 10 picture with 3-pixel borders, each of its nine parts one colour.
enum Part { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
// In the order of Part, row by row, so that row band * 3 + column band is the index. No two
// colours are equal, so a pixel's colour tells which piece it came from.
constexpr Rgba kPartColours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                 {255, 255, 0, 255}, {255, 255, 255, 255}, {0, 255, 255, 255},
                                 {255, 0, 255, 255}, {128, 128, 128, 255}, {128, 0, 0, 255}};
// Opaque black, which is not one of the part colours, so an unpainted pixel cannot pass for a
// piece.
constexpr uint32_t kBackground = 0xFF000000;

// Positions 0 to 2 are the first border, 3 to 6 the middle and 7 to 9 the last border.
int bandOf(int position)
{
    return position < 3 ? 0 : position < 7 ? 1 : 2;
}

std::vector<uint8_t> partsPicture(uint8_t alpha)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // For x = 8 and y = 4 the bands are 2 and 1, so the index is 1 * 3 + 2 = 5, the right
            // edge.
            Rgba colour = kPartColours[bandOf(y) * 3 + bandOf(x)];
            colour.a = alpha;
            pixels.push_back(colour);
        }
    }
    return ImagePng::encode(10, 10, pixels);
}

struct Probe {
    int x, y;
    int part; // -1: the background
};

class ImageNineGridTest : public testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        // Blending needs a running UI system, without which the translucent variant could not be
        // drawn.
        ASSERT_TRUE(m_ui.running());
        const auto png = partsPicture(GetParam());
        ASSERT_TRUE(m_image.decode(png.data(), png.size()));
        // Even 254 counts as translucent, so the parameter decides whether the tests run with or
        // without an alpha channel.
        ASSERT_EQ(m_image.hasAlpha(), GetParam() < 255);
    }

    void expectProbes(const DrawingTarget& target, std::initializer_list<Probe> probes) const
    {
        for (const Probe& probe : probes) {
            SCOPED_TRACE(testing::Message() << "pixel (" << probe.x << ", " << probe.y << ")");
            const uint32_t pixel = target.at(probe.x, probe.y);
            // Background pixels must match in all 32 bits, since nothing may have touched them.
            // Painted pixels are compared by colour alone: at alpha 254 a full channel of 255
            // arrives as about 254, within the tolerance of 2.
            if (probe.part < 0) {
                EXPECT_EQ(pixel, kBackground);
                continue;
            }
            // Nearly opaque pictures blend in a trace of the black background.
            const Rgba expected = kPartColours[probe.part];
            EXPECT_NEAR(int((pixel >> 16) & 0xFF), expected.r, 2);
            EXPECT_NEAR(int((pixel >> 8) & 0xFF), expected.g, 2);
            EXPECT_NEAR(int(pixel & 0xFF), expected.b, 2);
        }
    }

    UiSystemScope m_ui;
    // Declared before the image that is built on it, so it is also destroyed after it.
    BlitSource m_source;
    Image m_image{m_source};
};

TEST_P(ImageNineGridTest, EachPieceLandsWhereItBelongs)
{
    DrawingTarget target(140, 50, kBackground);
    m_image.drawNineGrid(target.dc(), {20, 10, 120, 40}, {3, 3, 3, 3});
    // The target is 100 x 30, so the columns split into 20-22, 23-116 and 117-119 and the rows
    // into 10-12, 13-36 and 37-39. The probes sit on both sides of these seams, and the last four
    // lie one pixel outside each side of the target.
    expectProbes(target, {{20, 10, TopLeft},    {22, 12, TopLeft},     {23, 10, Top},        {116, 12, Top},
                          {117, 10, TopRight},  {119, 12, TopRight},   {20, 13, Left},       {22, 36, Left},
                          {23, 13, Centre},     {70, 25, Centre},      {116, 36, Centre},    {117, 13, Right},
                          {119, 36, Right},     {20, 37, BottomLeft},  {22, 39, BottomLeft}, {23, 37, Bottom},
                          {116, 39, Bottom},    {117, 37, BottomRight}, {119, 39, BottomRight},
                          {19, 10, -1},         {20, 9, -1},           {120, 39, -1},        {119, 40, -1}});
}

TEST_P(ImageNineGridTest, OnlyALeftBorderGivesTheLeftEdgeAndTheCentre)
{
    DrawingTarget target(140, 50, kBackground);
    // The first of the four values is the left border. Without a top or bottom border, the left
    // strip of 3 x 10 is stretched to 3 x 30 and the remaining 7 x 10 to 97 x 30, so the corner
    // colours are stretched too.
    m_image.drawNineGrid(target.dc(), {20, 10, 120, 40}, {3, 0, 0, 0});
    // The left edge is the picture's whole left strip, stretched down.
    expectProbes(target, {{20, 10, TopLeft}, {22, 25, Left}, {20, 39, BottomLeft}, {23, 10, Top},
                          {70, 25, Centre}, {119, 10, TopRight}, {119, 39, BottomRight}, {120, 25, -1}});
}

TEST_P(ImageNineGridTest, BordersLargerThanTheTargetDrawOnlyTheCorners)
{
    DrawingTarget target(30, 30, kBackground);
    // The target is 4 x 4, which leaves 4 - 3 - 3 = -2 for the middle. Each corner keeps its 3 x 3
    // size, so they overlap: pixel (10, 11) lies in both left corners and shows the bottom one,
    // which is drawn later.
    m_image.drawNineGrid(target.dc(), {10, 10, 14, 14}, {3, 3, 3, 3});
    // Corners overlap in the order they are drawn; no edge is drawn mirrored
    // over them.
    expectProbes(target, {{10, 10, TopLeft}, {13, 10, TopRight}, {13, 11, BottomRight}, {13, 13, BottomRight},
                          {10, 11, BottomLeft}, {10, 13, BottomLeft}, {9, 10, -1}, {14, 10, -1}, {10, 9, -1},
                          {10, 14, -1}});
}

TEST_P(ImageNineGridTest, BordersLargerThanThePictureDrawNothing)
{
    DrawingTarget target(140, 50, kBackground);
    // Borders of 12 do not fit into a picture of 10 x 10, so not even the corners have pixels to
    // take.
    m_image.drawNineGrid(target.dc(), {20, 10, 120, 40}, {12, 12, 12, 12});
    EXPECT_TRUE(target.untouched());
}

TEST_P(ImageNineGridTest, NoBordersStretchTheWholePicture)
{
    DrawingTarget target(140, 50, kBackground);
    m_image.drawNineGrid(target.dc(), {20, 10, 120, 40}, {0, 0, 0, 0});
    // The whole picture is stretched to 100 x 30, so (70, 25) comes from source pixel (5, 5), in
    // the centre part.
    expectProbes(target, {{20, 10, TopLeft}, {70, 25, Centre}, {119, 39, BottomRight}, {119, 10, TopRight}});
}

// Runs each test with and without an alpha channel. 254 is used because it takes the translucent
// case while hardly changing the colours.
INSTANTIATE_TEST_SUITE_P(OpaqueAndTranslucent, ImageNineGridTest, testing::Values(uint8_t(255), uint8_t(254)),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             return info.param == 255 ? "Opaque" : "Translucent";
                         });

} // namespace
