// Reading the four open arguments of the reward popups: a RewardType, an int amount, an
// optional callback and a fourth value (the item popup's ad placement, the reward popup's
// reward source). A value of the wrong kind is a programming error of the opener: it throws
// std::invalid_argument naming the argument, which fails the opening. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <stdexcept>
#include <string>

#include "client/framework/UIBase.h"
#include "client/game/RewardType.h"

namespace RewardPopupArgs {

RewardType TypeAt(const UIArgs& objects, const char* page);
int IntAt(const UIArgs& objects, std::size_t index, const char* what, const char* page);

// An absent or empty argument gives an empty callback.
template <class Callback>
Callback CallbackAt(const UIArgs& objects, std::size_t index, const char* page) {
    if (index >= objects.size() || !objects[index].has_value()) return {};
    if (const auto* callback = std::any_cast<Callback>(&objects[index])) return *callback;
    throw std::invalid_argument(std::string(page) + ": open argument " + std::to_string(index + 1) +
                                " must be the close callback");
}

// The amount as the popups show cash: yuan, with two decimals unless whole.
std::string YuanText(int fen);

}  // namespace RewardPopupArgs
