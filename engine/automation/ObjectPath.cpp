/*
 * Turns a path string into an ordered list of steps, one per name, in a single pass from left to
 * right. Each turn of the loop takes the text up to the next slash, strips an optional index from
 * its end, and lets the slash that follows decide how the next step searches. A malformed part
 * throws, so a caller gets the whole list or none of it.
 */
#include "engine/automation/ObjectPath.h"

#include <charconv>

namespace engine {

std::vector<ObjectPathStep> ParseObjectPath(std::string_view path) {
    if (path.empty()) throw ObjectPathError("an object path must not be empty");
    std::vector<ObjectPathStep> steps;
    size_t pos = 0;
    bool anyDepth = false;
    if (path.substr(0, 2) == "//") {
        anyDepth = true;
        pos = 2;
    } else if (path[0] == '/') {
        pos = 1;  // a single leading "/" names a root, as no slash does
    }
    while (true) {
        size_t slash = path.find('/', pos);
        std::string_view part =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (part.empty()) throw ObjectPathError("the object path \"" + std::string(path) + "\" has an empty name");
        ObjectPathStep step;
        step.anyDepth = anyDepth;
        if (part.back() == ']') {
            size_t open = part.rfind('[');
            std::string_view digits =
                open == std::string_view::npos ? std::string_view() : part.substr(open + 1, part.size() - open - 2);
            int index = -1;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // from_chars stops at the first character it cannot use, so "b[1x]" is caught by
            // comparing the end position. It also accepts a minus sign, hence the test for a
            // negative index, and "[0]" fails because no name precedes the bracket.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || index < 0 ||
                open == 0) {
                throw ObjectPathError("the object path \"" + std::string(path) + "\" has a bad index in \"" +
                                      std::string(part) + "\"");
            }
            step.index = index;
            part = part.substr(0, open);
        }
        step.name = std::string(part);
        steps.push_back(std::move(step));
        if (slash == std::string_view::npos) break;
        // In "A///B" the third slash begins the next part, which is then empty and refused.
        anyDepth = path.substr(slash, 2) == "//";
        pos = slash + (anyDepth ? 2 : 1);
        if (pos >= path.size()) throw ObjectPathError("the object path \"" + std::string(path) + "\" ends with \"/\"");
    }
    return steps;
}

}  // namespace engine
