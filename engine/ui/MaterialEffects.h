// What a material's shader adds to a graphic's drawing, for the effects the game's pages use:
// "UI/GuideMaskCircle" and "UI/GuideMaskRect" turn the graphic into a dimming with a round or
// rectangular hole ("_Center" in canvas units, "_Slider" the radius, "_SliderX" and "_SliderY"
// the half sizes), and "UI/Shine" sweeps a band of light across the picture's opaque part as
// "_AniTime" runs from 0 to 1 (optional "_ShineWidth", a share of the width, and
// "_ShineStrength"). "UI/Default" draws the graphic as it is. Plain functions; main thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/Affine2D.h"
#include "engine/ui/Material.h"
#include "engine/ui/UIMesh.h"

namespace engine {

inline constexpr std::string_view kDefaultShader = "UI/Default";
inline constexpr std::string_view kGuideMaskCircleShader = "UI/GuideMaskCircle";
inline constexpr std::string_view kGuideMaskRectShader = "UI/GuideMaskRect";
inline constexpr std::string_view kShineShader = "UI/Shine";

bool IsKnownShader(std::string_view shader);
// The known names, for messages: "UI/Default, UI/GuideMaskCircle, ...".
std::string KnownShaders();

struct MaterialDrawContext {
    RectF rect;              // the graphic's rectangle, local space
    Affine2D canvasToLocal;  // from its canvas's space into its local space
    float localPerPixel = 1;
};

// Rewrites `mesh` (the graphic's own triangles) as the shader draws it and fills `overlay`
// with what is drawn over it in white, faded by the picture's alpha (the shine).
void ApplyMaterial(const Material& material, const MaterialDrawContext& context, UIMesh& mesh, UIMesh& overlay);

}  // namespace engine
