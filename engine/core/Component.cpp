/*
 * Handles a component's link to its object and what is bound to its end: callbacks and the
 * cancellation token work whether they are asked for before or after that end.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

#include <typeinfo>

namespace engine {

Transform& Component::GetTransform() const {
    return m_Object->GetTransform();
}

std::string Component::Describe() const {
    std::string type = TypeName(typeid(*this));
    if (!m_Object) return "(" + type + ", not attached)";
    return m_Object->Path() + " (" + type + ")";
}

CancellationToken Component::DestroyCancellationToken() {
    // The source is made on first request, so a token first requested after the life has ended
    // must be cancelled here.
    if (!m_DestroySource) {
        m_DestroySource.emplace();
        if (m_LifeEnded) m_DestroySource->Cancel("the component was destroyed");
    }
    return m_DestroySource->Token();
}

void Component::AddDestroyCallback(std::function<void()> callback) {
    if (m_LifeEnded) {
        try {
            callback();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        return;
    }
    m_DestroyCallbacks.push_back(std::move(callback));
}

}  // namespace engine
