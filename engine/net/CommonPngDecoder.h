// A PNG decoder for the layouts that nearly every game picture has (8-bit RGB or RGBA, not
// interlaced, no transparency chunk), inflating the whole image at once with libdeflate instead
// of libpng's zlib stream of rows, several times faster on large pictures. It gives the pixels
// libpng would give with the engine's transforms. Anything else (another layout, a chunk it does
// not know, any damage) it declines, and libpng decodes or refuses the file as before, with
// libpng's own messages. Thread-safe.
#pragma once

#include <optional>
#include <string_view>

#include "engine/net/Picture.h"

namespace engine {

// The picture, or nothing when the file is one to leave to libpng.
std::optional<Picture> DecodeCommonPng(std::string_view data);

}  // namespace engine
