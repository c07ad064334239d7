// The translations of the grown-up texts: every catalogue built from po/ translates every text of
// the template, keeps its {placeholders}, and names a font the pack has; the template itself holds
// every text the sources mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text_catalogue.h"
#include "tests/game/binary_support.h"

namespace {

namespace fs = std::filesystem;

// An entry without msgctxt has an empty context. The same msgid may occur under several contexts,
// so only the pair identifies a text.
struct Entry {
    std::string context, msgid;
};

// The entries of a .po or .pot file, header excepted. Handles what xgettext writes: msgctxt,
// msgid and continuation lines, with C escapes.
std::vector<Entry> readEntries(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Entry> entries;
    // current points at the member of e that continuation lines extend, and is null while they
    // belong to a translation. It stays valid across finish(), which assigns to e rather than
    // replacing the object.
    std::string line, *current = nullptr;
    Entry e;
    bool inMsgid = false;
    // Drops the first and last character, the quotes, and resolves escapes: \n and \t become the
    // control characters, and any other escaped character stands for itself, so \" gives a plain
    // quote.
    auto unquote = [](const std::string& q) {
        std::string out;
        for (size_t i = 1; i + 1 < q.size(); ++i) {
            // The bound makes sure that the escaped character lies before the closing quote.
            if (q[i] == '\\' && i + 2 < q.size()) {
                char c = q[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            } else {
                out += q[i];
            }
        }
        return out;
    };
    // Stores the entry gathered so far and starts afresh. The header has an empty msgid, with its
    // text under msgstr, so it is dropped here; so is a call with nothing gathered, which makes
    // extra calls harmless.
    auto finish = [&] {
        if (!e.msgid.empty()) entries.push_back(e);
        e = Entry{};
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgctxt ", 0) == 0) {
            finish();
            e.context = unquote(line.substr(8));
            current = &e.context;
        } else if (line.rfind("msgid ", 0) == 0) {
            // After a msgctxt line the msgid belongs to the entry already begun, and finishing
            // here would throw its context away. Without a context, the msgid line itself opens
            // the new entry.
            if (!inMsgid && e.context.empty()) finish();
            e.msgid = unquote(line.substr(6));
            current = &e.msgid;
            inMsgid = true;
        } else if (line.rfind("msgstr", 0) == 0) {
            // Quoted lines after this belong to the translation; with current left set they would
            // be appended to the msgid.
            current = nullptr;
            inMsgid = false;
        } else if (!line.empty() && line[0] == '"' && current) {
            *current += unquote(line);
        } else if (line.empty()) {
            finish();
        }
    }
    // The last entry may have no blank line after it. A file that cannot be opened skips the loop
    // and yields an empty list, which callers have to check for.
    finish();
    return entries;
}

std::multiset<std::string> placeholders(const std::string& text) {
    // A multiset ignores order, since a translation may move the names about, but keeps repeats: a
    // name used twice in the text must be used twice in the translation.
    std::multiset<std::string> names;
    static const std::regex kPlaceholder("\\{[a-z_]+\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator();
         ++it)
        names.insert(it->str());
    return names;
}

// The names a gettext list in po/ holds (LINGUAS, POTFILES): one a line, blank lines and
// comments skipped.
std::vector<std::string> listedIn(const std::string& list) {
    std::ifstream in(fs::path(TM_SOURCE_DIR) / "po" / list);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

const fs::path kTemplate = fs::path(TM_SOURCE_DIR) / "po" / "tinymeadow.pot";

class TranslationsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranslationsTest, EveryTextIsTranslatedWithItsPlaceholders) {
    const std::string lang = GetParam();
    const fs::path mo = fs::path(TM_LOCALE_DIR) / lang / "LC_MESSAGES" / "tinymeadow.mo";
    std::string error;
    auto catalogue = eng::TextCatalogue::load(mo.string(), &error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->language(), lang);
    const std::vector<Entry> entries = readEntries(kTemplate);
    // Without this check an unreadable template would give no entries, and the loop below would
    // pass without testing anything.
    ASSERT_FALSE(entries.empty());
    for (const Entry& e : entries) {
        const std::string* text = catalogue->find(e.context, e.msgid);
        if (!text) {
            ADD_FAILURE() << lang << " has no translation of \"" << e.msgid << "\"";
            // Going on to the next entry lets one run list every text that is missing.
            continue;
        }
        EXPECT_EQ(placeholders(*text), placeholders(e.msgid)) << lang << ": \"" << *text << "\"";
        // Compares only whether each side has a line break at all, not how many.
        EXPECT_EQ(text->find('\n') == std::string::npos, e.msgid.find('\n') == std::string::npos)
            << lang << " changes the lines of \"" << e.msgid << "\"";
    }
    // The font is itself looked up like a text: the msgid is a font path, and the translation is
    // the path this language uses, relative to the pack.
    const std::string* font = catalogue->find("font of the grown-up texts", "fonts/bambina.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(fs::is_regular_file(fs::path(TM_PACK_DIR) / *font))
        << lang << " names a font the pack lacks: " << *font;
}

// Each language becomes the name of its test. GoogleTest accepts only letters, digits and
// underscores there, so 'pt_BR' works but a name with a hyphen would not.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TranslationsTest, ::testing::ValuesIn(listedIn("LINGUAS")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The template must hold what the sources mark today, or new texts would silently stay English.
TEST(BinaryTranslations, TheTemplateHoldsEveryMarkedText) {
    binary_test::TempDir dir;
    const fs::path fresh = dir.path() / "fresh.pot";
    // The plain forms take the text from the first argument. In '1c,2' the first argument is the
    // context and the second the text, so tr is listed in both shapes.
    std::vector<std::string> args = {"--from-code=UTF-8",   "--keyword=tr:1",          "--keyword=tr:1c,2",
                                     "--keyword=TR_NOOP:1", "--keyword=TRC_NOOP:1c,2", "-o",
                                     fresh.string()};
    // These paths are relative to the source folder, which is why xgettext is run from there.
    for (const std::string& source : listedIn("POTFILES")) args.push_back(source);
    const binary_test::RunResult r = binary_test::runProgram("xgettext", args, TM_SOURCE_DIR);
    ASSERT_EQ(r.status, 0) << r.err << " (xgettext is in the Debian package gettext)";
    // The byte 4 between context and text is gettext's own separator in compiled catalogues. It
    // keeps equal texts under different contexts apart, and the messages below cut the context off
    // at it.
    auto key = [](const Entry& e) { return e.context + "\x04" + e.msgid; };
    std::set<std::string> marked, listed;
    for (const Entry& e : readEntries(fresh)) marked.insert(key(e));
    for (const Entry& e : readEntries(kTemplate)) listed.insert(key(e));
    for (const std::string& k : marked)
        EXPECT_TRUE(listed.count(k)) << "po/tinymeadow.pot lacks \"" << k.substr(k.find('\x04') + 1)
                                     << "\": run tools/update-po.sh and translate it";
    for (const std::string& k : listed)
        EXPECT_TRUE(marked.count(k)) << "po/tinymeadow.pot still holds \"" << k.substr(k.find('\x04') + 1)
                                     << "\", which no source marks: run tools/update-po.sh";
}

}  // namespace

namespace {

binary_test::RunResult helpUnder(const std::vector<std::string>& env) {
    // Clears the variables that choose the message language before setting the case's own, so the
    // locale of the machine running the tests cannot leak in. With an empty case none of the four
    // is set.
    std::vector<std::string> args = {"-u", "LANGUAGE", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), {TM_BINARY, "--help"});
    return binary_test::runProgram("env", args, TM_SOURCE_DIR);
}

TEST(BinaryTranslations, HelpSpeaksTheLanguageAskedForAndEnglishOtherwise) {
    // LC_ALL wins over LANG, as the Chinese row shows. LANGUAGE wins over LANG's language, but not
    // when the locale is plain C: French comes out under C.UTF-8, while German under C stays
    // English.
    const struct {
        std::vector<std::string> env;
        const char* firstLine;
    } cases[] = {
        {{"LANG=de_DE.UTF-8"}, "Aufruf: tinymeadow [Optionen]"},
        {{"LANG=C.UTF-8", "LANGUAGE=fr"}, "Utilisation : tinymeadow [options]"},
        {{"LC_ALL=zh_CN.UTF-8", "LANG=de_DE.UTF-8"}, "用法：tinymeadow [选项]"},
        {{"LANG=pt_BR.UTF-8"}, "Uso: tinymeadow [opções]"},
        {{}, "Usage: tinymeadow [options]"},
        {{"LANG=C", "LANGUAGE=de"}, "Usage: tinymeadow [options]"},
        {{"LANG=xx_YY.UTF-8"}, "Usage: tinymeadow [options]"},  // no such catalogue: English, quietly
    };
    for (const auto& c : cases) {
        const binary_test::RunResult r = helpUnder(c.env);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.firstLine);
        EXPECT_EQ(r.err, "") << "a missing catalogue is no warning";
    }
}

}  // namespace
