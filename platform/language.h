// The language of the grown-up texts (--help, flag errors, the parent gate's question): chosen once
// at start from the environment, English when no catalogue fits.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Catalogue folders in look-up order: <exe dir>/locale in a build tree, <exe dir>/../share/locale
// when installed, else the build that compiled this binary.
std::vector<std::string> localeDirs(const std::string& exeDir);

// Reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG and makes the first language that has a catalogue
// the one every translated text uses. A damaged catalogue is one warning line on stderr.
void useLanguageFromEnvironment(const std::string& exeDir);

}  // namespace platform
