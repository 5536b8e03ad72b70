#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/log/Debug.h"
#include "engine/render/Renderer.h"

#include <exception>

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

const std::shared_ptr<const AlphaMap>& Texture::Alpha() const {
    if (m_AlphaSource) {
        // Taken out first: a source that fails is not tried again on every frame.
        AlphaSource source = std::move(m_AlphaSource);
        m_AlphaSource = nullptr;
        try {
            m_Alpha = source();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("a picture's alpha cannot be made: ") + e.what());
        }
    }
    return m_Alpha;
}

void Texture::SetAlpha(std::shared_ptr<const AlphaMap> alpha) {
    m_Alpha = std::move(alpha);
    m_AlphaSource = nullptr;
}

void Texture::SetAlphaSource(AlphaSource source) {
    m_Alpha = nullptr;
    m_AlphaSource = std::move(source);
}

SDL_Texture* Texture::Handle() const {
    return m_Context.expired() ? nullptr : m_Handle;
}

}  // namespace engine
