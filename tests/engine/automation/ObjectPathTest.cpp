/*
 * Checks path lookup on a small in-memory tree, without engine objects. The tree hands the
 * resolver two callbacks, one for the children of a node and one for its name, and the resolver
 * walks from the given root labels along the parsed path. Tests compare the returned labels, which
 * stay unique where names repeat, so both the chosen nodes and their order are checked.
 */
#include "engine/automation/ObjectPath.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// A tiny tree of names: each node is its unique label, children listed per label.
struct Tree {
    std::map<std::string, std::vector<std::string>> children;
    std::map<std::string, std::string> names;

    std::vector<std::string> Resolve(std::string_view path, const std::vector<std::string>& roots) const {
        return ResolveObjectPath(
            roots, ParseObjectPath(path),
            [&](const std::string& n) {
                // A label without an entry in children counts as a leaf, while names.at throws
                // std::out_of_range for a label without a name.
                auto it = children.find(n);
                return it == children.end() ? std::vector<std::string>{} : it->second;
            },
            [&](const std::string& n) { return names.at(n); });
    }
};

Tree SampleTree() {
    Tree t;
    // UIRoot
    //   Canvas_Popup
    //     UIPrivacyPopup (p1) -> agreeButton (a1), Item (i0), Item (i1)
    //   Canvas_Top
    //     UIPrivacyPopup (p2) -> Panel -> agreeButton (a2)
    t.children = {{"root", {"popup", "top"}}, {"popup", {"p1"}}, {"p1", {"a1", "i0", "i1"}}, {"top", {"p2"}},
                  {"p2", {"panel"}},          {"panel", {"a2"}}};
    t.names = {{"root", "UIRoot"},       {"popup", "Canvas_Popup"}, {"top", "Canvas_Top"}, {"p1", "UIPrivacyPopup"},
               {"p2", "UIPrivacyPopup"}, {"a1", "agreeButton"},     {"a2", "agreeButton"}, {"i0", "Item"},
               {"i1", "Item"},           {"panel", "Panel"}};
    return t;
}

TEST(ObjectPath, ResolvesExactAnyDepthAndIndexedPaths) {
    Tree t = SampleTree();
    std::vector<std::string> roots{"root"};
    using V = std::vector<std::string>;
    EXPECT_EQ(t.Resolve("UIRoot/Canvas_Popup/UIPrivacyPopup/agreeButton", roots), V{"a1"});
    EXPECT_EQ(t.Resolve("//agreeButton", roots), (V{"a1", "a2"}));
    EXPECT_EQ(t.Resolve("//UIPrivacyPopup//agreeButton", roots), (V{"a1", "a2"}));
    EXPECT_EQ(t.Resolve("UIRoot/Canvas_Top//agreeButton", roots), V{"a2"});
    // The index counts from zero among the nodes that match the name: p1 holds a1, i0, i1, so
    // Item[1] is i1 and not i0, the child at position 1.
    EXPECT_EQ(t.Resolve("//UIPrivacyPopup/Item[1]", roots), V{"i1"});
    EXPECT_EQ(t.Resolve("//Item[0]", roots), V{"i0"});
    // An index past the last match gives an empty result, not an exception.
    EXPECT_EQ(t.Resolve("//Item[2]", roots), V{});
    EXPECT_EQ(t.Resolve("UIRoot/agreeButton", roots), V{});
    EXPECT_EQ(t.Resolve("Canvas_Popup", roots), V{});  // not a root
}

TEST(ObjectPath, RejectsMalformedPaths) {
    for (const char* bad : {"", "a//", "a/", "a/[1]", "a[x]", "a[-1]", "a[]", "//"}) {
        EXPECT_THROW(ParseObjectPath(bad), ObjectPathError) << bad;
    }
}

}  // namespace
}  // namespace engine
