#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/render/Renderer.h"

namespace engine {

Texture::Texture(std::weak_ptr<detail::RenderContext> context, SDL_Texture* handle, int width, int height)
    : m_Context(std::move(context)), m_Handle(handle), m_Width(width), m_Height(height) {
    if (auto live = m_Context.lock(); live && m_Handle) {
        live->textureBytes += Bytes();
        ++live->textureChanges;
    }
}

Texture::~Texture() {
    // SDL frees every texture with its renderer; only a live renderer's texture is ours to free.
    auto live = m_Context.lock();
    if (!m_Handle || !live) return;
    live->textureBytes -= Bytes();
    ++live->textureChanges;
    SDL_DestroyTexture(m_Handle);
}

SDL_Texture* Texture::Handle() const {
    return m_Context.expired() ? nullptr : m_Handle;
}

}  // namespace engine
