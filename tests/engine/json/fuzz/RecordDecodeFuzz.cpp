// Fuzz target: arbitrary bytes as a server reply read into a record. Only the named errors
// may come out; anything else (another exception, a crash, a sanitizer report) is a finding.
// What parses must also render and parse back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/Record.h"

namespace fuzzrecords {

struct Entry {
    std::string name;
    int count = 0;
    std::optional<double> ratio;
};
ORCHARD_RECORD(Entry, name, count, ratio)

struct Reply {
    int code = 0;
    std::string message;
    std::int64_t t = 0;
    std::uint16_t port = 0;
    float scale = 0;
    bool flag = false;
    std::vector<Entry> entries;
    std::map<std::string, std::string> labels;
    std::optional<Entry> data;
    engine::Json extra;
};
ORCHARD_RECORD(Reply, code, message, t, port, scale, flag, entries, labels, data, extra)

}  // namespace fuzzrecords

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json tree;
    try {
        tree = engine::ParseJson(text);
    } catch (const engine::JsonParseError&) {
        return 0;
    }
    try {
        if (engine::ParseJson(engine::DumpCompact(tree)) != tree) std::abort();
    } catch (const engine::JsonEncodeError&) {
    }
    try {
        auto reply = engine::FromJson<fuzzrecords::Reply>(tree);
        (void)engine::ToJsonText(reply);
    } catch (const engine::JsonDecodeError&) {
    } catch (const engine::JsonEncodeError&) {
    }
    return 0;
}
