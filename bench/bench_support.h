// Shared by the benchmarks that draw real scenes: one headless runtime for the whole process
// (only one may exist at a time), made on first use over the source resources and the pack, and
// never shut down since the process ends with the run.
#pragma once

#include <cstdlib>

#include "engine/runtime.h"

// trimmed: pictures drawn through the outline of their visible pixels, as the game draws them;
// false draws every picture's whole box (the reference). Asking for the other mode shuts the
// runtime down and starts it again in that mode, so its textures are measured (or not) anew.
inline eng::Runtime& drawingRuntime(bool trimmed = true) {
    static eng::Runtime* rt = nullptr;
    static bool current = true;
    if (rt && current == trimmed) return *rt;
    if (rt)
        rt->shutdown();
    else
        rt = new eng::Runtime();
    eng::RuntimeOptions o;
    o.headless = true;
    o.drawHeadlessFrames = true;
    o.assetRoots = {TM_RESOURCES_DIR, TM_PACK_DIR};
    o.trimPictures = trimmed;
    if (!rt->init(o)) std::abort();
    current = trimmed;
    return *rt;
}
