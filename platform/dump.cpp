/*
 * Builds a JSON snapshot of the running game and writes it to a file. dumpState() reads the
 * director, settings, audio and app globals as they are at the moment of the call, and dumpNode()
 * adds the running scene by recursing through its children. The Json type keeps insertion order,
 * so the order of the assignments below is the order of the fields in the output.
 * appendFormatted() then lays the result out as text, and writeDump() puts it in place of the
 * target file.
 */
#include "platform/dump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "app/globals.h"
#include "engine/atomic_file.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"

namespace platform {
namespace {

// Beyond this a double no longer holds every integer, so rounding to 4 decimals is meaningless.
constexpr double kLargestExactWhole = 9007199254740992.0;  // 2^53

Json pair(double a, double b) {
    return Json::array({roundedNumber(a), roundedNumber(b)});
}

Json colorOf(const eng::Node& n) {
    const eng::Color3B c = n.color();
    return Json::array({c.r, c.g, c.b});
}

// Null covers both a node that is no sprite and a sprite without a picture, so the key is present
// for every node.
Json pictureOf(const eng::Node& n) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(&n);
    if (sprite && sprite->hasPicture()) return sprite->picturePath();
    return nullptr;
}

// Where the node's anchor point is on screen, in design units.
eng::Vec2 worldAnchor(const eng::Node& n) {
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 40 node is the local
    // point (50, 20), which is then converted to world space.
    const eng::Size s = n.contentSize();
    const eng::Vec2 a = n.anchorPoint();
    return n.convertToWorldSpace({a.x * s.width, a.y * s.height});
}

// Here "w" is the angular velocity, not a width.
Json bodyOf(const eng::PhysicsBody& b) {
    const eng::Vec2 v = b.velocity();
    Json j;
    j["dynamic"] = b.isDynamic();
    j["enabled"] = b.isEnabled();
    j["vx"] = roundedNumber(v.x);
    j["vy"] = roundedNumber(v.y);
    j["w"] = roundedNumber(b.angularVelocity());
    return j;
}

Json globalsJson() {
    Json g;
    g["curr_level"] = curr_level;
    g["isMusicOn"] = isMusicOn;
    g["isSoundOn"] = isSoundOn;
    g["_is_pause"] = _is_pause;
    g["gl_scX"] = roundedNumber(gl_scX);
    g["gl_scY"] = roundedNumber(gl_scY);
    return g;
}

Json settingsJson() {
    // Made an object at once: a default Json is null, and with no settings it would be dumped as
    // null instead of {}.
    Json s = Json::object();
    for (const auto& [key, value] : eng::settings().all()) {
        if (const bool* b = std::get_if<bool>(&value))
            s[key] = *b;
        else
            s[key] = std::get<int>(value);
    }
    return s;
}

Json audioJson() {
    eng::Audio& a = eng::audio();
    Json music;
    if (a.musicPath().empty())
        music["track"] = nullptr;
    else
        music["track"] = shortSoundName(a.musicPath());
    music["state"] = eng::toString(a.musicState());

    // Starts as an array so that having no effects gives [] instead of null.
    Json effects = Json::array();
    for (const eng::EffectRecord& e : a.effects()) {
        Json j;
        j["frame"] = e.frame;
        j["name"] = shortSoundName(e.path);
        j["loop"] = e.loop;
        j["id"] = e.id;
        j["state"] = eng::toString(e.state);
        effects.push_back(std::move(j));
    }
    Json out;
    out["music"] = std::move(music);
    out["effects"] = std::move(effects);
    return out;
}

// Compact scalars; invalid UTF-8 in a name or label text is replaced rather than thrown on.
std::string scalarText(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// True for an empty array as well, which therefore prints as [] on one line.
bool holdsOnlyScalars(const Json& array) {
    for (const Json& e : array)
        if (e.is_structured()) return false;
    return true;
}

// One field per line, but short arrays of numbers on one line ("anchor": [0.5, 0.5]), which keeps
// a whole scene tree readable.
void appendFormatted(const Json& j, int depth, std::string& out) {
    // Members sit one level deeper than the closing bracket: at depth 0 they get two spaces and
    // the bracket none.
    const std::string pad(2 * (depth + 1), ' ');
    const std::string closePad(2 * depth, ' ');
    // An empty object skips this branch and reaches the last one, which prints {}.
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // The key goes through scalarText() to be quoted and escaped like any other string.
            out += pad + scalarText(Json(it.key())) + ": ";
            appendFormatted(it.value(), depth + 1, out);
            // JSON allows no trailing comma, so the last member gets only the newline: with two
            // members, i = 0 adds a comma and i = 1 does not.
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += closePad + "}";
    } else if (j.is_array() && !holdsOnlyScalars(j)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            appendFormatted(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += closePad + "]";
    } else if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + scalarText(j[i]);
        out += "]";
    } else {
        out += scalarText(j);
    }
}

// Covered scenes appear by name only; the full tree is dumped just for the running one.
Json scenesJson() {
    Json scenes = Json::array();
    for (const eng::Scene* s : eng::director().sceneStack()) scenes.push_back(sceneName(*s));
    return scenes;
}

}  // namespace

Json roundedNumber(double v) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) return nullptr;
    // For example 0.123456 becomes 1234.56, rounds to 1235 and ends as 0.1235.
    double r = std::round(v * 10000.0) / 10000.0;
    // A small negative such as -0.00001 rounds to -0, which compares equal to 0 and is overwritten
    // with a positive zero.
    if (r == 0) r = 0;  // no "-0" in dumps
    // The size test comes first because casting a double outside the int64_t range is undefined.
    // 3.0 is returned as 3, 2.5 falls through.
    if (std::fabs(r) < kLargestExactWhole && r == std::floor(r)) return static_cast<int64_t>(r);
    return r;
}

std::string className(const eng::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // If demangling fails, the raw mangled name is used, so there is still a name to show.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Helper classes local to one source file are still known by their own name.
    const std::string anonymous = "(anonymous namespace)::";
    // Erases each occurrence, including those inside nested or template names; the engine prefix
    // below is removed only at the very start.
    for (size_t at; (at = name.find(anonymous)) != std::string::npos;) name.erase(at, anonymous.size());
    const std::string engineNs = "eng::";
    if (name.compare(0, engineNs.size(), engineNs) == 0) name.erase(0, engineNs.size());
    return name;
}

// The monkey's node watch groups its frames by these names, so changing them also changes its
// reports.
std::string sceneName(const eng::Scene& scene) {
    for (const eng::Node* child : scene.children())
        if (dynamic_cast<const eng::Layer*>(child)) return className(*child);
    return "Scene";
}

std::string shortSoundName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // The directory is already gone, so a dot in a folder name cannot be mistaken for the
    // extension. Only the last dot counts ("a.b.ogg" gives "a.b"), and a leading dot is kept as
    // part of the name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

Json dumpNode(const eng::Node& n) {
    Json j;
    j["type"] = n.typeName();
    j["class"] = className(n);
    j["picture"] = pictureOf(n);
    // "text" and, further down, "body" are left out where they do not apply, unlike "picture", so
    // readers must allow for their absence.
    if (const auto* label = dynamic_cast<const eng::Label*>(&n)) j["text"] = label->string();
    j["name"] = n.name();
    j["tag"] = n.tag();
    j["x"] = roundedNumber(n.x());
    j["y"] = roundedNumber(n.y());
    j["z"] = n.localZOrder();
    j["anchor"] = pair(n.anchorPoint().x, n.anchorPoint().y);
    j["width"] = roundedNumber(n.contentSize().width);
    j["height"] = roundedNumber(n.contentSize().height);
    j["scale_x"] = roundedNumber(n.scaleX());
    j["scale_y"] = roundedNumber(n.scaleY());
    j["rotation"] = roundedNumber(n.rotation());
    j["rotation_x"] = roundedNumber(n.rotationX());
    j["skew_x"] = roundedNumber(n.skewX());
    j["skew_y"] = roundedNumber(n.skewY());
    j["visible"] = n.isVisible();
    j["opacity"] = n.opacity();
    j["color"] = colorOf(n);
    const eng::Vec2 w = worldAnchor(n);
    j["world"] = pair(w.x, w.y);
    j["actions"] = n.numberOfRunningActions();
    if (const eng::PhysicsBody* body = n.physicsBody()) j["body"] = bodyOf(*body);
    Json children = Json::array();
    for (const eng::Node* child : n.children()) children.push_back(dumpNode(*child));
    // Added last so that a node's own fields are printed before its whole subtree.
    j["children"] = std::move(children);
    return j;
}

Json dumpState() {
    eng::Director& d = eng::director();
    Json j;
    j["frame"] = d.frameCount();
    j["time"] = roundedNumber(d.totalTime());
    j["scenes"] = scenesJson();
    j["globals"] = globalsJson();
    j["settings"] = settingsJson();
    j["audio"] = audioJson();
    const eng::Scene* running = d.runningScene();
    // Null when no scene is running.
    j["tree"] = running ? dumpNode(*running) : Json(nullptr);
    return j;
}

std::string formatJson(const Json& j) {
    std::string out;
    appendFormatted(j, 0, out);
    return out;
}

bool writeDump(const std::string& path, std::string& error) {
    // Written beside the target under a fresh name and renamed, so a tool watching the file never
    // reads half a dump, and nothing planted under a fixed temporary name (a link, a FIFO) is opened.
    std::string why;
    // The whole text is built in memory before the file is touched; error is set only on failure.
    if (eng::replaceFileAtomically(path, formatJson(dumpState()) + "\n", why)) return true;
    error = "cannot write " + path;
    return false;
}

}  // namespace platform
