// Opening a web page in the user's browser from the menus. The platform's opener (xdg-open) is
// started directly with an argument vector, never through a shell, so nothing in an address can
// be read as a command. Tests replace the opener so they never start a process.
#pragma once

#include <functional>
#include <string>
#include <vector>

using UrlOpener = std::function<void(const std::string& url)>;

// Hands url to the current opener (the system one unless a test installed another).
void openUrl(const std::string& url);
// Installs a replacement; an empty function restores the system opener.
void setUrlOpener(UrlOpener opener);

// The system opener: checks the address, finds xdg-open on PATH and starts it detached. A missing
// opener or a refused address prints one warning line and opens nothing.
void openUrlWithSystemOpener(const std::string& url);

// Only web and local-file addresses are opened; anything else (including a leading '-', which the
// opener would take as an option) is refused.
bool isOpenableUrl(const std::string& url);
// "file://" address of a local file, made absolute and percent-encoded.
std::string fileUrl(const std::string& path);
// Full path of an executable `name` in the ':'-separated directory list, or "" when none.
std::string findInPath(const std::string& name, const std::string& pathList);
