// The message argument of the common popups: the first open argument when it is text
// (a std::string or a C string), and an empty label for anything else.
#pragma once

#include <string>

#include "client/framework/UIBase.h"

class PopupMessage {
public:
    static std::string FirstText(const UIArgs& objects);
};
