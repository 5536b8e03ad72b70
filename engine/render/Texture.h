// A picture uploaded to the renderer. Shared-owned; main thread only. A texture may outlive
// its renderer (a cached sprite at shutdown): it then only forgets its handle. In headless
// mode a texture keeps its size and no pixels.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/AlphaMap.h"

struct SDL_Texture;

namespace engine {

class TextureLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct RenderContext;
}

class Texture {
public:
    Texture(std::weak_ptr<detail::RenderContext> context, SDL_Texture* handle, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Null in headless mode or after the renderer has gone.
    SDL_Texture* Handle() const;
    // The picture's alpha, for textures made from pictures (those that can serve as masks);
    // null for the others, such as labels, and when its source failed (logged as an error).
    const std::shared_ptr<const AlphaMap>& Alpha() const;
    void SetAlpha(std::shared_ptr<const AlphaMap> alpha);
    // An alpha made on first use: few pictures ever serve as a mask, and a map for every one
    // would cost a byte a pixel for nothing. `source` runs once, on the main thread, the
    // first time Alpha() is asked for; it may throw, which is logged.
    using AlphaSource = std::function<std::shared_ptr<const AlphaMap>()>;
    void SetAlphaSource(AlphaSource source);
    // Whether the alpha is in memory now (made, or given).
    bool HoldsAlpha() const { return m_Alpha != nullptr; }

private:
    long long Bytes() const { return 4LL * m_Width * m_Height; }

    std::weak_ptr<detail::RenderContext> m_Context;
    SDL_Texture* m_Handle = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    mutable std::shared_ptr<const AlphaMap> m_Alpha;
    mutable AlphaSource m_AlphaSource;
};

}  // namespace engine
