// A loaded scene: a name and its root objects, in order. Owned by the SceneManager; a
// Scene reference stays valid until the scene is unloaded. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int handle) : m_Name(std::move(name)), m_Handle(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    int Handle() const { return m_Handle; }
    bool IsLoaded() const { return m_Loaded; }
    const std::vector<std::shared_ptr<GameObject>>& RootObjects() const { return m_Roots; }
    // A root object by name, or a descendant of one by path ("Root/Child").
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class LifecycleRunner;

    void AddRoot(std::shared_ptr<GameObject> object, int index = -1);
    void RemoveRoot(GameObject* object);

    std::string m_Name;
    int m_Handle;
    bool m_Loaded = true;
    std::vector<std::shared_ptr<GameObject>> m_Roots;
};

}  // namespace engine
