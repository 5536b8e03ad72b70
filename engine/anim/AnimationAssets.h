// Animation content loaded by asset address (JSON documents read by the application's
// AssetLoader): clips, skeletons and particle settings. Each load parses the document
// anew; keep the result to share it. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSimulation.h"
#include "engine/anim/Skeleton.h"
#include "engine/async/Task.h"

namespace engine {

// Null (or nothing) when no file has the address. Fails with AssetLoadError when the file is
// not a JSON document, and with AnimationFormatError, whose message starts with the address,
// when the document is not valid content of its kind. A clip without a "name" is named
// after the address's last part without its extension.
Task<std::shared_ptr<const AnimationClip>> LoadAnimationClipAsync(std::string address);
Task<std::shared_ptr<const SkeletonData>> LoadSkeletonAsync(std::string address);
Task<std::optional<ParticleSettings>> LoadParticleSettingsAsync(std::string address);

}  // namespace engine
