// The base of scene objects and components: a name, an instance id and the destroyed flag.
// Objects are shared-owned; a reference held by a task keeps the memory valid after the
// object is destroyed, and IsDestroyed() tells that it is gone from the scene. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    std::uint64_t InstanceId() const { return m_InstanceId; }
    bool IsDestroyed() const { return m_Destroyed; }

    template <class T = Object>
    std::shared_ptr<T> SharedFromThis() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T = Object>
    std::weak_ptr<T> WeakFromThis() {
        return SharedFromThis<T>();
    }

protected:
    explicit Object(std::string name);

private:
    friend class LifecycleRunner;
    friend class GameObject;
    friend class Component;

    std::string m_Name;
    std::uint64_t m_InstanceId;
    bool m_Destroyed = false;
};

// True when `object` is null or destroyed: the check to make after an await before touching
// the scene.
inline bool IsGone(const Object* object) {
    return object == nullptr || object->IsDestroyed();
}

}  // namespace engine
