#include "engine/net/CurlFunctions.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

const CurlFunctions& CurlFunctions::Get() {
    static std::once_flag once;
    static CurlFunctions functions;
    // A throw leaves the flag unset, so the next caller tries again and reports its own error.
    std::call_once(once, [] {
        SharedLibrary library(kLibrary, "HTTP requests");
        CurlFunctions loaded;
#define ORCHARD_CURL_RESOLVE(name) library.Resolve(loaded.name, "curl_" #name);
        ORCHARD_CURL_FUNCTIONS(ORCHARD_CURL_RESOLVE)
#undef ORCHARD_CURL_RESOLVE
        CURLcode result = loaded.global_init(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK) {
            throw std::runtime_error(std::string("libcurl could not be initialised: ") + loaded.easy_strerror(result));
        }
        functions = loaded;
    });
    return functions;
}

}  // namespace engine
