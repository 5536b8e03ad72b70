// How clips and skeletons write colour, fill and pictures to whatever draws an object:
// colour and fill through the interfaces of engine/render/GraphicTargets.h (which the UI's
// graphics and images and the world's sprite renderers implement), pictures to images and
// sprite renderers as resolved sprites. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Geometry.h"

namespace engine {

class GameObject;
struct Sprite;

// Turns a picture name (an asset address) into a sprite; null for none. Given by whoever
// sets up the component, since loading pictures is the asset layer's business.
using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& name)>;

// Changes the colour of every drawing component of the object through `edit`.
void WriteColor(GameObject& object, const std::function<void(Color&)>& edit);
void WriteFillAmount(GameObject& object, float amount);
// Interface targets get the name; images and sprite renderers the resolved sprite (only
// when a resolver is given; an empty name clears their picture).
void WriteSprite(GameObject& object, const std::string& name, const SpriteResolver& resolver);

}  // namespace engine
