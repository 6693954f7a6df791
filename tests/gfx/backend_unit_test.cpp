// Pieces of the SDL backend that need no display: primitive meshes, the
// text engine on the real font, key and controller mapping, and the winding
// a camera sees.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/backend/sdl/font_locator.h"
#include "engine/backend/sdl/gl_renderer.h"
#include "engine/backend/sdl/meshes.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/backend/sdl/text_engine.h"
#include "engine/backend/sdl/texture_cache.h"
#include "engine/input/input.h"
#include "support/test_world.h"

using namespace eng;
using namespace eng::sdl;

// The loop covers six kinds at two levels of detail: i = 8, for example, gives kind 2 at detail 1.
TEST(PrimitiveMeshes, AreClosedOutwardFacingAndSizedAsDocumented) {
    for (int i = 0; i < 12; ++i) {
        auto kind = static_cast<PrimitiveMesh>(i % 6);
        int detail = i / 6;
        SCOPED_TRACE(std::string(enumName(kind)) + " detail " + std::to_string(detail));
        MeshData m = buildPrimitive(kind, detail);
        // Only a kind that hasCoarseDetail reports is held to half the indices of its detail 0
        // mesh; the checks further down apply to both levels alike.
        if (detail && hasCoarseDetail(kind)) {
            EXPECT_LE(m.indices.size() * 2, buildPrimitive(kind, 0).indices.size()) << "the coarse mesh is at most half";
        }
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The box starts inside out, so the first vertex sets both corners whatever its position.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        }
        Vec3 size = hi - lo;
        // The built vertices must agree with what MeshRenderer::meshSize reports for the kind, so
        // a change of shape has to be made in both places.
        Vec3 want = MeshRenderer::meshSize(kind);
        EXPECT_NEAR(size.x, want.x, 1e-4f);
        EXPECT_NEAR(size.y, want.y, 1e-4f);
        EXPECT_NEAR(size.z, want.z, 1e-4f);
        EXPECT_NEAR(glm::length((hi + lo) * 0.5f), 0.f, 1e-4f) << "centred on the origin";
        // A plane or quad centred on the origin has the centres of its triangles in its own plane,
        // where their dot product with the face direction is 0 and says nothing about the side it
        // faces. These two kinds are therefore compared with their stored vertex normal.
        int flat = kind == PrimitiveMesh::Plane || kind == PrimitiveMesh::Quad;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            ASSERT_LT(m.indices[t + 2], m.vertices.size());
            const Vec3& a = m.vertices[m.indices[t]].position;
            const Vec3& b = m.vertices[m.indices[t + 1]].position;
            const Vec3& c = m.vertices[m.indices[t + 2]].position;
            // The order of the corners decides the direction of this vector, and its length is
            // twice the triangle's area. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1), the way
            // a quad faces, and run clockwise for a viewer looking along +Z. A length of 0 means
            // corners that coincide or lie on one line, which leaves no direction to test.
            Vec3 n = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(n), 0.f) << "degenerate triangle " << t / 3;
            // Convex solids: each face points away from the centre; flat ones along their normal.
            Vec3 out = flat ? m.vertices[m.indices[t]].normal : (a + b + c) / 3.f;
            EXPECT_GT(glm::dot(n, out), 0.f) << "triangle " << t / 3 << " faces inwards";
        }
    }
    EXPECT_EQ(buildPrimitive(PrimitiveMesh::Quad).vertices[0].normal, Vec3(0, 0, -1)) << "a quad faces a camera looking along +Z";
    EXPECT_EQ(buildPrimitive(PrimitiveMesh::Plane).vertices[0].normal, Vec3(0, 1, 0));
}

// The input holds four bytes per texel, row after row. wantW and wantH are the size the function
// must report for the smaller level, and want is that level's bytes.
struct MipCase {
    const char* what;
    int w, h;
    std::vector<uint8_t> rgba;
    int wantW, wantH;
    std::vector<uint8_t> want;
};

class MipLevels : public ::testing::TestWithParam<MipCase> {};

TEST_P(MipLevels, AreTheBoxMeanOfTheTexelsBelow) {
    const MipCase& c = GetParam();
    // Both start at a size no level can have, so the test fails if the function leaves them unset,
    // even where a 1x1 input stays 1x1.
    int w = -1, h = -1;
    std::vector<uint8_t> got = mipLevelBelow(c.rgba, c.w, c.h, w, h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
    EXPECT_EQ(got, c.want);
}

// One texel of four channels, the same value in each.
std::vector<uint8_t> grey(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    // Each value becomes four equal bytes: grey({0, 200}) is 0,0,0,0,200,200,200,200, two texels.
    for (int v : values) out.insert(out.end(), 4, static_cast<uint8_t>(v));
    return out;
}

// In the first case the green bytes 255, 255, 0, 0 average 127.5 and round up to 128, while blue
// 10, 20, 30, 41 averages 25.25 and gives 25. In the 5x1 case each new texel covers 2.5 old ones:
// (100 + 100 + 0.5 * 0) / 2.5 = 80 and (0.5 * 0 + 200 + 200) / 2.5 = 160. The last case needs 16
// bytes and gets 12. Tests are named by index because the descriptions hold spaces and commas,
// which gtest does not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MipLevels,
    ::testing::Values(
        MipCase{"2x2 to one texel, each channel on its own, rounded to nearest", 2, 2,
                {0, 255, 10, 0, 1, 255, 20, 255, 1, 0, 30, 255, 1, 0, 41, 255}, 1, 1, {1, 128, 25, 191}},
        MipCase{"4x2 keeps its two halves apart", 4, 2, grey({0, 0, 200, 200, 0, 0, 200, 200}), 2, 1, grey({0, 200})},
        MipCase{"rows stay in their order", 2, 4, grey({10, 10, 10, 10, 90, 90, 90, 90}), 1, 2, grey({10, 90})},
        MipCase{"a side of one stays one", 1, 4, grey({0, 100, 200, 255}), 1, 2, grey({50, 228})},
        MipCase{"an odd side shares its middle texel", 3, 1, grey({0, 90, 180}), 1, 1, grey({90})},
        MipCase{"5x1 weighs the covered halves", 5, 1, grey({100, 100, 0, 200, 200}), 2, 1, grey({80, 160})},
        MipCase{"one texel is the last level", 1, 1, grey({77}), 1, 1, grey({77})},
        MipCase{"too few bytes give black, not a read past the end", 2, 2, grey({9, 9, 9}), 1, 1, grey({0})}),
    [](const ::testing::TestParamInfo<MipCase>& i) { return "case" + std::to_string(i.index); });

TEST(MipChain, OfANonSquareImageEndsAtOneTexel) {
    int w = 180, h = 96, levels = 0;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
    // Each side is halved and rounded down but never falls below one. The height goes 96 48 24 12
    // 6 3 1 1, so it reaches one a step before the width and has to wait there.
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        px = mipLevelBelow(px, w, h, nw, nh);
        // The result is the input of the next round, and a buffer too short for its size would
        // turn the rest of the chain black.
        ASSERT_EQ(px.size(), static_cast<size_t>(nw) * nh * 4);
        w = nw;
        h = nh;
        ++levels;
        // Ends the loop with a failure if a level ever stops shrinking, which would otherwise run
        // for ever.
        ASSERT_LE(levels, 8);
    }
    EXPECT_EQ(levels, 7);  // 180 90 45 22 11 5 2 1
    EXPECT_EQ(px, grey({200})) << "a flat colour stays that colour at every level";
}

// A positive result means meshes are flushed in runs and 0 means they are not; a negative one is
// never valid. The cases with 3 and 4 cores pin the threshold from both sides, and a core count of
// 0 must also give no runs.
TEST(EarlyFlushes, OnlyASoftwareDriverWithFourCoresOrMoreFlushesMeshesInRuns) {
    struct Case {
        bool software;
        int cores;
        bool runs;
    };
    for (Case c : {Case{false, 16, false}, Case{false, 1, false}, Case{true, 0, false}, Case{true, 2, false},
                   Case{true, 3, false}, Case{true, 4, true}, Case{true, 12, true}}) {
        const int every = eng::sdl::GlRenderer::earlyFlushTriangles(c.software, c.cores);
        EXPECT_EQ(every > 0, c.runs) << "software " << c.software << ", " << c.cores << " cores";
        EXPECT_GE(every, 0);
    }
}

TEST(FrontFaces, FollowTheCameraHandedness) {
    // A left-handed view (camera looks along +Z, right is +X) with a
    // standard GL projection: outward faces seen from outside wind clockwise.
    Vec3 pos(0, 0, -5);
    Mat4 view = glm::lookAtLH(pos, Vec3(0), Vec3(0, 1, 0));
    Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9, 0.3f, 100.f);
    // The arguments after the matrix are the camera's position and its forward, right and up axes,
    // the same ones that went into the view matrix.
    EXPECT_TRUE(GlRenderer::frontFacesClockwise(proj * view, pos, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
    // A projection that mirrors the picture (x flipped) turns the winding round.
    Mat4 mirror = glm::scale(Mat4(1.f), Vec3(-1, 1, 1)) * proj;
    // The position and axes are the same as before and only the matrix differs, so the answer has
    // to come from what the matrix does to the picture.
    EXPECT_FALSE(GlRenderer::frontFacesClockwise(mirror * view, pos, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
}

TEST(Utf8, DecodesTextAndReplacesBrokenBytes) {
    // A sequence that is cut off gives one replacement per byte, so E4 BD becomes two. One that is
    // complete in form but encodes a forbidden value gives a single replacement for all its bytes,
    // as with C0 AF or F4 90 80 80. The literal "\xE4" "a" is split because the compiler would
    // otherwise read the letter a as another hex digit.
    struct Case {
        std::string in;
        std::u32string want;
    } cases[] = {
        {"Ab", U"Ab"},
        {"生命提升↑", U"生命提升↑"},
        {"\xE4\xBD", U"\uFFFD\uFFFD"},            // cut-off sequence
        {"\xE4" "a", U"\uFFFDa"},                 // lead byte without its continuation
        {"\x80x", U"\uFFFDx"},                    // stray continuation byte
        {"\xC0\xAF", U"\uFFFD"},                  // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},              // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},          // beyond U+10FFFF
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
    };
    // The vector is shared by all cases, so decodeUtf8 has to replace its contents; if it
    // appended, the second case would still hold "Ab".
    std::vector<char32_t> out;
    for (const auto& c : cases) {
        decodeUtf8(c.in, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.want) << c.in;
    }
}

class TextEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        // A machine without a usable font skips these tests instead of failing them.
        if (!text.init(err)) GTEST_SKIP() << err;
    }
    TextEngine text;
};

TEST_F(TextEngineTest, MeasuresRealGlyphs) {
    EXPECT_NE(text.defaultFontFile(), "");
    float wide = text.advance(0, 20, U'中');
    float narrow = text.advance(0, 20, U'i');
    EXPECT_GT(wide, narrow);
    EXPECT_NEAR(wide, 20.f, 3.f) << "a Chinese glyph is about one em";
    // The width of a string is exactly the sum of its advances, with no kerning between the
    // glyphs.
    EXPECT_FLOAT_EQ(text.measure(0, 20, "中i中"), 2 * wide + narrow);
    EXPECT_NEAR(text.advance(0, 40, U'中'), 2 * wide, 2.f) << "advances scale with the size";
    // Any rounding in the advance at size 20 is multiplied by 20 here, so the tolerance of 30
    // allows 1.5 units of error in wide.
    EXPECT_NEAR(text.advance(0, 400, U'中'), 20 * wide, 30.f) << "sizes beyond the render limit scale up";
    EXPECT_GT(text.lineHeight(0, 20), 20.f);
    EXPECT_GT(text.ascent(0, 20), 0.f);
    // Ascent and descent are measured upwards from the baseline, so the part below it is negative.
    EXPECT_LT(text.descent(0, 20), 0.f);
}

TEST_F(TextEngineTest, BreaksLatinAtSpacesAndChineseBetweenCharacters) {
    TextStyle st;
    st.size = 20;
    // The boxes are multiples of a measured advance, which keeps the expected line counts
    // independent of the font installed.
    float wide = text.advance(0, 20, U'中');
    GlyphLayout lay;
    // Five Chinese characters in a box 3.5 wide: 3 + 2.
    text.layout("生命提升啊", st, 0, 0, wide * 3.5f, 200, lay);
    EXPECT_EQ(lay.lines, 2);
    // Punctuation never starts a line: "生命提，" keeps the comma with the line before.
    text.layout("生命提，升", st, 0, 0, wide * 3.5f, 200, lay);
    EXPECT_EQ(lay.lines, 2);
    float word = text.measure(0, 20, "hello");
    // One and a half words leave room for the first word and the space but not for the second
    // word.
    text.layout("hello hello", st, 0, 0, word * 1.5f, 200, lay);
    EXPECT_EQ(lay.lines, 2);
    EXPECT_NEAR(lay.width, word, 0.5f) << "the space at the break is not counted";
    text.layout("a\n\nb", st, 0, 0, 500, 200, lay);
    EXPECT_EQ(lay.lines, 3) << "explicit newlines, empty lines included";
    // Without wrapping the text stays on one line even though the box is only one word wide, and
    // it runs past the edge.
    st.wrap = false;
    text.layout("hello hello", st, 0, 0, word, 200, lay);
    EXPECT_EQ(lay.lines, 1);
}

// The rectangle spans x from 100 to 400 and y from 50 to 130, with y growing upwards, so
// top-aligned text has the larger y. Two glyphs of size 24 are about 48 wide: left-aligned their
// middle is near 124, centred at 250 and right-aligned near 376, which the limits below tell
// apart.
TEST_F(TextEngineTest, PlacesGlyphsInsideTheAlignedRectangle) {
    struct Case {
        HAlign h;
        VAlign v;
    } cases[] = {{HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    for (const auto& c : cases) {
        TextStyle st;
        st.size = 24;
        st.h = c.h;
        st.v = c.v;
        GlyphLayout lay;
        text.layout("你好", st, 100, 50, 300, 80, lay);
        ASSERT_EQ(lay.glyphs.size(), 2u);
        // Glyphs come in text order, so the first one's left edge and the last one's right edge
        // bound the line.
        float x0 = lay.glyphs[0].x0, x1 = lay.glyphs[1].x1;
        float y0 = std::min(lay.glyphs[0].y0, lay.glyphs[1].y0), y1 = std::max(lay.glyphs[0].y1, lay.glyphs[1].y1);
        EXPECT_GE(x0, 100 - 1.f);
        EXPECT_LE(x1, 400 + 1.f);
        EXPECT_GE(y0, 50 - 1.f);
        EXPECT_LE(y1, 130 + 1.f);
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        switch (c.h) {
        case HAlign::Left: EXPECT_LT(cx, 200); break;
        case HAlign::Center: EXPECT_NEAR(cx, 250, 6); break;
        case HAlign::Right: EXPECT_GT(cx, 300); break;
        }
        switch (c.v) {
        case VAlign::Top: EXPECT_GT(cy, 100); break;
        case VAlign::Middle: EXPECT_NEAR(cy, 90, 8); break;
        case VAlign::Bottom: EXPECT_LT(cy, 80); break;
        }
        for (const auto& g : lay.glyphs) {
            EXPECT_GT(g.u1, g.u0);
            // v0 belongs to the lower edge y0, which is the later row of the atlas. Equal order of
            // v and y would draw the glyphs upside down.
            EXPECT_GT(g.v0, g.v1) << "atlas rows run downwards, quads upwards";
        }
    }
}

TEST_F(TextEngineTest, BestFitTakesTheLargestSizeThatFits) {
    TextStyle st;
    const std::string s = "经验吸取范围提升↑";
    // The upper limit of 100 is out of reach in a box 50 high, so the answer lies below it and the
    // next size up is one bestFit could have chosen.
    int size = text.bestFit(s, st, 200, 50, 10, 100);
    st.size = size;
    Vec2 p = text.preferredSize(s, st, 200);
    EXPECT_LE(p.x, 200.5f);
    EXPECT_LE(p.y, 50.5f);
    // One size more must overflow in at least one direction, which shows that the size found is
    // the largest and not just one that fits.
    st.size = size + 1;
    Vec2 q = text.preferredSize(s, st, 200);
    EXPECT_TRUE(q.x > 200.5f || q.y > 50.5f) << "size " << size + 1 << " would fit too";
    EXPECT_EQ(text.bestFit(s, st, 1, 1, 15, 100), 15) << "nothing fits: the minimum";
    // Empty text fits at any size, so the search ends at the maximum.
    EXPECT_EQ(text.bestFit("", st, 100, 100, 15, 100), 100);
}

TEST_F(TextEngineTest, AtlasKeepsGlyphsAndReportsChangedRows) {
    int y0, y1;
    // Taking the rows also clears them. This call discards whatever init may have changed, so the
    // next one reports only the glyph added below.
    text.takeDirtyRows(y0, y1);
    const Glyph* g = text.glyph(0, 30, U'龙');
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->w, 10);
    EXPECT_TRUE(text.takeDirtyRows(y0, y1));
    // With the empty rows above and below: the renderer uploads only changed
    // rows, and filtering at a glyph's edge reads one row beyond it.
    EXPECT_LE(y0, g->ay - 1);
    // The end is exclusive. A glyph at ay = 10 with h = 20 fills rows 10 to 29 and its empty
    // neighbours are 9 and 30, so y0 is at most 9 and y1 at least 31.
    EXPECT_GE(y1, g->ay + g->h + 1);
    size_t before = text.glyphCount();
    EXPECT_EQ(text.glyph(0, 30, U'龙'), g) << "cached";
    EXPECT_EQ(text.glyphCount(), before);
    // A cache hit must not mark rows as changed, or the renderer would upload them again for
    // nothing.
    EXPECT_FALSE(text.takeDirtyRows(y0, y1));
    // Covered pixels are really in the atlas.
    int covered = 0;
    // The atlas holds one byte of coverage per texel in rows of AtlasSize, and a texel counts here
    // when it is more than half covered.
    for (int y = g->ay; y < g->ay + g->h; ++y)
        for (int x = g->ax; x < g->ax + g->w; ++x) covered += text.atlas()[static_cast<size_t>(y) * TextEngine::AtlasSize + x] > 128;
    EXPECT_GT(covered, 20);
    // A newline has no glyph at all, while a space has one that draws nothing but still moves the
    // pen, so callers must handle both a null pointer and a width of 0.
    EXPECT_EQ(text.glyph(0, 30, U'\n'), nullptr);
    const Glyph* space = text.glyph(0, 30, U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->w, 0);
    EXPECT_GT(space->advance, 0);
}

// Asking by name always yields a usable face, with 0 as the fallback, whereas loading from a file
// reports failure as -1, which the caller must check.
TEST_F(TextEngineTest, UnknownFontNamesUseTheDefaultFace) {
    EXPECT_EQ(text.face("NoSuchFont"), 0);
    EXPECT_EQ(text.face("../../etc/passwd"), 0);
    EXPECT_EQ(text.faceFromFile("/nonexistent/font.ttf"), -1);
}

TEST(FontLocator, FindsAFontThatShowsChinese) {
    std::string f = findDefaultFont();
    if (f.empty()) GTEST_SKIP() << "no font installed";
    EXPECT_NE(f.find("/"), std::string::npos);
    // An unknown family gives an empty string and not the default font, so the caller can tell
    // that nothing matched.
    EXPECT_EQ(findFamilyFont("No Such Family 1234"), "");
}

// Keys that stand for a character keep its ASCII code, such as 13, 27, 127 or 'a'. SDL numbers the
// arrow, function, modifier and keypad keys far above the engine's range, so they need a real
// mapping and no cast will do. A key without a counterpart gives 0.
TEST(SdlKeys, MapToTheEngineNumbering) {
    struct Case {
        SDL_Keycode sdl;
        int code;
    } cases[] = {
        {SDLK_LEFT, 276}, {SDLK_RIGHT, 275}, {SDLK_UP, 273}, {SDLK_DOWN, 274}, {SDLK_SPACE, 32},
        {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}, {SDLK_a, 'a'}, {SDLK_z, 'z'}, {SDLK_0, '0'},
        {SDLK_F1, 282}, {SDLK_F12, 293}, {SDLK_LSHIFT, 304}, {SDLK_RCTRL, 305}, {SDLK_KP_0, 256},
        {SDLK_KP_9, 265}, {SDLK_KP_ENTER, 271}, {SDLK_BACKSPACE, 8}, {SDLK_DELETE, 127}, {SDLK_TAB, 9},
        {SDLK_AUDIONEXT, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<int>(keyFromSdl(c.sdl)), c.code) << SDL_GetKeyName(c.sdl);
}

TEST(SdlControllers, MapButtonsAndDpad) {
    EXPECT_EQ(static_cast<int>(joystickButtonKey(joystickButtonFromSdl(SDL_CONTROLLER_BUTTON_A))), 330);
    EXPECT_EQ(static_cast<int>(joystickButtonKey(joystickButtonFromSdl(SDL_CONTROLLER_BUTTON_B))), 331);
    EXPECT_EQ(static_cast<int>(joystickButtonKey(joystickButtonFromSdl(SDL_CONTROLLER_BUTTON_X))), 332);
    EXPECT_EQ(static_cast<int>(joystickButtonKey(joystickButtonFromSdl(SDL_CONTROLLER_BUTTON_Y))), 333);
    // The D-pad is no joystick button and yields -1; it is reported as arrow keys through
    // arrowFromDpad, which in turn gives None for an ordinary button such as A.
    EXPECT_EQ(joystickButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_UP), -1);
    EXPECT_EQ(arrowFromDpad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), KeyCode::LeftArrow);
    EXPECT_EQ(arrowFromDpad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), KeyCode::DownArrow);
    EXPECT_EQ(arrowFromDpad(SDL_CONTROLLER_BUTTON_A), KeyCode::None);
}

TEST(SdlControllers, StickDeadZoneIsRadialAndRescaled) {
    struct Case {
        Vec2 in, out;
    } cases[] = {
        {{0.1f, 0.1f}, {0, 0}},          // inside the zone
        {{0.2f, 0.f}, {0, 0}},           // on its edge
        {{0.6f, 0.f}, {0.5f, 0}},        // half way between edge and full
        {{1.f, 0.f}, {1, 0}},
        {{-1.f, 0.f}, {-1, 0}},
        {{0.f, 2.f}, {0, 1}},            // out-of-range input is clamped
        {{0.8f, 0.6f}, {0.8f, 0.6f}},    // full deflection on a diagonal keeps its direction
    };
    for (const auto& c : cases) {
        // The length of the vector is rescaled, not each axis: (0.6 - 0.2) / (1 - 0.2) = 0.5. The
        // input (0.1, 0.1) has length 0.14 and falls inside the zone, while (0.8, 0.6) has length
        // 1 and is unchanged; scaling per axis would bend it to (0.75, 0.5).
        Vec2 v = applyDeadZone(c.in, 0.2f);
        EXPECT_NEAR(v.x, c.out.x, 1e-4f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-4f) << c.in.x << "," << c.in.y;
    }
}

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are in window units counted from the top left corner, as SDL delivers them.
SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // Zero marks an ordinary mouse; the touch test overwrites it with SDL_TOUCH_MOUSEID.
    e.button.which = 0;
    return e;
}

}  // namespace

// Window 640 × 360 drawn at 1280 × 720 pixels (a high-density screen).
class SdlInputFeed : public ::testing::Test {
protected:
    // The window size comes before the pixel size, and here each window unit is two pixels.
    void feed(const SDL_Event& e) { in.handle(e, 640, 360, 1280, 720); }
    test::TestWorld w;
    SdlInput in;
};

TEST_F(SdlInputFeed, KeysReachTheEngineOncePerPress) {
    feed(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    feed(keyEvent(SDL_KEYDOWN, SDLK_LEFT, true));  // auto-repeat is not a new press
    // Events wait until the next step, which makes them the state of that frame. The down and up
    // edges last for one frame, the held state until the release.
    w.step();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::getKey(KeyCode::LeftArrow));
    w.step();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::getKey(KeyCode::LeftArrow));
    feed(keyEvent(SDL_KEYUP, SDLK_LEFT));
    feed(keyEvent(SDL_KEYDOWN, SDLK_AUDIONEXT));  // no engine code: ignored
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::getKey(KeyCode::LeftArrow));
}

TEST_F(SdlInputFeed, MouseActsAsATouchInBottomLeftPixels) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::getTouch(0);
    EXPECT_EQ(t.fingerId, MouseFingerId);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The point (100, 50) doubles to (200, 100) in pixels from the top, which is 720 - 100 = 620
    // from the bottom.
    EXPECT_EQ(t.position, Vec2(200, 720 - 100)) << "window units to pixels, y flipped";
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(200, 620));

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 120;
    move.motion.y = 50;
    feed(move);
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(240, 620));

    feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 50));
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    // A finished touch is still listed for one frame with the phase Ended, so the count drops to 0
    // only after another step.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);

    // A moving mouse without a button held is no touch.
    feed(move);
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputFeed, FingersGetSmallIdsAndTouchMiceAreNotCountedTwice) {
    // SDL gives finger positions as fractions of the window from its top left corner, so (0.25, 1)
    // is x = 320 on the bottom edge, where the engine's y is 0.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    feed(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 77, 0.25f, 1.f));
    SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180);
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a finger
    feed(synthetic);
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    // SDL's ids can be any number; the engine hands out small ones in order of arrival, 9001
    // becoming 0 and 77 becoming 1.
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(640, 360));
    EXPECT_EQ(Input::getTouch(1).position, Vec2(320, 0));
    feed(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    // The first step reports the end of the touch and the second removes it from the list.
    w.step();
    w.step();
    feed(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The finger still down has moved to index 0 and the new one comes after it, so an index in
    // the list is not a finger id.
    EXPECT_EQ(Input::getTouch(1).fingerId, 0) << "a freed id is given again";
}

TEST_F(SdlInputFeed, LosingFocusReleasesEverything) {
    feed(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    w.step();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up or button-up event is fed, so the loss of focus alone has to release both. The key
    // is up after one step, while the touch needs a second one to leave the list.
    feed(focus);
    w.step();
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);
}
