// The drawing layers by name, in drawing order (earlier layers are drawn first, so later
// ones cover them). The project's layers are "Default", "Window", "Popup", "Top" and
// "Hidden"; an Application may provide its own list as a service. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    SortingLayers() : m_Names{"Default", "Window", "Popup", "Top", "Hidden"} {}
    explicit SortingLayers(std::vector<std::string> names) : m_Names(std::move(names)) {}

    const std::vector<std::string>& Names() const { return m_Names; }
    // An unknown name draws with the first layer.
    int IndexOf(std::string_view name) const {
        for (size_t i = 0; i < m_Names.size(); ++i) {
            if (m_Names[i] == name) return static_cast<int>(i);
        }
        return 0;
    }

    // The current application's layers, or the project's default list without one.
    static const SortingLayers& Current();

private:
    std::vector<std::string> m_Names;
};

}  // namespace engine
