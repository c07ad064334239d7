/*
 * Hashes byte by byte, unsigned so that bytes above 127 never sign-extend.
 */
#include "hash.h"

namespace packgen {

uint64_t hashText(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace packgen
