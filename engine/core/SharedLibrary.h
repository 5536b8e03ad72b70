// A shared library opened when first needed instead of linked, for dependencies whose loading
// a start-up should not pay for (libcurl and its TLS chain, the sound codecs). A library once
// opened stays loaded for the life of the process, since libraries such as libcurl keep global
// state that outlives any one user. Opening and resolving are thread-safe.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Names the library, what it is needed for and the loader's own reason.
class SharedLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SharedLibrary {
public:
    // Opens `name` (a file name such as "libcurl.so.4", searched for as the dynamic linker
    // searches for a linked library) with all its symbols bound at once, so a missing one
    // fails here and not at some later call. `purpose` says in errors what the library is
    // for ("HTTP requests"). Throws SharedLibraryError.
    SharedLibrary(std::string name, std::string purpose);

    // The address of `symbol` in this library or the libraries it depends on; throws
    // SharedLibraryError naming the library and the symbol when there is none.
    void* Symbol(const char* symbol) const;

    // Resolves `symbol` into a function pointer of the declared type.
    template <class Function>
    void Resolve(Function*& function, const char* symbol) const {
        function = reinterpret_cast<Function*>(Symbol(symbol));
    }

    const std::string& Name() const { return m_Name; }

private:
    void* m_Handle = nullptr;
    std::string m_Name;
    std::string m_Purpose;
};

}  // namespace engine
