/*
 * Gathers the framework's component registrations in one call by handing the same registry to each
 * type's static RegisterType. A new framework component needs its line here to be registered along
 * with the others.
 */
#include "client/framework/FrameworkComponentTypes.h"

#include "client/framework/AniText.h"
#include "client/framework/BaseImage.h"
#include "client/framework/CircleImage.h"
#include "client/framework/FrameAnimation.h"
#include "client/framework/ScaleableButton.h"
#include "client/framework/UIBasePage.h"
#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIToastPopup.h"
#include "client/resources/ProjectSettings.h"

void RegisterFrameworkComponentTypes(engine::ComponentRegistry& registry) {
    ProjectSettings::RegisterType(registry);
    UIBasePage::RegisterType(registry);
    UIManager::RegisterType(registry);
    ScaleableButton::RegisterType(registry);
    FrameAnimation::RegisterType(registry);
    AniText::RegisterType(registry);
    // Comes before CircleImage, whose own registration names BaseImage as its base.
    BaseImage::RegisterType(registry);
    CircleImage::RegisterType(registry);
    UIToastPopup::RegisterType(registry);
    UIBlock::RegisterType(registry);
}
