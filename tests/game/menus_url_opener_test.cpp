// Opening web pages from the main menu without a shell, and what happens when nothing can open them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "menus/url_opener.h"

namespace {

namespace fs = std::filesystem;

// PATH and the installed opener belong to the whole process, so each test that changes them relies
// on TearDown to put them back. The process id in the directory's name keeps test runs going on
// side by side out of each other's files.
class UrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tm_url_opener_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const char* path = std::getenv("PATH");
        // getenv returns null when PATH is unset, and a std::string must not be built from null.
        savedPath_ = path ? path : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        setUrlOpener(nullptr);
        fs::remove_all(dir_);
    }
    void makeFile(const std::string& name, fs::perms perms) {
        // The stream is a temporary, closed at the end of this statement, so the contents are
        // written before the permissions change. Those replace the file's mode outright, whatever
        // the umask gave it.
        std::ofstream(dir_ / name) << "#!/bin/sh\n";
        fs::permissions(dir_ / name, perms);
    }
    // Only one stderr capture can be open at a time, so fn must not start its own.
    std::string warningsFrom(const std::function<void()>& fn) {
        testing::internal::CaptureStderr();
        fn();
        return testing::internal::GetCapturedStderr();
    }
    static int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

    fs::path dir_;
    std::string savedPath_;
};

TEST_F(UrlOpenerTest, OnlyWebAndFileAddressesAreOpenable) {
    struct Row {
        const char* url;
        bool ok;
    };
    const Row rows[] = {
        {"https://tinymeadow.example/", true},
        {"http://tinymeadow.example/a?b=c", true},
        {"file:///usr/share/tinymeadow/privacy.html", true},
        {"https://x.example/; rm -rf ~", true},  // harmless: no shell ever sees it
        {"--help", false},
        {"-https://x.example/", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(isOpenableUrl(r.url), r.ok) << r.url;
}

TEST_F(UrlOpenerTest, FileUrlsAreAbsoluteAndPercentEncoded) {
    // Slashes stay as they are, while other special characters become % and two hex digits, the
    // percent sign included, or a reader would decode it as an escape. Dot segments are folded
    // away first, and bytes beyond ASCII are encoded one by one, so é becomes %C3%A9.
    EXPECT_EQ(fileUrl("/tmp/a b/privacy.html"), "file:///tmp/a%20b/privacy.html");
    EXPECT_EQ(fileUrl("/srv/x#y?z%\"'.html"), "file:///srv/x%23y%3Fz%25%22%27.html");
    EXPECT_EQ(fileUrl("/srv/./pack/../privacy.html"), "file:///srv/privacy.html");
    EXPECT_EQ(fileUrl("/srv/\xc3\xa9t\xc3\xa9.html"), "file:///srv/%C3%A9t%C3%A9.html");
    const std::string relative = fileUrl("resources/privacy.html");
    EXPECT_EQ(relative, "file://" + (fs::current_path() / "resources/privacy.html").string());
}

TEST_F(UrlOpenerTest, FindInPathTakesTheFirstExecutableFile) {
    makeFile("opener", fs::perms::owner_all);
    makeFile("plain", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir_ / "adir");
    const std::string d = dir_.string();
    // The missing directory and the empty entry between the two colons are passed over, and the
    // search goes on to the third.
    EXPECT_EQ(findInPath("opener", "/no/such/dir::" + d), d + "/opener");
    EXPECT_EQ(findInPath("plain", d), "");
    // Directories usually carry execute bits too, so checking for those alone would accept this
    // one.
    EXPECT_EQ(findInPath("adir", d), "");
    EXPECT_EQ(findInPath("opener", ""), "");
    EXPECT_EQ(findInPath("missing", d + ":" + d), "");
    // Relative entries depend on where the game was started: never searched.
    const fs::path here = fs::current_path();
    // From inside dir_ both "." and "adir/.." lead to the executable, so an empty result shows
    // they were skipped. The old working directory must be back before TearDown removes this one.
    fs::current_path(dir_);
    EXPECT_EQ(findInPath("opener", ".:adir/..:" + std::string("/no/such")), "");
    fs::current_path(here);
}

// With no opener on PATH nothing is started: one warning line per attempt and the game goes on.
TEST_F(UrlOpenerTest, AMissingOpenerWarnsOnce) {
    // With only the test's empty directory on PATH, an xdg-open installed on the machine cannot be
    // found and no browser starts.
    setenv("PATH", dir_.c_str(), 1);
    const std::string err = warningsFrom([] { openUrl("https://tinymeadow.example/"); });
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("xdg-open"), std::string::npos) << err;
    EXPECT_NE(err.find("warning"), std::string::npos) << err;
}

TEST_F(UrlOpenerTest, ARefusedAddressWarnsAndStartsNothing) {
    // Having the opener in place also rules out the warning about a missing one, so the single
    // line counted below has to be the refusal.
    makeFile("xdg-open", fs::perms::owner_all);  // would be found, but must never be reached
    setenv("PATH", dir_.c_str(), 1);
    const std::string err = warningsFrom([] { openUrl("--version"); });
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("refusing"), std::string::npos) << err;
}

TEST_F(UrlOpenerTest, AnInstalledOpenerReplacesTheSystemOne) {
    std::vector<std::string> seen;
    // The lambda holds a reference to the local seen, so nothing may call openUrl between the end
    // of this test and the reset in TearDown.
    setUrlOpener([&](const std::string& url) { seen.push_back(url); });
    openUrl("https://tinymeadow.example/");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "https://tinymeadow.example/");
}

TEST(PrivacyPage, ShipsWithTheGameAndSaysNothingIsCollected) {
    std::ifstream in(std::string(TM_RESOURCES_DIR) + "/privacy.html");
    // Stopping here keeps a missing file from also failing both phrase checks on an empty page.
    ASSERT_TRUE(in) << "resources/privacy.html is missing";
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search compares exact bytes, so each phrase has to stay unbroken in the page's source,
    // without a line break or tag between its words.
    EXPECT_NE(page.find("collects nothing"), std::string::npos);
    EXPECT_NE(page.find("sends nothing"), std::string::npos);
}

}  // namespace
