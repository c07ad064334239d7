// Shared by the benchmarks that draw real scenes: one headless runtime for the whole process
// (only one may exist at a time), made on first use over the source resources and the pack, and
// never shut down since the process ends with the run.
#pragma once

#include <cstdlib>

#include "engine/runtime.h"

inline eng::Runtime& drawingRuntime() {
    static eng::Runtime* rt = [] {
        auto* r = new eng::Runtime();
        eng::RuntimeOptions o;
        o.headless = true;
        o.drawHeadlessFrames = true;
        o.assetRoots = {TM_RESOURCES_DIR, TM_PACK_DIR};
        if (!r->init(o)) std::abort();
        return r;
    }();
    return *rt;
}
