#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {

// The loader keeps its last error per thread, so the text read belongs to the call just made.
std::string LastLoaderError() {
    const char* error = ::dlerror();
    return error ? error : "no reason given";
}

}  // namespace

SharedLibrary::SharedLibrary(std::string name, std::string purpose)
    : m_Name(std::move(name)), m_Purpose(std::move(purpose)) {
    m_Handle = ::dlopen(m_Name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_Handle) {
        throw SharedLibraryError("the library " + m_Name + " (needed for " + m_Purpose +
                                 ") cannot be loaded: " + LastLoaderError());
    }
}

void* SharedLibrary::Symbol(const char* symbol) const {
    ::dlerror();
    void* address = ::dlsym(m_Handle, symbol);
    if (!address) {
        throw SharedLibraryError("the library " + m_Name + " (needed for " + m_Purpose + ") has no symbol " + symbol +
                                 ": " + LastLoaderError());
    }
    return address;
}

}  // namespace engine
