/*
 * Opens the C library at run time to check that a resolved function really works, and that
 * failures name the library or symbol and what it was needed for. The name libc.so.6 ties these
 * tests to Linux with glibc.
 */
#include "engine/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using engine::SharedLibrary;
using engine::SharedLibraryError;

// Accepts only lambdas without captures, since they must convert to a plain function pointer. If
// nothing is thrown it returns an empty string, in which the callers' searches find nothing and so
// fail.
std::string ErrorOf(void (*attempt)()) {
    try {
        attempt();
    } catch (const SharedLibraryError& e) {
        return e.what();
    }
    return "";
}

TEST(SharedLibrary, ResolvesAFunctionThatThenWorksAsTheLinkedOne) {
    SharedLibrary libc("libc.so.6", "string functions");
    std::size_t (*length)(const char*) = nullptr;
    libc.Resolve(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("orchard"), 7u);
    EXPECT_EQ(libc.Name(), "libc.so.6");
}

TEST(SharedLibrary, AMissingLibraryOrSymbolIsAnErrorNamingItAndWhatItWasFor) {
    std::string library = ErrorOf([] { SharedLibrary("liborchard-no-such-library.so.0", "testing"); });
    EXPECT_NE(library.find("liborchard-no-such-library.so.0"), std::string::npos) << library;
    EXPECT_NE(library.find("needed for testing"), std::string::npos) << library;
    EXPECT_NE(library.find("cannot be loaded"), std::string::npos) << library;

    std::string symbol = ErrorOf([] {
        // This library does load, so the error can only come from Resolve.
        SharedLibrary libc("libc.so.6", "string functions");
        void (*missing)() = nullptr;
        libc.Resolve(missing, "orchard_no_such_function");
    });
    EXPECT_NE(symbol.find("libc.so.6"), std::string::npos) << symbol;
    EXPECT_NE(symbol.find("has no symbol orchard_no_such_function"), std::string::npos) << symbol;
    EXPECT_NE(symbol.find("needed for string functions"), std::string::npos) << symbol;
}

}  // namespace
