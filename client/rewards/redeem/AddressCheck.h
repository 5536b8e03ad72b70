// The checks of the delivery-address form before it is sent: every field filled in, a
// mainland mobile number (11 digits starting with 1), and nothing longer than the server
// keeps. Fields are taken without the spaces around them. Pure.
#pragma once

#include <string>

#include "client/server/records.h"

class AddressCheck {
public:
    // The address as it will be sent: each field without leading and trailing spaces.
    static AdressInfo Trimmed(const AdressInfo& address);
    // What the player must put right, in Chinese, for the first field that is wrong; empty
    // when the (trimmed) address can be sent.
    static std::string Problem(const AdressInfo& address);
};
