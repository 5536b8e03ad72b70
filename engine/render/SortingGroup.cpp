/*
 * Takes a new serial on every enable, replacing the group's earlier one.
 */
#include "engine/render/SortingGroup.h"

#include "engine/render/WorldDrawOrder.h"

namespace engine {

void SortingGroup::OnEnable() {
    m_EnableSerial = NextWorldEnableSerial();
}

}  // namespace engine
