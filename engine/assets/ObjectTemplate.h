// An object template (a page, a row of a list) read from its document and checked against
// the component registry, with the assets it refers to already loaded, ready to be
// instantiated any number of times (Instantiate.h). Immutable; shared by every load of its
// address. Loading: ContentLoader.h.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ContentBuilder.h"

namespace engine {

class ObjectTemplate {
public:
    // `converted` holds the assets in the forms the fields take (sprites, clips), made when the
    // template was loaded, so that every copy shares them.
    ObjectTemplate(ContentTree tree, LoadedAssets assets, std::vector<std::shared_ptr<void>> converted = {})
        : m_Tree(std::move(tree)), m_Assets(std::move(assets)), m_Converted(std::move(converted)) {}

    // The address or path that the template was loaded from.
    const std::string& Address() const { return m_Tree.file; }
    const ObjectDesc& Root() const { return m_Tree.roots.front(); }
    const ContentTree& Tree() const { return m_Tree; }
    const LoadedAssets& Assets() const { return m_Assets; }

private:
    ContentTree m_Tree;
    LoadedAssets m_Assets;
    std::vector<std::shared_ptr<void>> m_Converted;
};

}  // namespace engine
