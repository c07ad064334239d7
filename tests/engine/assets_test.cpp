// The default asset provider: look-up over roots, picture sizes from PNG headers, text estimates.
#include "engine/assets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using eng::AssetProvider;
using eng::Size;

namespace {

// The first 24 bytes of a PNG: signature, IHDR length and type, width and height (big-endian).
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    s += std::string(17, '\0');  // rest of IHDR and CRC: not read
    return s;
}

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tm-assets-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "mine" / "AlienLevel");
        fs::create_directories(dir / "pack" / "AlienLevel");
        write(dir / "pack" / "AlienLevel" / "tarelka.png", pngHeader(240, 120));
        write(dir / "mine" / "AlienLevel" / "tarelka.png", pngHeader(300, 150));
        write(dir / "pack" / "AlienLevel" / "ovca1.png", pngHeader(80, 60));
        write(dir / "pack" / "AlienLevel" / "broken.png", "not a picture at all, really not");
        write(dir / "pack" / "AlienLevel" / "short.png", "\x89PNG");
        provider.setRoots({(dir / "mine").string(), (dir / "pack").string()});
    }
    void TearDown() override { fs::remove_all(dir); }
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A warning text unique to this test run, so warn-once messages from other tests do not hide it.
    std::string unique(const std::string& name) const { return dir.filename().string() + "/" + name; }

    fs::path dir;
    AssetProvider provider;
};

}  // namespace

TEST_F(AssetsTest, FirstRootWinsAndPictureSizesComeFromTheHeader) {
    EXPECT_EQ(provider.resolve("AlienLevel/tarelka.png"),
              (dir / "mine" / "AlienLevel" / "tarelka.png").string());
    EXPECT_EQ(provider.pictureSize("AlienLevel/tarelka.png"), (Size{300, 150}));
    EXPECT_EQ(provider.pictureSize("AlienLevel/ovca1.png"), (Size{80, 60}));
}

TEST_F(AssetsTest, MissingOrUnreadablePicturesWarnOnceAndGetAPlaceholderSize) {
    const char* paths[] = {"AlienLevel/broken.png", "AlienLevel/short.png"};
    for (const char* p : paths) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(provider.pictureSize(p), (Size{64, 64})) << p;
        EXPECT_EQ(provider.pictureSize(p), (Size{64, 64})) << p;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("tinymeadow: warning: unreadable picture \"") + p +
                           "\"; using a 64 x 64 placeholder\n");
    }
    const std::string missing = unique("nowhere.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(provider.resolve(missing), "");
    EXPECT_EQ(provider.pictureSize(missing), (Size{64, 64}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tinymeadow: warning: missing asset \"" + missing + "\"\n");
}

// A picture dropped into the first root whose header claims a huge size is never decoded: the
// generated one behind it is used, at its own size, with one warning; with no other, the
// placeholder.
TEST_F(AssetsTest, PicturesLargerThanTheLargestTextureAreRefused) {
    const std::pair<uint32_t, uint32_t> claims[] = {{30000, 30000}, {2147483647u, 2147483647u}, {8193, 10}};
    for (const auto& [w, h] : claims) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const std::string name = "AlienLevel/huge" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        write(dir / "mine" / name, pngHeader(w, h) + std::string(100, 'x'));
        write(dir / "pack" / name, pngHeader(240, 120));
        testing::internal::CaptureStderr();
        EXPECT_EQ(provider.pictureSize(name), (Size{240, 120}));
        EXPECT_EQ(provider.resolvePicture(name), (dir / "pack" / name).string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("larger than 8192 a side"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    write(dir / "mine" / "AlienLevel" / "alone.png", pngHeader(9000, 9000));
    testing::internal::CaptureStderr();
    EXPECT_EQ(provider.pictureSize("AlienLevel/alone.png"), (Size{64, 64}));
    testing::internal::GetCapturedStderr();

    // A renderer with smaller textures lowers the limit; exactly the limit is still fine.
    provider.setLargestPictureSide(4096);
    write(dir / "mine" / "AlienLevel" / "edge.png", pngHeader(4096, 4096));
    write(dir / "mine" / "AlienLevel" / "over.png", pngHeader(4097, 16));
    testing::internal::CaptureStderr();
    EXPECT_EQ(provider.pictureSize("AlienLevel/edge.png"), (Size{4096, 4096}));
    EXPECT_EQ(provider.pictureSize("AlienLevel/over.png"), (Size{64, 64}));
    testing::internal::GetCapturedStderr();
}

TEST_F(AssetsTest, PathsThatLeaveTheRootsAreRefused) {
    write(dir / "secret.png", pngHeader(1, 1));
    const std::string paths[] = {"../secret.png", "AlienLevel/../../secret.png",
                                 (dir / "secret.png").string(), ""};
    for (const std::string& p : paths) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(provider.resolve(p), "") << p;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos) << p;
    }
    // Dots inside a name are fine.
    write(dir / "pack" / "a..b.png", pngHeader(5, 6));
    EXPECT_EQ(provider.pictureSize("a..b.png"), (Size{5, 6}));
}

TEST_F(AssetsTest, TextSizeIsEstimatedPerCodePoint) {
    EXPECT_EQ(provider.textSize("fonts/bambina.ttf", 56, "0000"), (Size{123, 67}));
    EXPECT_EQ(provider.textSize("fonts/bambina.ttf", 45, "New Highscore"), (Size{322, 54}));
    EXPECT_EQ(provider.textSize("fonts/bambina.ttf", 40, "\xd1\x91\xd0\xb6"), (Size{44, 48}));  // two letters
    EXPECT_EQ(provider.textSize("fonts/bambina.ttf", 40, ""), (Size{0, 48}));
}
