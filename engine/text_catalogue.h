// Translated texts: a message catalogue in GNU gettext's compiled form (a .mo file made by msgfmt
// from a .po file) and the language the user asked for.
//
//   eng::useCatalogue(eng::TextCatalogue::load(path, &error).value());
//   std::string q = eng::tr("What is {a} plus {b}?");        // the catalogue's text, else the English
//   std::string w = eng::tr("number", "seven");               // with a context, like msgctxt
//   std::string s = eng::fill(q, {{"a", w}, {"b", "five"}});  // "{a}" and "{b}" put in
//
// The catalogue is read by this small reader rather than through the C library's gettext, so the
// language follows the environment even when that locale is not generated on the machine, and the
// process locale (which would change how numbers are written into the settings file) is never set.
// Plural forms are not used: every text is one sentence without counts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class TextCatalogue {
  public:
    // Reads a .mo file (either byte order). Returns nothing, with *error set to one line, when the
    // file cannot be read, is not a catalogue, is larger than 4 MB or points outside itself.
    static std::optional<TextCatalogue> load(const std::string& path, std::string* error);
    static std::optional<TextCatalogue> parse(const std::string& bytes, std::string* error);

    // The translation of msgid in that context ("" for none), or null when the catalogue has none
    // (an empty translation counts as none, as gettext's does).
    const std::string* find(const std::string& context, const std::string& msgid) const;

    // The catalogue's language as its header names it ("Language: de"), or "".
    const std::string& language() const { return language_; }
    size_t size() const { return texts_.size(); }

  private:
    std::map<std::string, std::string> texts_;  // "context\x04msgid" or "msgid" -> translation
    std::string language_;
};

// ---- the language asked for ----
// Names of catalogues to try, best first, from the environment as gettext reads it: the locale is
// the first set of LC_ALL, LC_MESSAGES and LANG; when it is unset, "C" or "POSIX" no translation
// is wanted (an empty list). Otherwise each entry of LANGUAGE (a colon-separated list), then the
// locale, each as "ll_CC" and then "ll" ("pt_BR.UTF-8@euro" gives "pt_BR", "pt").
std::vector<std::string> languagesFromEnvironment(const std::function<const char*(const char*)>& getEnv);

// The catalogue of the first language that has one under localeDir/<lang>/LC_MESSAGES/<domain>.mo.
// A missing catalogue is no error (English); a damaged one gives a one-line *warning and the next.
std::optional<TextCatalogue> findCatalogue(const std::vector<std::string>& languages,
                                           const std::vector<std::string>& localeDirs,
                                           const std::string& domain, std::string* warning);

// ---- looking texts up ----
// The catalogue every tr() reads; none (the start) means English.
void useCatalogue(std::optional<TextCatalogue> catalogue);
const TextCatalogue* activeCatalogue();

std::string tr(const char* msgid);
std::string tr(const char* context, const char* msgid);

// Marks a text for the catalogue where it is written (a table), for a tr() where it is shown.
#define TR_NOOP(text) text
#define TRC_NOOP(context, text) text

// Puts each {name} of text's placeholders in; an unknown name stays as written.
std::string fill(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace eng
