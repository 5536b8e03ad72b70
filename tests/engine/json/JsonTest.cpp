/*
 * Pins down how JSON text is parsed into a tree and rendered back. Good text must keep its member
 * order through both renderings. Bad text must end in a parse error with a bounded message and a
 * byte position that counts from 1, and too deep a nesting is refused in the same way. Trees
 * holding values that JSON has no form for must fail on output with a separate error.
 */
#include "engine/json/Json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using engine::DumpCompact;
using engine::DumpIndented;
using engine::Json;
using engine::JsonEncodeError;
using engine::JsonParseError;
using engine::ParseJson;

TEST(Json, ParseKeepsMemberOrderAndRoundTripsCompact) {
    // Neither the outer nor the inner names are in alphabetical order, so a tree that sorted its
    // members would fail here.
    const std::string text = R"({"zeta":1,"alpha":[true,null,"x"],"mid":{"b":2.5,"a":-3}})";
    EXPECT_EQ(DumpCompact(ParseJson(text)), text);
}

TEST(Json, IndentedRenderingUsesTwoSpacesColonSpaceAndLineFeeds) {
    // Empty containers stay on one line, non-ASCII text is written unescaped, and no line feed
    // follows the last brace.
    Json value = ParseJson(R"({"t":1700000000,"list":[1,{"k":"v"}],"empty":[],"none":{},"name":"果园"})");
    EXPECT_EQ(DumpIndented(value),
              "{\n"
              "  \"t\": 1700000000,\n"
              "  \"list\": [\n"
              "    1,\n"
              "    {\n"
              "      \"k\": \"v\"\n"
              "    }\n"
              "  ],\n"
              "  \"empty\": [],\n"
              "  \"none\": {},\n"
              "  \"name\": \"果园\"\n"
              "}");
}

TEST(Json, MalformedTextThrowsParseErrorWithPosition) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The entries with a NUL pass their length explicitly, since a string built from a bare
    // literal would end at the NUL and hide the case.
    const Case cases[] = {
        {"empty", ""},
        {"only spaces", "   "},
        {"unclosed object", "{\"a\":1"},
        {"trailing comma", "[1,2,]"},
        {"trailing content", "{\"a\":1} x"},
        {"bad literal", "nul"},
        {"unquoted member", "{a:1}"},
        {"invalid utf-8", "\"\xff\xfe\""},
        {"lone surrogate escape", "\"\\ud800\""},
        {"control character in string", "\"a\nb\""},
        // The library reads a NUL as the end of the input.
        {"NUL after a complete text", std::string("{\"a\":1}\0 garbage", 16)},
        {"NUL at the very end", std::string("[1]\0", 4)},
        {"NUL inside a string", std::string("\"a\0b\"", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseJson(c.text);
            ADD_FAILURE() << "parsed without error";
        } catch (const JsonParseError& e) {
            EXPECT_TRUE(std::string_view(e.what()).starts_with("invalid JSON: ")) << e.what();
            // The JSON library's own exception tag must not leak into the message.
            EXPECT_EQ(std::string_view(e.what()).find("[json.exception"), std::string_view::npos) << e.what();
            // The position may be one past the last byte, which is where a text that ends too
            // early fails.
            EXPECT_LE(e.BytePosition(), c.text.size() + 1);
        }
    }
}

TEST(Json, AParseErrorQuotesABoundedPartOfTheText) {
    // A megabyte of unfinished string must not be copied into the message.
    std::string unterminated = "{\"a\":\"" + std::string(1 << 20, 'x');
    try {
        ParseJson(unterminated);
        ADD_FAILURE() << "parsed without error";
    } catch (const JsonParseError& e) {
        EXPECT_LT(std::string_view(e.what()).size(), 400u);
        EXPECT_EQ(e.BytePosition(), unterminated.size() + 1);
    }
}

TEST(Json, ParseErrorPositionPointsAtTheFault) {
    try {
        ParseJson("[1, 2, x]");
        FAIL() << "parsed without error";
    } catch (const JsonParseError& e) {
        // The x is the eighth byte, counting the opening bracket as 1.
        EXPECT_EQ(e.BytePosition(), 8u);
    }
}

TEST(Json, NestingIsLimitedSoDeepTreesFromOutsideCannotExhaustTheStack) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Json deepest = ParseJson(nested(engine::kMaxJsonDepth));
    EXPECT_EQ(DumpCompact(deepest), nested(engine::kMaxJsonDepth));

    for (int depth : {engine::kMaxJsonDepth + 1, 200000}) {
        try {
            ParseJson(nested(depth));
            ADD_FAILURE() << "parsed a tree " << depth << " levels deep";
        } catch (const JsonParseError& e) {
            // The position is that of the first bracket over the limit, however many follow:
            // 200000 levels give the same answer as one too many.
            EXPECT_EQ(e.BytePosition(), static_cast<std::size_t>(engine::kMaxJsonDepth) + 1);
        }
    }
    // Brackets inside strings, escaped quotes included, are text and do not count.
    std::string inString = "[\"\\\"" + std::string(1000, '[') + "\"]";
    // The string holds the escaped quote and 1000 brackets, 1001 characters.
    EXPECT_EQ(ParseJson(inString).at(0).get<std::string>().size(), 1001u);
    // An escaped backslash does not escape the quote after it: the string ends there.
    for (const char* text : {"\\\\", "a\\\\\\\\", "\\\"\\\\"}) {
        // The outer bracket makes the nesting one level too deep. A depth check that took the
        // string as still open would miss those brackets and throw nothing.
        std::string afterString = "[\"" + std::string(text) + "\"," + nested(engine::kMaxJsonDepth) + "]";
        EXPECT_THROW(ParseJson(afterString), JsonParseError) << afterString.substr(0, 16);
    }
}

TEST(Json, ValuesJsonCannotCarryThrowEncodeError) {
    // This byte starts a two-byte UTF-8 sequence that never continues. The next two lines bury NaN
    // and infinity inside containers.
    EXPECT_THROW(DumpCompact(Json("\xc3")), JsonEncodeError);
    EXPECT_THROW(DumpIndented(Json::array({1, std::numeric_limits<double>::quiet_NaN()})), JsonEncodeError);
    EXPECT_THROW(DumpCompact(Json{{"x", {{"y", std::numeric_limits<double>::infinity()}}}}), JsonEncodeError);
}
