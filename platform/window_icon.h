// The window's icon: the 128-pixel menu icon (platform/desktop/icons/128x128/tinymeadow.png), the
// same picture the desktop shows, compiled into the binary so that no icon file has to be found
// at run time. CMake writes its definition into the build tree.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The PNG file's bytes.
const std::vector<uint8_t>& windowIconPng();

}  // namespace platform
