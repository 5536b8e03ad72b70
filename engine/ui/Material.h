// Named shader-style parameters that a graphic carries ("_Center", "_Slider", "_AniTime"),
// so effects built as custom graphics read what scripts set. Copies are independent
// (a component that needs its own copy takes one). Main thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Material {
public:
    using Vector4 = std::array<float, 4>;

    explicit Material(std::string name = {}) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    void SetFloat(const std::string& key, float value) { m_Floats[key] = value; }
    float GetFloat(const std::string& key, float fallback = 0) const {
        auto it = m_Floats.find(key);
        return it == m_Floats.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& key) const { return m_Floats.count(key) != 0; }
    void SetVector(const std::string& key, Vector4 value) { m_Vectors[key] = value; }
    Vector4 GetVector(const std::string& key) const {
        auto it = m_Vectors.find(key);
        return it == m_Vectors.end() ? Vector4{0, 0, 0, 0} : it->second;
    }

private:
    std::string m_Name;
    std::map<std::string, float> m_Floats;
    std::map<std::string, Vector4> m_Vectors;
};

}  // namespace engine
