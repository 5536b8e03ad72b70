/*
 * Checks how LogExcerpt bounds text for the log: what fits is kept, longer text is cut between
 * characters and followed by its full size, and control bytes are escaped.
 */
#include "engine/log/LogExcerpt.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LogExcerpt, KeepsShortTextAndCutsLongTextAtACharacterBoundary) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    const Case cases[] = {
        {"short text is kept", "{\"code\":0}", 512, "{\"code\":0}"},
        {"long text is cut and counted", std::string(2000, 'a'), 4, "aaaa... (2000 bytes in all)"},
        // "果园" is six bytes; five would split the second character.
        {"a character is never split", "果园果园", 5, "果... (12 bytes in all)"},
        {"line breaks and NUL are escaped", std::string("a\nb\0c\r", 6), 512, "a\\x0ab\\x00c\\x0d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogExcerpt(c.text, c.maxBytes), c.expected) << c.name;
    }
    // The 64 spare bytes leave room for the ending: "... (104857600 bytes in all)" takes 28.
    EXPECT_LT(LogExcerpt(std::string(100 << 20, 'x')).size(), kLogExcerptBytes + 64);
}

}  // namespace
}  // namespace engine
