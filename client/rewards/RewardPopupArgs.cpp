/*
 * Reads typed values out of UIArgs by std::any_cast on a pointer, which gives null instead of
 * throwing on a mismatch, so that the error can name the page.
 */
#include "client/rewards/RewardPopupArgs.h"

#include "client/framework/Utility.h"

namespace RewardPopupArgs {

RewardType TypeAt(const UIArgs& objects, const char* page) {
    if (!objects.empty()) {
        if (const auto* type = std::any_cast<RewardType>(&objects[0])) return *type;
    }
    throw std::invalid_argument(std::string(page) + ": open argument 1 must be a RewardType");
}

// The type match is exact, so a long fails; index 1 is reported as argument 2.
int IntAt(const UIArgs& objects, std::size_t index, const char* what, const char* page) {
    if (index < objects.size()) {
        if (const auto* value = std::any_cast<int>(&objects[index])) return *value;
    }
    throw std::invalid_argument(std::string(page) + ": open argument " + std::to_string(index + 1) + " must be the " +
                                what + " (an int)");
}

std::string YuanText(int fen) {
    return Utility::GetNumberWithDot(static_cast<float>(fen), true);
}

}  // namespace RewardPopupArgs
