// The partner home's heads: slots "partners/first/p1".."p3" for level-1 partners and
// "partners/second/p1".."p6" for level-2 ones. A slot with a partner shows its name and avatar
// and takes no press; an empty slot invites (sends the QR picture). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

class ShareView;

class ContentUI : public engine::Behaviour {
public:
    int firstNum = 3;
    int secondNum = 6;
    std::weak_ptr<ShareView> shareView;

    void InitHeadInfor(const std::vector<Partner>& first, const std::vector<Partner>& second);

    static void OnHeadClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

private:
    void InitLevel(const std::string& root, int slots, const std::vector<Partner>& partners);
    engine::Task<> RefreshItem(std::shared_ptr<engine::GameObject> slot, Partner partner);
};
