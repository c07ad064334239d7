/*
 * Reads compiled message catalogues into a map and answers text lookups from one process-wide
 * catalogue. A load reads the whole file into memory and hands it to the parser, which finds the
 * byte order from the first word and then copies out pairs of strings, giving up at the first one
 * outside the file. Choosing a catalogue runs from environment variables to an ordered list of
 * languages, then to the first file that loads. Lookups fall back to the text they were given, so
 * they work before a catalogue is set.
 */
#include "engine/text_catalogue.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

constexpr uint32_t kMagic = 0x950412de;
// The same four bytes read in the opposite order; seeing this value means every other word must be
// swapped too.
constexpr uint32_t kSwappedMagic = 0xde120495;
constexpr size_t kHeaderBytes = 28;             // magic, revision, count, two table offsets, hash
constexpr size_t kLargestCatalogue = 4u << 20;  // ours are a few kB; anything near this is not one
constexpr char kContextSeparator = '\x04';

uint32_t swapped(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// Reads the file's 32-bit words in its own byte order, refusing anything past its end.
class Words {
  public:
    Words(const std::string& bytes, bool swap) : bytes_(bytes), swap_(swap) {}
    // Subtracts from the size instead of adding to the offset, so a huge offset cannot wrap round
    // and pass; the first test keeps that subtraction from going below zero.
    bool at(size_t offset, uint32_t* out) const {
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
        uint32_t v = 0;
        // Builds the word from its highest byte down, so the result does not depend on the
        // machine's own byte order.
        for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes_[offset + size_t(i)]);
        *out = swap_ ? swapped(v) : v;
        return true;
    }
    // The string the table entry at offset describes (its length, then where it starts).
    bool string(size_t entry, std::string* out) const {
        uint32_t length = 0, start = 0;
        if (!at(entry, &length) || !at(entry + 4, &start)) return false;
        // The extra byte is the closing NUL: length 5 at start 100 needs a file of at least 106
        // bytes. Widening to size_t keeps the largest length from wrapping to 0.
        if (start > bytes_.size() || bytes_.size() - start < size_t(length) + 1) return false;
        out->assign(bytes_, start, length);
        return true;
    }

  private:
    // Only a reference, so the bytes must outlive this reader.
    const std::string& bytes_;
    bool swap_;
};

// "Language: de\n" in the header entry.
std::string headerLanguage(const std::string& header) {
    const std::string field = "Language:";
    for (size_t line = 0; line < header.size();) {
        size_t end = header.find('\n', line);
        if (end == std::string::npos) end = header.size();
        if (header.compare(line, field.size(), field) == 0) {
            size_t from = header.find_first_not_of(' ', line + field.size());
            // A blank value leaves from at the line's end, on a later line or at npos, none of
            // which is below end, so the result is "".
            return from < end ? header.substr(from, end - from) : "";
        }
        line = end + 1;
    }
    return "";
}

// A plural entry holds its forms one after another, each ended by a NUL: its first is the text.
std::string firstForm(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

bool isUnset(const char* v) {
    return !v || !*v;
}

// "pt_BR.UTF-8@euro" -> "pt_BR", then "pt".
void addLanguage(std::string entry, std::vector<std::string>* out) {
    entry = entry.substr(0, entry.find_first_of(".@"));
    if (entry.empty() || entry == "C" || entry == "POSIX") return;
    auto add = [out](const std::string& name) {
        // The list is in order of preference, so a repeated name keeps its earlier, better place.
        for (const std::string& have : *out)
            if (have == name) return;
        out->push_back(name);
    };
    add(entry);
    size_t underscore = entry.find('_');
    if (underscore != std::string::npos) add(entry.substr(0, underscore));
}

std::optional<TextCatalogue>& active() {
    static std::optional<TextCatalogue> catalogue;
    return catalogue;
}

}  // namespace

std::optional<TextCatalogue> TextCatalogue::parse(const std::string& bytes, std::string* error) {
    uint32_t magic = 0;
    Words probe(bytes, false);
    if (bytes.size() < kHeaderBytes || !probe.at(0, &magic) || (magic != kMagic && magic != kSwappedMagic)) {
        *error = "not a message catalogue";
        return std::nullopt;
    }
    Words words(bytes, magic == kSwappedMagic);
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    // These four reads cannot fail, as the size check above covers the whole header.
    words.at(4, &revision);
    words.at(8, &count);
    words.at(12, &originals);
    words.at(16, &translations);
    // The upper 16 bits are the major revision; 0 and 1 pass with any minor number.
    if ((revision >> 16) > 1) {
        *error = "a message catalogue of an unknown revision";
        return std::nullopt;
    }
    TextCatalogue catalogue;
    for (uint32_t i = 0; i < count; ++i) {
        std::string msgid, text;
        if (!words.string(size_t(originals) + size_t(i) * 8, &msgid) ||
            !words.string(size_t(translations) + size_t(i) * 8, &text)) {
            *error = "a damaged message catalogue (entry " + std::to_string(i) + " lies outside the file)";
            return std::nullopt;
        }
        // The entry with an empty msgid carries the header, so it gives the language and is not
        // stored as a text.
        if (msgid.empty()) {
            catalogue.language_ = headerLanguage(text);
            continue;
        }
        text = firstForm(text);
        // A plural msgid is cut at its NUL as well, so its singular is the key, with any context
        // prefix kept. Empty translations are left out, which makes find return null for them.
        if (!text.empty()) catalogue.texts_[firstForm(msgid)] = text;
    }
    return catalogue;
}

std::optional<TextCatalogue> TextCatalogue::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[8192];
    // The last, short read fails but still delivers bytes, hence the gcount test: 10000 bytes
    // arrive as 8192 and then 1808.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, size_t(in.gcount()));
        if (bytes.size() > kLargestCatalogue) {
            *error = path + " is too large for a message catalogue";
            return std::nullopt;
        }
    }
    std::optional<TextCatalogue> catalogue = parse(bytes, error);
    if (!catalogue) *error = path + ": " + *error;
    return catalogue;
}

const std::string* TextCatalogue::find(const std::string& context, const std::string& msgid) const {
    // The key must be joined just as the file stores it. The returned pointer lasts only as long
    // as this catalogue's entry.
    auto it = texts_.find(context.empty() ? msgid : context + kContextSeparator + msgid);
    return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> languagesFromEnvironment(const std::function<const char*(const char*)>& getEnv) {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = getEnv(name);
        // An empty variable counts as unset and the next one is tried. If none is set, locale
        // keeps the last result, so it is tested again below before a string is made from it.
        if (!isUnset(locale)) break;
    }
    std::vector<std::string> languages;
    if (isUnset(locale) || std::string(locale) == "C" || std::string(locale) == "POSIX") return languages;
    if (const char* list = getEnv("LANGUAGE"); !isUnset(list)) {
        std::string entries = list;
        // "de:fr" gives from = 0, 3 and then 6, which ends the loop. A trailing colon yields one
        // empty entry, which addLanguage drops.
        for (size_t from = 0; from <= entries.size();) {
            size_t colon = entries.find(':', from);
            if (colon == std::string::npos) colon = entries.size();
            addLanguage(entries.substr(from, colon - from), &languages);
            from = colon + 1;
        }
    }
    addLanguage(locale, &languages);
    return languages;
}

std::optional<TextCatalogue> findCatalogue(const std::vector<std::string>& languages,
                                           const std::vector<std::string>& localeDirs,
                                           const std::string& domain, std::string* warning) {
    // Languages are the outer loop, so a preferred language in a later directory beats a lesser
    // one in an earlier directory.
    for (const std::string& language : languages) {
        for (const std::string& dir : localeDirs) {
            std::string path = dir + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
            if (!std::ifstream(path)) continue;
            std::string error;
            if (std::optional<TextCatalogue> catalogue = TextCatalogue::load(path, &error)) return catalogue;
            // Keeps the first problem only, and it stays set even when a later catalogue loads.
            if (warning->empty()) *warning = error;
        }
    }
    return std::nullopt;
}

void useCatalogue(std::optional<TextCatalogue> catalogue) {
    // Replaces the catalogue in place, so text pointers obtained from the old one must not be used
    // afterwards; tr returns copies, which stay valid.
    active() = std::move(catalogue);
}

const TextCatalogue* activeCatalogue() {
    return active() ? &*active() : nullptr;
}

std::string tr(const char* msgid) {
    return tr("", msgid);
}

std::string tr(const char* context, const char* msgid) {
    if (const TextCatalogue* c = activeCatalogue())
        if (const std::string* text = c->find(context, msgid)) return *text;
    return msgid;
}

std::string fill(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Values go straight to the output and are not scanned again, so braces inside a value
        // stay as they are. An unknown name copies only its "{" and goes on from the next
        // character: with a = 5, "{{a}" becomes "{5".
        size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close != std::string::npos) {
            std::string name = text.substr(i + 1, close - i - 1);
            auto it =
                std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
            if (it != values.end()) {
                out += it->second;
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace eng
