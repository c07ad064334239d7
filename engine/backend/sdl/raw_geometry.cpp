/*
 * Passes the caller's triangles to the runtime's SDL renderer, fetched anew on each call, and does
 * nothing while there is none. A picture chosen with useTexture serves the draws that follow.
 */
#include "engine/backend/sdl/raw_geometry.h"

#include "engine/backend/sdl/runtime_impl.h"

namespace eng::sdl {

RawGeometry::RawGeometry(Runtime& runtime) : runtime_(runtime) {}

bool RawGeometry::useTexture(const std::string& relPath) {
    Renderer* r = runtime_.impl().renderer();
    if (!r) return false;
    // Asked for twice, with the packing in between: the placement kept is the one reported after
    // packPending.
    r->textures().picture(relPath);
    r->textures().packPending();
    picture_ = r->textures().picture(relPath);
    return picture_.texture != kNoTexture;
}

void RawGeometry::clear() {
    if (Renderer* r = runtime_.impl().renderer()) {
        SDL_SetRenderDrawColor(r->get(), 0, 0, 0, 255);
        SDL_RenderClear(r->get());
    }
}

void RawGeometry::draw(const RenderVertex* vertices, int vertexCount, const int* indices, int indexCount) {
    Renderer* r = runtime_.impl().renderer();
    if (!r) return;
    SDL_Texture* t = r->textures().get(picture_.texture);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The cast needs RenderVertex to match SDL_Vertex field for field. With a null texture SDL
    // fills with the vertex colours alone.
    SDL_RenderGeometry(r->get(), t, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices,
                       indexCount);
}

void RawGeometry::present() {
    if (Renderer* r = runtime_.impl().renderer()) r->present();
}

}  // namespace eng::sdl
