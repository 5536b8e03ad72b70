// Paths that name scene objects for the automation driver: names joined with "/" from a
// root object ("UIRoot/Canvas_Popup/UIPrivacyPopup/agreeButton"); "//" before a name lets it
// match at any depth below ("//UIPrivacyPopup//agreeButton"); "name[k]" keeps only the
// object that is the k-th (from 0) of its parent's children of that name. Pure; any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ObjectPathError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ObjectPathStep {
    std::string name;
    int index = -1;         // -1: any of the same-named siblings
    bool anyDepth = false;  // preceded by "//"
};

// Throws ObjectPathError for an empty path, an empty name, a trailing "/" or a bad index.
std::vector<ObjectPathStep> ParseObjectPath(std::string_view path);

// Every object the path names, in depth-first order. `Children(node)` lists a node's
// children in order, `Name(node)` gives its name.
template <class Node, class ChildrenFn, class NameFn>
std::vector<Node> ResolveObjectPath(const std::vector<Node>& roots, const std::vector<ObjectPathStep>& steps,
                                    ChildrenFn children, NameFn name) {
    struct Candidate {
        Node node;
        int siblingIndex;  // among same-named siblings (roots count as siblings)
    };
    auto named = [&](const std::vector<Node>& list, const std::string& wanted, std::vector<Candidate>& out) {
        int seen = 0;
        for (const Node& n : list) {
            if (name(n) == wanted) out.push_back(Candidate{n, seen++});
        }
    };
    // Depth-first: each node, then its descendants.
    auto collectDeep = [&](auto& self, const std::vector<Node>& list, const std::string& wanted,
                           std::vector<Candidate>& out) -> void {
        int seen = 0;
        for (const Node& n : list) {
            if (name(n) == wanted) out.push_back(Candidate{n, seen++});
            self(self, children(n), wanted, out);
        }
    };

    std::vector<Node> current;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ObjectPathStep& step = steps[i];
        std::vector<Candidate> found;
        if (i == 0) {
            step.anyDepth ? collectDeep(collectDeep, roots, step.name, found) : named(roots, step.name, found);
        } else {
            for (const Node& parent : current) {
                step.anyDepth ? collectDeep(collectDeep, children(parent), step.name, found)
                              : named(children(parent), step.name, found);
            }
        }
        current.clear();
        for (const Candidate& c : found) {
            if (step.index >= 0 && c.siblingIndex != step.index) continue;
            bool duplicate = false;
            for (const Node& n : current) duplicate = duplicate || n == c.node;
            if (!duplicate) current.push_back(c.node);
        }
        if (current.empty()) break;
    }
    return current;
}

}  // namespace engine
