// Scene dumps: what is on screen and in the process, as one JSON object, for tests and tools.
//
// Field names and their order are a published format (docs/scripting.md); add fields, never
// rename them. Numbers are rounded to 4 decimals and whole values are written as integers, so the
// same seed and script give byte-identical dumps.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace platform {

using Json = nlohmann::ordered_json;

// A number rounded to 4 decimals; whole values as integers, -0 as 0, non-finite as null.
Json roundedNumber(double v);

// The node's dynamic C++ class, demangled, without the engine's namespace or anonymous namespaces
// ("AlienAttack", "Sprite").
std::string className(const eng::Node& node);
// The class of the scene's first child layer, or "Scene" when it has none.
std::string sceneName(const eng::Scene& scene);
// "sfx/sheep1.ogg" -> "sheep1".
std::string shortSoundName(const std::string& path);

Json dumpNode(const eng::Node& node);
// frame, time, scenes, globals, settings, audio and the running scene's tree.
Json dumpState();

// Pretty-printed: one field per line, arrays of plain values on one line.
std::string formatJson(const Json& j);

// Writes formatJson(dumpState()) to path with a trailing newline. False with a reason on failure.
bool writeDump(const std::string& path, std::string& error);

}  // namespace platform
