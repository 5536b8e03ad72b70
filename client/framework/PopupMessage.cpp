/*
 * Picks a popup's text from its arguments with pointer casts, which give null for another type
 * instead of throwing.
 */
#include "client/framework/PopupMessage.h"

std::string PopupMessage::FirstText(const UIArgs& objects) {
    if (objects.empty()) return {};
    const std::any& first = objects.front();
    if (const auto* text = std::any_cast<std::string>(&first)) return *text;
    if (const auto* text = std::any_cast<const char*>(&first)) return *text ? *text : "";
    return {};
}
