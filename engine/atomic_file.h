// Replacing a file whole, so that a reader (or a crash) sees the old contents or the new, never
// half of them, and so that nothing planted beside the file is written through.
#pragma once

#include <string>

namespace eng {

// Writes bytes to a new temporary file beside path (created exclusively under a unique name, so
// a symbolic link or another copy's temporary is never opened), flushes it to disk and renames it
// over path. On failure path is left as it was, the temporary is removed and error says why.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// True when nothing bears the name path, or a regular file does: what a file the program writes on
// request may replace. A directory, a link (even to a regular file), a device node or a FIFO is
// left alone; why then says what is there.
bool isFreeOrRegularFile(const std::string& path, std::string& why);

}  // namespace eng
