/*
 * Turns a failed lookup into an error that names the type readably, and empties the registry from
 * its newest entry to its oldest.
 */
#include "engine/core/Services.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

void Services::ThrowMissing(const std::type_info& type) {
    throw std::logic_error("no service of type " + TypeName(type) + " is provided to the application");
}

void Services::Clear() {
    while (!m_Entries.empty()) {
        // The entry leaves the list before its owner is released, so a destructor that looks up
        // services cannot find the one being destroyed.
        auto owner = std::move(m_Entries.back().owner);
        m_Entries.pop_back();
        owner.reset();
    }
}

}  // namespace engine
