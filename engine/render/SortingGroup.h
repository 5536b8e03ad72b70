// Makes the world renderers on its object and below it draw as one unit: the unit takes its
// place among the other world renderers and the canvases by this group's drawing layer and
// sorting order, and the renderers inside it are ordered among themselves by their own
// layer and order. A skeleton or a particle effect carries one, so two overlapping
// instances never interleave their parts. A renderer belongs to its nearest enabled group
// on an active object. Main thread only.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class SortingGroup : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // When it was last enabled, among every world renderer and group: the later draws on top
    // of an equal layer and order.
    long long EnableSerial() const { return m_EnableSerial; }

protected:
    void OnEnable() override;

private:
    long long m_EnableSerial = 0;
};

}  // namespace engine
