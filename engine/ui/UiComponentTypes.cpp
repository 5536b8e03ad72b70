/*
 * Fills a component registry with everything the UI needs before content can name it: first tables
 * that map spelled names to enumerators, then each component class with its named values. A value
 * is bound either to a data member with Field or to a getter and setter pair with Property.
 * RegisterUiComponentTypes is the one entry point and drives the two helpers above it; the
 * registry passed in is the only state they share. Order carries meaning, because a UI class is
 * registered before the classes that name it as their Base, so that Graphic comes before Image and
 * Selectable before Button.
 */
#include "engine/ui/UiComponentTypes.h"

#include <filesystem>

#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/JsonAsset.h"
#include "engine/input/Camera2D.h"
#include "engine/input/InputComponentTypes.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaterialDocument.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// C++ gives no names for enumerators at run time, so each table spells them out by hand. The text
// is what content uses and the enumerator is what the component stores: "Sliced" stands for
// Image::Type::Sliced. A new enumerator needs a row here before it can be written by name, and
// changing a string changes the spelling that content must use.
void RegisterEnums(ComponentRegistry& registry) {
    registry.RegisterEnum<Canvas::RenderMode>("Canvas.RenderMode",
                                              {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                               {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                               {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    // Enums nested in a class are registered with the class as a prefix, while those at namespace
    // level, such as ScreenMatchMode or TextAnchor, go by their bare name. The prefix keeps short
    // names like Type or Constraint from being ambiguous between components.
    registry.RegisterEnum<CanvasScaler::ScaleMode>(
        "CanvasScaler.ScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                   {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    registry.RegisterEnum<ScreenMatchMode>("ScreenMatchMode",
                                           {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                            {"Expand", ScreenMatchMode::Expand},
                                            {"Shrink", ScreenMatchMode::Shrink}});
    registry.RegisterEnum<Image::Type>(
        "Image.Type",
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    registry.RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                     {"Vertical", FillMethod::Vertical},
                                                     {"Radial90", FillMethod::Radial90},
                                                     {"Radial180", FillMethod::Radial180},
                                                     {"Radial360", FillMethod::Radial360}});
    registry.RegisterEnum<Text::FontStyle>("Text.FontStyle", {{"Normal", Text::FontStyle::Normal},
                                                              {"Bold", Text::FontStyle::Bold},
                                                              {"Italic", Text::FontStyle::Italic},
                                                              {"BoldAndItalic", Text::FontStyle::BoldAndItalic}});
    registry.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                     {"UpperCenter", TextAnchor::UpperCenter},
                                                     {"UpperRight", TextAnchor::UpperRight},
                                                     {"MiddleLeft", TextAnchor::MiddleLeft},
                                                     {"MiddleCenter", TextAnchor::MiddleCenter},
                                                     {"MiddleRight", TextAnchor::MiddleRight},
                                                     {"LowerLeft", TextAnchor::LowerLeft},
                                                     {"LowerCenter", TextAnchor::LowerCenter},
                                                     {"LowerRight", TextAnchor::LowerRight}});
    registry.RegisterEnum<HorizontalWrapMode>(
        "HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    // "Overflow" also appears in the horizontal table. The two do not collide, because each table
    // belongs to its own enum type, given as the template argument.
    registry.RegisterEnum<VerticalWrapMode>(
        "VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    registry.RegisterEnum<Selectable::Transition>(
        "Selectable.Transition",
        {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
    registry.RegisterEnum<InputField::ContentType>("InputField.ContentType",
                                                   {{"Standard", InputField::ContentType::Standard},
                                                    {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                    {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                                    {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                                    {"Password", InputField::ContentType::Password},
                                                    {"PhoneNumber", InputField::ContentType::PhoneNumber},
                                                    {"EmailAddress", InputField::ContentType::EmailAddress}});
    registry.RegisterEnum<ScrollRect::MovementType>("ScrollRect.MovementType",
                                                    {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                     {"Elastic", ScrollRect::MovementType::Elastic},
                                                     {"Clamped", ScrollRect::MovementType::Clamped}});
    registry.RegisterEnum<RecyclingListView::Arrangement>(
        "RecyclingListView.Arrangement", {{"TopToBottom", RecyclingListView::Arrangement::TopToBottom},
                                          {"LeftToRight", RecyclingListView::Arrangement::LeftToRight}});
    registry.RegisterEnum<GridLayoutGroup::Constraint>(
        "GridLayoutGroup.Constraint", {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    // One table serves both axes of ContentSizeFitter, since horizontalFit and verticalFit are set
    // separately but share their modes.
    registry.RegisterEnum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode",
                                                      {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                       {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                       {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
}

// The colour-tint block as four colours and a multiplier, each a field of its own.
template <Color ColorBlock::*Member>
void ColorField(ComponentTypeBuilder<Selectable>& builder, std::string name) {
    // A pointer to member cannot reach through Selectable into its colors block, so Field cannot
    // bind these values and an accessor pair is used instead. Member is a template argument rather
    // than a function argument, which lets both lambdas capture nothing: each instantiation is
    // tied at compile time to one colour, for example s.colors.pressedColor.
    builder.Property(
        std::move(name), [](Selectable& s) { return s.colors.*Member; },
        [](Selectable& s, Color c) { s.colors.*Member = c; });
}

}  // namespace

// When adding a component, place it after its base class and add its enums to RegisterEnums. A
// reference from one component to another does not set the order here: Toggle is registered before
// the ToggleGroup it can belong to.
void RegisterUiComponentTypes(ComponentRegistry& registry) {
    // Camera2D stands in for the whole set of input types. If it is already known the set is taken
    // as registered and is not added a second time; otherwise it is registered now. Registering
    // Camera2D alone beforehand would therefore cause the rest of that set to be skipped.
    if (!registry.FindType(std::type_index(typeid(Camera2D)))) RegisterInputComponentTypes(registry);
    // Runs ahead of the components so that the name tables are in place when enum fields such as
    // Canvas::renderMode are declared.
    RegisterEnums(registry);

    // Every value goes through a getter and setter, so writing one runs the setter's code instead
    // of changing a member directly. The last two pairs belong to Transform and are listed by
    // hand, since no Base is declared for this type. Position is described by the anchors, pivot
    // and anchoredPosition; a plain local position is not registered.
    registry.Register<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
        .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);

    // The sorting layer is held by name, and it is the one field in this function that passes an
    // extra argument, KnownSortingLayer(). Keep that argument if the field is moved or renamed.
    registry.Register<Canvas>("Canvas")
        .Base<Behaviour>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
        .Field("sortingLayerName", &Canvas::sortingLayerName, KnownSortingLayer())
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
    registry.Register<CanvasScaler>("CanvasScaler")
        .Base<Behaviour>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    registry.Register<GraphicRaycaster>("GraphicRaycaster")
        .Base<Behaviour>()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    registry.Register<CanvasGroup>("CanvasGroup")
        .Base<Behaviour>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    // Teaches the registry to turn a JSON asset into a Material, which is how Graphic's material
    // field below can refer to one. The converter has three outcomes: an empty pointer if the
    // asset is not JSON, a Material if it decodes, and a FieldValueError if decoding throws.
    registry.RegisterAssetType<Material>("Material", {AssetKind::Json}, [](const std::shared_ptr<Asset>& asset) {
        // dynamic_cast of a null pointer gives null, so a missing asset and an asset of another
        // class both end in the empty result below.
        auto* json = dynamic_cast<const JsonAsset*>(asset.get());
        // The type is written out because the lambda has no declared return type: its return
        // statements must deduce the same type, and a bare nullptr would not match the pointer
        // from ReadMaterial.
        if (!json) return std::shared_ptr<Material>();
        // The material is named after its file, without folder or last extension:
        // "ui/materials/glow.json" gives "glow", and "glow.mat.json" gives "glow.mat". Files with
        // the same name in different folders therefore produce materials with equal names.
        std::string name = std::filesystem::path(asset->Address()).stem().string();
        try {
            return ReadMaterial(json->Document(), name);
        } catch (const std::exception& e) {
            // Restates the failure as a FieldValueError and adds the asset's address, since the
            // decoder is given only the document and the short name. The original text is kept at
            // the end of the message.
            throw FieldValueError("the material \"" + asset->Address() + "\" does not decode: " + e.what());
        }
    });
    // Registered as abstract because it serves only as a base: Image and Text name it and so share
    // one declaration of color, raycastTarget and material. A field added here reaches both of
    // them.
    registry.RegisterAbstract<Graphic>("Graphic")
        .Base<Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
    // These values are bound straight to data members, with no setter between them, so the fill
    // settings can be written before or after type without one write affecting the other.
    registry.Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("type", &Image::type)
        .Field("spriteBorder", &Image::spriteBorder)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise);
    // The string goes through GetText and SetText, unlike the style settings around it, so
    // assigning it runs whatever SetText does, while assigning a font size only changes the
    // member.
    registry.Register<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::GetText, &Text::SetText)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize);
    // Has no values of its own, but still needs an entry so that it can be found by name and take
    // on what Behaviour declares.
    registry.Register<RectMask2D>("RectMask2D").Base<Behaviour>();
    registry.Register<Mask>("Mask").Base<Behaviour>().Field("showMaskGraphic", &Mask::showMaskGraphic);

    // The builder is kept in a variable because ColorField takes it by non-const reference, and
    // the colours are added in separate calls after the first chain. The later calls extend this
    // same Selectable entry.
    auto selectable = registry.RegisterAbstract<Selectable>("Selectable");
    selectable.Base<Behaviour>()
        .Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic);
    // ColorBlock is flattened: content sees normalColor directly on the component and not inside a
    // nested colors object. Declaring the colours on Selectable gives them to Button, Toggle and
    // InputField as well, through their Base.
    ColorField<&ColorBlock::normalColor>(selectable, "normalColor");
    ColorField<&ColorBlock::highlightedColor>(selectable, "highlightedColor");
    ColorField<&ColorBlock::pressedColor>(selectable, "pressedColor");
    ColorField<&ColorBlock::selectedColor>(selectable, "selectedColor");
    ColorField<&ColorBlock::disabledColor>(selectable, "disabledColor");
    // Written out in full because ColorField accepts only members of type Color and the multiplier
    // is a float.
    selectable.Property(
        "colorMultiplier", [](Selectable& s) { return s.colors.colorMultiplier; },
        [](Selectable& s, float value) { s.colors.colorMultiplier = value; });

    // Everything a button can be given in content comes from Selectable and Behaviour; it adds no
    // values of its own.
    registry.Register<Button>("Button").Base<Selectable>();
    // isOn is bound to SetIsOnWithoutNotify, so that filling in a stored value goes through the
    // setter meant not to announce a change. Swapping in a notifying setter would make loading
    // content look like a user's click.
    registry.Register<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify)
        .Property(
            "group",
            [](Toggle& t) {
                // The toggle hands out a raw pointer while the property deals in shared pointers,
                // so the getter converts it through SharedFromThis, and only after a null check: a
                // toggle without a group reads as an empty pointer. The setter does the reverse
                // with get(), so writing an empty pointer calls SetGroup with null.
                ToggleGroup* group = t.Group();
                return group ? group->SharedFromThis<ToggleGroup>() : std::shared_ptr<ToggleGroup>();
            },
            [](Toggle& t, const std::shared_ptr<ToggleGroup>& group) { t.SetGroup(group.get()); });
    registry.Register<ToggleGroup>("ToggleGroup")
        .Base<Behaviour>()
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // As with a toggle's isOn, the text is written through the setter without notification, so an
    // initial value is not reported as typing. Colours, transition and interactable come from
    // Selectable.
    registry.Register<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("longPressSeconds", &InputField::longPressSeconds)
        .Field("editMenuSprite", &InputField::editMenuSprite)
        .Property("text", &InputField::GetText, &InputField::SetTextWithoutNotify);
    // Covers the two rects and the scrolling behaviour only. The current scroll position is not
    // among the values, so it cannot be set through this entry.
    registry.Register<ScrollRect>("ScrollRect")
        .Base<Behaviour>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("snapToPages", &ScrollRect::snapToPages)
        .Field("snapTime", &ScrollRect::snapTime);
    // Describes how items are laid out and how far ahead they are prepared. The number of items
    // and their contents are not registered, so they have to be supplied from code.
    registry.Register<RecyclingListView>("RecyclingListView")
        .Base<Behaviour>()
        .Field("arrangement", &RecyclingListView::arrangement)
        .Field("itemSpacing", &RecyclingListView::itemSpacing)
        .Field("paddingLeading", &RecyclingListView::paddingLeading)
        .Field("paddingTrailing", &RecyclingListView::paddingTrailing)
        .Field("preloadDistance", &RecyclingListView::preloadDistance);
    registry.Register<ListViewItem>("ListViewItem").Base<Behaviour>();

    // The minimum, preferred and flexible sizes are separate for width and height, so one axis can
    // be set while the other keeps its default.
    registry.Register<LayoutElement>("LayoutElement")
        .Base<Behaviour>()
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    // Root of the layout classes: the grid builds on it directly, and the horizontal and vertical
    // groups through one more abstract level. Padding and childAlignment are declared here once
    // for the three of them.
    registry.RegisterAbstract<LayoutGroup>("LayoutGroup")
        .Base<Behaviour>()
        .Property(
            "padding",
            [](LayoutGroup& g) {
                // Padding travels as a flat list in the order left, right, top, bottom. The setter
                // reads the same order, so the two must be changed together or values would swap
                // sides on a round trip.
                return std::vector<float>{g.padding.left, g.padding.right, g.padding.top, g.padding.bottom};
            },
            [](LayoutGroup& g, const std::vector<float>& p) {
                // The length is checked before any element is read, so a short list cannot be
                // indexed past its end and the old padding stays as it was when this throws. An
                // empty list is refused too; it does not mean zero padding.
                if (p.size() != 4) throw FieldValueError("expected [left, right, top, bottom]");
                // Filled by position: [10, 20, 5, 0] gives left 10, right 20, top 5 and bottom 0.
                // Unlike the CSS order, the second number is the right side and the third the top.
                g.padding = RectOffset{p[0], p[1], p[2], p[3]};
            })
        .Field("childAlignment", &LayoutGroup::childAlignment);
    // Middle level that holds what the horizontal and vertical groups have in common. They differ
    // only in class, so their own entries below add no fields.
    registry.RegisterAbstract<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    // Takes LayoutGroup as its base and not the middle level, so it has padding and childAlignment
    // but none of the child control or expand switches. Its spacing is a member of its own,
    // separate from the one registered for the other two groups.
    registry.Register<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    registry.Register<ContentSizeFitter>("ContentSizeFitter")
        .Base<Behaviour>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
