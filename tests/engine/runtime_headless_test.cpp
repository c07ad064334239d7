// The headless runtime (SDL's offscreen driver, OpenGL renderer): frames read back as pixels and
// PNG files, pictures found through the asset roots in order, placeholders, text, clipping and
// blending as they really come out of the GPU path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets.h"
#include "engine/backend/sdl/png_io.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "image_test_support.h"

namespace {

namespace fs = std::filesystem;
using eng::Color4B;
using eng::Vec2;

// Any two of these colours differ by a full 255 in at least one channel, so a probe that lands on
// the wrong picture cannot pass as a near match.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kBlack{0, 0, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

using imagetest::near;
using imagetest::show;
using imagetest::solid;

// Left half one colour, right half another.
eng::Image halves(int w, int h, Color4B left, Color4B right) {
    // Only red, green and blue are overwritten below, so the right half keeps the alpha of the
    // left colour.
    eng::Image img = solid(w, h, left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) {
            // Rows are tightly packed, four bytes to a pixel. With w = 64, the pixel at x = 32, y
            // = 1 starts at byte (64 + 32) * 4 = 384.
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = right.r;
            p[1] = right.g;
            p[2] = right.b;
        }
    return img;
}

// Counts lines, not occurrences: a line that holds the needle twice adds one. Empty text gives 0.
int countLinesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then moves past the end and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(needle) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

// Two asset roots: "real" art first, a stand-in for the generated pack second.
class RuntimeHeadless : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        eng::settings().openInMemory();
        // The process id and the test name keep tests that run in parallel out of each other's
        // directories.
        base = fs::temp_directory_path() / ("tm_runtime_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        real = base / "real";
        pack = base / "pack";
        for (const fs::path& d : {real / "pics", pack / "pics", pack / "fonts", base / "out"})
            fs::create_directories(d);
        // red.png exists only in the second root, while override.png is in both with different
        // sizes and colours, so either its size or a pixel tells which root was used.
        put(pack / "pics/red.png", solid(100, 60, kRed));
        put(pack / "pics/override.png", solid(80, 40, kBlue));
        put(real / "pics/override.png", solid(120, 50, kGreen));
        put(pack / "pics/halves.png", halves(64, 32, kYellow, kCyan));
        // The file exists in the first root but cannot be decoded, which is a different failure
        // from a missing file. The temporary stream closes at the end of the statement, so the
        // bytes are on disk before any test reads them.
        std::ofstream(real / "pics/broken.png") << "\x89PNG but nothing after";
        const fs::path font = fs::path(TM_PACK_DIR) / "fonts/bambina.ttf";
        // The font is optional: tests that need it look for the copy and skip themselves when it
        // is absent.
        if (fs::exists(font)) fs::copy_file(font, pack / "fonts/label.ttf");
    }
    void TearDown() override {
        // Scenes go first, while the runtime is still up, because the release of a scene is what
        // the renderer frees textures by.
        eng::director().reset();
        runtime.shutdown();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(base, ec);
    }

    static void put(const fs::path& p, const eng::Image& img) {
        // A failed write leaves only this helper, so SetUp carries on, but the failure is fatal
        // and the test body is then not run.
        ASSERT_TRUE(eng::sdl::writePng(p.string(), img));
    }

    // At the default size one design unit is one pixel. Call this before sprite() or frame(),
    // since scene is null until then.
    void start(int w = 1280, int h = 768) {
        eng::RuntimeOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        // Order matters: the first root that has the file wins.
        o.assetRoots = {real.string(), pack.string()};
        ASSERT_TRUE(runtime.init(o));
        scene = eng::Scene::create();
        eng::director().runWithScene(scene);
    }
    eng::Sprite* sprite(const std::string& path, Vec2 at) {
        eng::Sprite* s = eng::Sprite::create(path);
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    eng::Image frame() {
        // The step comes before the capture, so actions and timers have advanced by one frame in
        // the pixels returned.
        eng::director().step(1.0f / 60);
        eng::Image img;
        EXPECT_TRUE(runtime.capture(img));
        return img;
    }
    // The pixel showing design point p in a frame of any size.
    static Color4B at(const eng::Image& img, Vec2 p) {
        // Design y grows upwards and image rows grow downwards, hence 768 - p.y. In a 640x640
        // frame the point (5, 3) becomes column 2 and row 765 * 640 / 768 = 637.
        const int x = static_cast<int>(p.x * img.width / 1280);
        const int y = static_cast<int>((768 - p.y) * img.height / 768);
        // Design x = 1280 or y = 0 maps to one past the last column or row, so both are clamped.
        return img.pixel(std::min(x, img.width - 1), std::min(y, img.height - 1));
    }

    fs::path base, real, pack;
    eng::Runtime runtime;
    // Not owned here: a director reset destroys the scene, and start() must run again before this
    // is used.
    eng::Scene* scene = nullptr;
};

TEST_F(RuntimeHeadless, ScreenshotIsTheFrameAsShown) {
    start();
    EXPECT_EQ(eng::director().frameSize(), (eng::Size{1280, 768}));
    sprite("pics/red.png", {200, 600});
    sprite("pics/halves.png", {640, 100})->setFlippedX(true);
    eng::director().step(1.0f / 60);
    runtime.render();
    const std::string png = (base / "out/shot.png").string();
    ASSERT_TRUE(runtime.screenshot(png));
    eng::Image img;
    ASSERT_TRUE(eng::sdl::readPng(png, img));
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 768);
    // The red picture spans x 150 to 250 and y 570 to 630, so an upside-down frame would miss both
    // red probes. The mirrored one spans x 608 to 672, with a probe on each side of its middle at
    // 640.
    const struct {
        const char* what;
        Vec2 p;
        Color4B want;
    } checks[] = {
        {"the red picture", {200, 600}, kRed},
        {"bottom-left of the red picture (y is up)", {155, 575}, kRed},
        {"left of a mirrored picture shows its right half", {620, 100}, kCyan},
        {"right of a mirrored picture shows its left half", {660, 100}, kYellow},
        {"nothing", {640, 384}, kBlack},
    };
    for (const auto& c : checks)
        EXPECT_TRUE(near(at(img, c.p), c.want)) << c.what << ": " << show(at(img, c.p));
}

TEST_F(RuntimeHeadless, PicturesAreLookedUpRootByRoot) {
    start();
    struct Case {
        const char* path;
        Vec2 at;
        eng::Size size;
        Color4B colour;
        bool warns;
    };
    const Case cases[] = {
        {"pics/override.png", {200, 200}, {120, 50}, kGreen, false},  // real art wins over the pack
        {"pics/red.png", {500, 200}, {100, 60}, kRed, false},         // only in the pack
        {"pics/nowhere_to_be_found.png", {800, 200}, {64, 64}, kMagenta, true},
        {"pics/broken.png", {1100, 200}, {64, 64}, kMagenta, true},
    };
    // The capture covers both loading and drawing, so a warning from either stage is counted.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        eng::Sprite* s = sprite(c.path, c.at);
        EXPECT_EQ(s->contentSize(), c.size) << c.path;
    }
    const eng::Image img = frame();
    // A second draw of the same scene shows that a failed picture is reported once, not once per
    // frame.
    runtime.render();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(countLinesWith(err, c.path), c.warns ? 1 : 0) << err;
        // A placeholder is a magenta and white checker; its top-left cell is magenta.
        const Vec2 probe = c.warns ? c.at + Vec2(-28, 28) : c.at;
        // The placeholder reaches 32 units from its centre, so the probe at (-28, 28) sits 4 units
        // inside its top-left corner.
        EXPECT_TRUE(near(at(img, probe), c.colour)) << show(at(img, probe));
    }
}

TEST_F(RuntimeHeadless, ExactFitStretchesTheDesignAreaOverAnyWindow) {
    // None of these has the 5:3 shape of the design area, so the two axes scale by different
    // factors in each.
    for (eng::Size window : {eng::Size{1024, 768}, eng::Size{1920, 1080}, eng::Size{640, 640}}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        start(static_cast<int>(window.width), static_cast<int>(window.height));
        EXPECT_EQ(runtime.drawableSize(), window);
        EXPECT_EQ(eng::director().frameSize(), window);
        // 100 units wide around 1230 covers 1180 to 1280; the probes at 1275 and 1175 lie 5 units
        // either side of its left edge or right edge.
        sprite("pics/red.png", {1230, 384});    // touches the right edge
        sprite("pics/override.png", {60, 25});  // sits on the bottom-left corner
        const eng::Image img = frame();
        ASSERT_EQ(img.width, static_cast<int>(window.width));
        EXPECT_TRUE(near(at(img, {1275, 384}), kRed)) << show(at(img, {1275, 384}));
        EXPECT_TRUE(near(at(img, {1175, 384}), kBlack)) << show(at(img, {1175, 384}));
        EXPECT_TRUE(near(at(img, {5, 3}), kGreen)) << show(at(img, {5, 3}));
        EXPECT_TRUE(near(at(img, {125, 3}), kBlack)) << show(at(img, {125, 3}));
        // The same order as TearDown, so that the next start() initialises a runtime that has been
        // shut down. TearDown repeats both calls after the last round, so they must accept being
        // called twice.
        eng::director().reset();
        runtime.shutdown();
    }
}

TEST_F(RuntimeHeadless, InvertedClippingShowsOnlyOutsideTheStencil) {
    start();
    eng::DrawNode* mask = eng::DrawNode::create();
    // Covers the left half of the 100x60 picture, in the clipper's own coordinates.
    mask->drawSolidRect({-50, -30}, {0, 30}, {0, 1, 0, 1});
    eng::ClippingNode* clipper = eng::ClippingNode::create(mask);
    clipper->setInverted(true);
    clipper->setPosition(640, 384);
    clipper->setScale(2);
    scene->addChild(clipper);
    clipper->addChild(eng::Sprite::create("pics/red.png"));
    const eng::Image img = frame();
    // At scale 2 the picture spans x 540 to 740. Pixel 580 is local -30, under the stencil and so
    // hidden when inverted; 700 is local +30 and shows.
    EXPECT_TRUE(near(at(img, {640 - 60, 384}), kBlack)) << show(at(img, {580, 384}));
    EXPECT_TRUE(near(at(img, {640 + 60, 384}), kRed)) << show(at(img, {700, 384}));
    // The stencil now covers local x -150 to -100, clear of the picture, so its left half must
    // appear. This also shows that a stencil moved after the first frame takes effect.
    mask->setPosition(-100, 0);
    const eng::Image moved = frame();
    EXPECT_TRUE(near(at(moved, {640 - 60, 384}), kRed)) << show(at(moved, {580, 384}));
}

TEST_F(RuntimeHeadless, PremultipliedBlendLooksLikeOrdinaryAlpha) {
    start();
    eng::Sprite* plain = sprite("pics/red.png", {400, 384});
    eng::Sprite* premul = sprite("pics/red.png", {800, 384});
    premul->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    plain->setOpacity(128);
    premul->setOpacity(128);
    const eng::Image img = frame();
    // Over black, 255 * 128 / 255 leaves 128. Premultiplied blending adds the source colour
    // unscaled, so the second sprite reaches 128 only if its opacity also dims its colour.
    const Color4B half{128, 0, 0, 255};
    EXPECT_TRUE(near(at(img, {400, 384}), half)) << show(at(img, {400, 384}));
    EXPECT_TRUE(near(at(img, {800, 384}), half)) << show(at(img, {800, 384}));
}

// Files the game keeps open (a font while labels use it) must not pass to programs it starts,
// such as the web opener: each is opened close-on-exec.
TEST_F(RuntimeHeadless, FontsStayOpenOnlyCloseOnExec) {
    start();
    if (!fs::exists(pack / "fonts/label.ttf")) GTEST_SKIP() << "no font in the generated pack";
    scene->addChild(eng::Label::createWithTTF("WWWW", "fonts/label.ttf", 60));
    frame();
    int fonts = 0;
    // On Linux each entry here is a link named after an open descriptor and pointing at its file.
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(e.path(), ec);
        // An entry may no longer resolve by the time it is read, so errors are skipped.
        if (ec || target.extension() != ".ttf") continue;
        ++fonts;
        const int fd = std::stoi(e.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << target;
    }
    // Without this the test would pass when no font was open at all.
    EXPECT_GE(fonts, 1);
}

TEST_F(RuntimeHeadless, LabelsUseTheRealFontAndAMissingFontDrawsNothing) {
    start();
    if (!fs::exists(pack / "fonts/label.ttf")) GTEST_SKIP() << "no font in the generated pack";
    // The plain provider's guess serves twice: the real label must differ from it, and the label
    // with a missing font must fall back to exactly it.
    const eng::Size estimate = eng::AssetProvider().textSize("fonts/label.ttf", 60, "WWWW");
    eng::Label* label = eng::Label::createWithTTF("WWWW", "fonts/label.ttf", 60);
    label->setTextColor({0, 255, 0, 255});
    label->setPosition(400, 384);
    scene->addChild(label);
    EXPECT_FALSE(label->contentSize() == estimate);  // measured, not guessed

    testing::internal::CaptureStderr();
    eng::Label* blank = eng::Label::createWithTTF("WWWW", "fonts/no_such_font.ttf", 60);
    blank->setTextColor({0, 255, 0, 255});
    blank->setPosition(900, 384);
    scene->addChild(blank);
    EXPECT_EQ(blank->contentSize(), estimate);
    const eng::Image img = frame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLinesWith(err, "fonts/no_such_font.ttf"), 1) << err;

    int lit = 0, litBlank = 0;
    // The band reaches 84 units either side of the labels' centre line at 384. Splitting at x =
    // 640 separates the real label around 400 from the blank one around 900.
    for (int y = 300; y < 468; ++y)
        for (int x = 0; x < 1280; ++x) {
            const Color4B c = img.pixel(x, 768 - y);
            // The background is black and the text green, so this counts pixels that are more than
            // half covered and leaves out faint glyph edges.
            if (c.g > 128) (x < 640 ? lit : litBlank)++;
        }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(litBlank, 0);
}

TEST_F(RuntimeHeadless, FramePacingNeverReportsMoreThanATenthOfASecond) {
    start();
    EXPECT_FLOAT_EQ(runtime.beginFrame(), 1.0f / 60);  // the first frame has no previous one
    const float paced = runtime.beginFrame();          // right away: waits for the frame's time
    EXPECT_GE(paced, 1.0f / 60 - 1e-4f);
    // Well above the cap, so the next call must return the cap itself and not the measured time.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a stall
    EXPECT_FLOAT_EQ(runtime.beginFrame(), eng::kMaxFrameSeconds);
}

}  // namespace
