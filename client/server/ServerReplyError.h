// A reply that arrived but cannot serve its operation: a code-0 reply without the data the
// operation needs, or a reply larger than the client accepts.
#pragma once

#include <stdexcept>

class ServerReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
