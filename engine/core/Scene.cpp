/*
 * Keeps a scene's ordered root list and resolves slash-separated paths against it, handing
 * everything below the root to GameObject::Find.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

GameObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : m_Roots) {
        if (root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // The first root of that name decides the result, even when a later one shares it.
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

void Scene::AddRoot(std::shared_ptr<GameObject> object, int index) {
    object->m_Scene = this;
    // The default index of -1 lands here and appends.
    if (index < 0 || index >= static_cast<int>(m_Roots.size())) {
        m_Roots.push_back(std::move(object));
    } else {
        m_Roots.insert(m_Roots.begin() + index, std::move(object));
    }
}

void Scene::RemoveRoot(GameObject* object) {
    std::erase_if(m_Roots, [object](const auto& root) { return root.get() == object; });
}

}  // namespace engine
