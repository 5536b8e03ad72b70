// The libcurl functions the transfer thread calls, taken from the shared library the first
// time they are asked for rather than linked: a start-up then maps neither libcurl nor its
// TLS, Kerberos, LDAP and SSH dependencies before its first request. The library is opened
// and curl_global_init run once per process, by whichever thread asks first (the others wait
// for it); the functions stay valid for the life of the process.
#pragma once

#include <curl/curl.h>

namespace engine {

// X(name): every libcurl function used, without its "curl_" prefix.
#define ORCHARD_CURL_FUNCTIONS(X) \
    X(global_init)                \
    X(easy_init)                  \
    X(easy_cleanup)               \
    X(easy_setopt)                \
    X(easy_getinfo)               \
    X(easy_strerror)              \
    X(slist_append)               \
    X(slist_free_all)             \
    X(multi_init)                 \
    X(multi_cleanup)              \
    X(multi_setopt)               \
    X(multi_add_handle)           \
    X(multi_remove_handle)        \
    X(multi_perform)              \
    X(multi_poll)                 \
    X(multi_wakeup)               \
    X(multi_info_read)            \
    X(multi_strerror)

struct CurlFunctions {
#define ORCHARD_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    ORCHARD_CURL_FUNCTIONS(ORCHARD_CURL_MEMBER)
#undef ORCHARD_CURL_MEMBER

    // The shared library's file name, the soname of Debian's libcurl4 packages.
    static constexpr const char* kLibrary = "libcurl.so.4";

    // Loads the library and initialises it on the first call. Throws SharedLibraryError when
    // the library or one of the functions is missing, std::runtime_error when libcurl cannot
    // initialise itself; a later call tries again.
    static const CurlFunctions& Get();
};

}  // namespace engine
