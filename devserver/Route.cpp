#include "devserver/Route.h"

namespace devserver {

int64_t RequireRange(int64_t value, int64_t min, int64_t max, const char* member) {
    if (value < min || value > max) {
        throw BusinessError(codes::kBadParameter, std::string("bad parameter: ") + member + " must be between " +
                                                      std::to_string(min) + " and " + std::to_string(max));
    }
    return value;
}

const std::string& RequireText(const std::string& value, size_t maxBytes, bool allowEmpty, const char* member) {
    if (!allowEmpty && value.empty()) {
        throw BusinessError(codes::kBadParameter, std::string("bad parameter: ") + member + " is empty");
    }
    if (value.size() > maxBytes) {
        throw BusinessError(codes::kBadParameter, std::string("bad parameter: ") + member + " is longer than " +
                                                      std::to_string(maxBytes) + " bytes");
    }
    return value;
}

void RouteTable::Add(const std::string& path, RouteHandler handler, bool needsToken) {
    m_Routes[path] = Route{std::move(handler), needsToken};
}

const Route* RouteTable::Find(const std::string& path) const {
    auto it = m_Routes.find(path);
    return it == m_Routes.end() ? nullptr : &it->second;
}

}  // namespace devserver
