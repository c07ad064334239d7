// Triangles sent straight to the runtime's renderer with SDL_RenderGeometry, bypassing the node
// tree and the render list: the baseline the render benchmark measures the engine against.
#pragma once

#include <string>

#include "engine/render_list.h"
#include "engine/runtime.h"

namespace eng::sdl {

class RawGeometry {
  public:
    explicit RawGeometry(Runtime& runtime);
    // Draws with this picture (from the runtime's texture cache). False before the runtime is up.
    bool useTexture(const std::string& relPath);
    // Where the picture is on its texture (an atlas page): the texture coordinates to draw it with.
    const PictureTexture& picture() const { return picture_; }
    void clear();
    // Vertices in output pixels.
    void draw(const RenderVertex* vertices, int vertexCount, const int* indices, int indexCount);
    void present();

  private:
    Runtime& runtime_;
    PictureTexture picture_;
};

}  // namespace eng::sdl
