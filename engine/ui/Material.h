// A material: the name of the shader that draws a graphic ("UI/Default", or one of the effects
// of MaterialEffects.h) and the named parameters it reads while drawing ("_Center", "_Slider",
// "_AniTime"), which scripts set. Materials loaded from content are shared by the graphics
// that name them; copies are independent (a component that needs its own copy takes one).
// Main thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Material {
public:
    using Vector4 = std::array<float, 4>;

    explicit Material(std::string name = {}, std::string shader = "UI/Default")
        : m_Name(std::move(name)), m_Shader(std::move(shader)) {}
    const std::string& Name() const { return m_Name; }
    const std::string& Shader() const { return m_Shader; }
    void SetShader(std::string shader) { m_Shader = std::move(shader); }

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
    bool HasVector(const std::string& key) const { return m_Vectors.count(key) != 0; }

private:
    std::string m_Name;
    std::string m_Shader;
    std::map<std::string, float> m_Floats;
    std::map<std::string, Vector4> m_Vectors;
};

}  // namespace engine
