/*
 * Checks how structs listed with the record macros turn into JSON and back. Writing goes from
 * record to tree to text, and reading takes the reverse path, so bad text fails as a parse error
 * before any field is looked at, while a wrong shape fails as a decode error that names the path
 * to the field. The sample records cover numbers of several widths, nested records, lists, maps,
 * optionals and free JSON. Several defaults are deliberately not zero, which lets the tests tell a
 * field left alone from one that was cleared.
 */
#include "engine/json/Record.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

using engine::FromJson;
using engine::FromJsonText;
using engine::Json;
using engine::JsonDecodeError;
using engine::JsonEncodeError;
using engine::JsonParseError;
using engine::ParseJson;
using engine::ToJson;
using engine::ToJsonText;

// Records in the global namespace, where the game's records live.
struct Item {
    std::string name;
    int count = 0;
    bool operator==(const Item&) const = default;
};
// The fields are written in the order given here.
ORCHARD_RECORD(Item, name, count)

struct Pasture {
    // The default 7 shows that an absent member leaves the field as it was constructed.
    int code = 7;
    std::string message = "unset";
    std::int64_t t = 0;
    double rate = 0;
    float scale = 1.5f;
    bool vip = false;
    Item favourite;
    std::vector<Item> items;
    std::vector<int> levels;
    // An empty optional is written as null, and both null and an absent member read back as empty.
    std::optional<int> bonus;
    std::optional<Item> gift;
    std::map<std::string, std::string> labels;
    // This field takes whatever JSON is there, so its content is not checked against a shape.
    Json extra;
    // Comparing whole records lets one check cover all fields after a round trip.
    bool operator==(const Pasture&) const = default;
};
ORCHARD_RECORD(Pasture, code, message, t, rate, scale, vip, favourite, items, levels, bonus, gift, labels, extra)

template <class T>
struct Reply {
    int code = 0;
    std::string message;
    std::optional<T> data;
};
// The parentheses keep a template head or a type that contains commas together as one macro
// argument.
ORCHARD_RECORD_TEMPLATE((class T), (Reply<T>), code, message, data)

namespace devtest {
// Values travel as numbers, and the underlying type sets the range: 3 reads as Water, while 256
// does not fit.
enum class Kind : std::uint8_t { Cash = 1, Fruit = 2, Water = 3 };

// A record in a named namespace is found the same way.
struct Limits {
    // The fields differ in width and sign so that each has its own limits to test.
    std::int8_t tiny = 0;
    std::uint16_t port = 0;
    int whole = 0;
    unsigned count = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float ratio = 0;
    Kind kind = Kind::Cash;
};
ORCHARD_RECORD(Limits, tiny, port, whole, count, big, huge, ratio, kind)
}  // namespace devtest

namespace {

std::string ReadFixture(const std::string& name) {
    // Binary mode keeps line endings as they are in the file, since the text is compared byte for
    // byte.
    std::ifstream in(std::string(ORCHARD_JSON_FIXTURES) + "/" + name, std::ios::binary);
    // A fatal assertion cannot be used in a function that returns a value. A missing file
    // therefore yields an empty string, which the caller has to reject.
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

Pasture SamplePasture() {
    Pasture p;
    p.code = 0;
    p.message = "成功 \"ok\"";
    // This needs more than 32 bits, so a narrower path would corrupt it.
    p.t = 1767225600123;
    p.rate = 0.25;
    // As a double this float is about 0.10000000149, so writing it as 0.1 takes float-aware
    // digits.
    p.scale = 0.1f;
    p.vip = true;
    p.favourite = {"cow", 2};
    p.items = {{"kettle", 1}, {"", -3}};
    p.levels = {};
    p.bonus = 40;
    p.gift = std::nullopt;
    // The map sorts its keys, so a is written before b whatever the order here.
    p.labels = {{"b", "2"}, {"a", "1"}};
    p.extra = ParseJson(R"({"free":[1,"two"]})");
    return p;
}

}  // namespace

TEST(Record, IndentedTextOfSampleMatchesCommittedFixture) {
    std::string expected = ReadFixture("pasture_indented.json");
    // The fixture file ends with a line feed; the rendering does not.
    ASSERT_FALSE(expected.empty());
    // The check for an empty string has to come first, because back() on one is undefined.
    ASSERT_EQ(expected.back(), '\n');
    expected.pop_back();
    EXPECT_EQ(engine::DumpIndented(ToJson(SamplePasture())), expected);
}

TEST(Record, CompactTextKeepsDeclarationOrderAndRoundTrips) {
    Pasture sample = SamplePasture();
    std::string text = ToJsonText(sample);
    // Only the start is compared as text. The round trip below covers the remaining fields.
    EXPECT_TRUE(text.starts_with(R"({"code":0,"message":"成功 \"ok\"","t":1767225600123,"rate":0.25,"scale":0.1,)"))
        << text;
    EXPECT_EQ(FromJsonText<Pasture>(text), sample);
}

TEST(Record, MissingMembersKeepDefaultsAndExtraMembersAreIgnored) {
    Pasture p = FromJsonText<Pasture>(R"({"vip":true,"unknown":{"deep":[1,2]},"favourite":{"count":4,"x":1}})");
    EXPECT_EQ(p.code, 7);
    EXPECT_EQ(p.message, "unset");
    EXPECT_FLOAT_EQ(p.scale, 1.5f);
    EXPECT_TRUE(p.vip);
    // A nested record follows the same rule: its count is read and its missing name stays empty.
    EXPECT_EQ(p.favourite, (Item{"", 4}));
    EXPECT_TRUE(p.extra.is_null());
}

TEST(Record, NullGivesDefaultForTextListsMapsRecordsAndOptionals) {
    // Plain numbers are left out here because null is an error for them, as the code case in the
    // table of bad shapes shows.
    Pasture p = FromJsonText<Pasture>(
        R"({"message":null,"favourite":null,"items":null,"labels":null,"bonus":null,"gift":null,"extra":null})");
    Pasture defaults;
    EXPECT_EQ(p, defaults);

    auto withGift = FromJsonText<Pasture>(R"({"gift":{"name":"box"},"bonus":0})");
    EXPECT_EQ(withGift.gift, (Item{"box", 0}));
    // A 0 is a present value and must not be taken for an empty optional.
    EXPECT_EQ(withGift.bonus, 0);
}

TEST(Record, ListsOfRecordsAndMapsDecode) {
    auto p = FromJsonText<Pasture>(R"({"items":[{"name":"a","count":1},{},null],"labels":{"k":"v","z":""}})");
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0], (Item{"a", 1}));
    EXPECT_EQ(p.items[1], Item{});
    // A null element still takes its place in the list as a default record, so later indexes do
    // not shift.
    EXPECT_EQ(p.items[2], Item{});
    EXPECT_EQ(p.labels, (std::map<std::string, std::string>{{"k", "v"}, {"z", ""}}));
}

TEST(Record, BadShapesThrowDecodeErrorNamingThePath) {
    struct Case {
        const char* text;
        const char* path;
        const char* problem;
    };
    // Each row gives the text, the exact path and a part of the message. Numbers are not converted
    // quietly: 3.7 is not cut to 3, 3000000000 exceeds the int maximum of 2147483647, and 1e39
    // exceeds the largest float, about 3.4e38. Paths use a dot for members and map keys and
    // brackets for list positions, counted from 0. A fault at the root has an empty path.
    const Case cases[] = {
        {R"({"code":"3"})", "code", "expected an integer, found a string"},
        {R"({"code":3.7})", "code", "fractional"},
        {R"({"code":null})", "code", "expected an integer, found null"},
        {R"({"code":3000000000})", "code", "out of range"},
        {R"({"code":-3000000000})", "code", "out of range"},
        {R"({"code":1e300})", "code", "out of range"},
        {R"({"vip":1})", "vip", "expected a boolean, found an integer"},
        {R"({"message":5})", "message", "expected a string, found an integer"},
        {R"({"rate":"0.5"})", "rate", "expected a number, found a string"},
        {R"({"scale":1e39})", "scale", "out of range"},
        {R"({"favourite":[]})", "favourite", "expected an object, found a list"},
        {R"({"items":{}})", "items", "expected a list, found an object"},
        {R"({"items":[{"name":"a"},{"name":false}]})", "items[1].name", "expected a string, found a boolean"},
        {R"({"levels":[1,2.5]})", "levels[1]", "fractional"},
        {R"({"labels":{"a":"1","b":2}})", "labels.b", "expected a string, found an integer"},
        {R"({"bonus":"x"})", "bonus", "expected an integer"},
        {R"({"gift":{"count":true}})", "gift.count", "expected an integer, found a boolean"},
        {R"([1,2])", "", "expected an object, found a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FromJsonText<Pasture>(c.text);
            ADD_FAILURE() << "decoded without error";
        } catch (const JsonDecodeError& e) {
            EXPECT_EQ(e.Path(), c.path);
            std::string message = e.what();
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            // At the root there is no name to quote, so only the problem text is checked.
            if (*c.path != '\0') {
                EXPECT_NE(message.find(std::string("\"") + c.path + "\""), std::string::npos) << message;
            }
        }
    }
}

TEST(Record, IntegersAreRangeCheckedPerFieldType) {
    using devtest::Limits;
    // Each integer sits exactly on a limit of its type, which must still be accepted.
    auto extremes =
        FromJsonText<Limits>(R"({"tiny":-128,"port":65535,"whole":-2147483648,"count":4294967295,)"
                             R"("big":-9223372036854775808,"huge":18446744073709551615,"ratio":5,"kind":3})");
    EXPECT_EQ(extremes.tiny, -128);
    EXPECT_EQ(extremes.port, 65535);
    EXPECT_EQ(extremes.whole, std::numeric_limits<int>::min());
    EXPECT_EQ(extremes.count, 4294967295u);
    EXPECT_EQ(extremes.big, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(extremes.huge, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FLOAT_EQ(extremes.ratio, 5.0f);
    EXPECT_EQ(extremes.kind, devtest::Kind::Water);
    // The largest 64-bit value would round up to 2^64 if it passed through a double, so equality
    // shows that it stays an integer.
    EXPECT_EQ(FromJson<Limits>(ToJson(extremes)).huge, extremes.huge);

    // Whole numbers written in float form are still whole numbers.
    auto floatForm = FromJsonText<Limits>(R"({"whole":5.0,"count":1e2,"big":-4e3})");
    // The written form does not matter, only whether the value is whole: 5.0 gives 5 and 1e2 gives
    // 100.
    EXPECT_EQ(floatForm.whole, 5);
    EXPECT_EQ(floatForm.count, 100u);
    EXPECT_EQ(floatForm.big, -4000);

    // Most rows lie one step past a limit, such as 128 and -129 for 8 bits. The float form
    // 1.8446744073709552e19 is 2^64, one more than the unsigned maximum, and 9223372036854775808
    // is 2^63, one more than the signed one. Unchecked, -1 would wrap to a huge unsigned number
    // and 256 to 0. The last row shows that an enum is not read by name.
    const char* outOfRange[] = {
        R"({"tiny":128})",
        R"({"tiny":-129})",
        R"({"port":65536})",
        R"({"port":-1})",
        R"({"count":-1})",
        R"({"huge":-1})",
        R"({"whole":2147483648})",
        R"({"huge":1.8446744073709552e19})",
        R"({"big":9223372036854775808})",
        R"({"count":-1e0})",
        R"({"kind":256})",
        R"({"kind":"Water"})",
    };
    for (const char* text : outOfRange) {
        SCOPED_TRACE(text);
        EXPECT_THROW(FromJsonText<Limits>(text), JsonDecodeError);
    }
}

TEST(Record, TemplateRecordWithOptionalNestedData) {
    auto absent = FromJsonText<Reply<Item>>(R"({"code":1001,"message":"bad"})");
    EXPECT_EQ(absent.code, 1001);
    // A reply without data is valid, so callers have to test the optional before they use it.
    EXPECT_FALSE(absent.data.has_value());

    auto present = FromJsonText<Reply<std::vector<Item>>>(R"({"code":0,"message":"","data":[{"name":"n","count":2}]})");
    ASSERT_TRUE(present.data.has_value());
    EXPECT_EQ(*present.data, (std::vector<Item>{{"n", 2}}));
    // The absent optional appears as null, so the output has the member although the input did
    // not.
    EXPECT_EQ(ToJsonText(absent), R"({"code":1001,"message":"bad","data":null})");
}

TEST(Record, FloatsAreWrittenWithTheirShortestDigits) {
    devtest::Limits l;
    l.ratio = 0.1f;
    // Widening to double first would print 0.10000000149011612 instead.
    EXPECT_NE(ToJsonText(l).find(R"("ratio":0.1,)"), std::string::npos) << ToJsonText(l);
    l.ratio = std::numeric_limits<float>::quiet_NaN();
    // JSON has no form for NaN, so writing fails instead of producing text that could not be read
    // back.
    EXPECT_THROW(ToJsonText(l), JsonEncodeError);
}

TEST(Record, BadTextIsAParseErrorNotADecodeError) {
    // The record type plays no part here: the text breaks off before there is a tree to decode.
    EXPECT_THROW(FromJsonText<Pasture>("{\"code\":"), JsonParseError);
    EXPECT_THROW(FromJsonText<Pasture>(""), JsonParseError);
}

// The macro also accepts a type with no field names after it.
struct EmptyRequest {};
ORCHARD_RECORD(EmptyRequest)

TEST(Record, RecordWithoutFieldsIsAnEmptyObject) {
    EXPECT_EQ(ToJsonText(EmptyRequest{}), "{}");
    EXPECT_NO_THROW(FromJsonText<EmptyRequest>(R"({"anything":1})"));
    // Even with no fields to read, the value must be an object.
    EXPECT_THROW(FromJsonText<EmptyRequest>("[]"), JsonDecodeError);
}
