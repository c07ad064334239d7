// Text from files, flags and paths made safe to print on one terminal line.
#pragma once

#include <string>

namespace eng {

// s with every byte that a terminal would act on written as \xNN instead: C0 controls (newline,
// escape, ...), DEL, the C1 controls U+0080-U+009F (CSI among them, as UTF-8 C2 9B) and any byte
// that is not part of valid UTF-8 (a lone 0x9B is CSI to an 8-bit terminal). Other UTF-8 text is
// kept as it is.
std::string printable(const std::string& s);

}  // namespace eng
