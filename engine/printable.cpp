#include "engine/printable.h"

namespace eng {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// Length of the valid UTF-8 sequence that starts at s[i], or 0 when there is none (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut short).
size_t utf8SequenceAt(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return len;
}

bool isC1Control(const std::string& s, size_t i) {
    return static_cast<unsigned char>(s[i]) == 0xc2 && static_cast<unsigned char>(s[i + 1]) <= 0x9f;
}

void appendEscaped(std::string& out, unsigned char c) {
    static const char* kHex = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

}  // namespace

std::string printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t len = c >= 0x80 ? utf8SequenceAt(s, i) : 0;
        if (len > 0 && !isC1Control(s, i)) {
            out.append(s, i, len);
            i += len;
            continue;
        }
        const size_t bad = len > 0 ? len : 1;
        for (size_t k = 0; k < bad; ++k) appendEscaped(out, static_cast<unsigned char>(s[i + k]));
        i += bad;
    }
    return out;
}

}  // namespace eng
