// Checking a document's objects against the component registry, and building live objects
// from a document that passed. A check lists every problem (unknown types and fields, values
// of the wrong type, references that lead nowhere) and the assets the document refers to;
// building gives every component its fields, references included, before any Awake runs.
// Checking is thread-safe once registration is over; building is main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/SceneFormat.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Scene;
struct AssetTypeInfo;

// How reference paths start: at a template's single root ("." is the root itself, "a/b" a
// descendant), or at the name of one of a scene's roots.
enum class PathRoot { TemplateRoot, SceneRoots };

struct ContentTree {
    std::string file;
    PathRoot pathRoot = PathRoot::TemplateRoot;
    std::vector<ObjectDesc> roots;
};

// An asset that a document refers to, and where.
struct AssetReference {
    std::string address;
    const AssetTypeInfo* type = nullptr;
    std::string objectPath;
    std::string field;
};

using LoadedAssets = std::map<std::string, std::shared_ptr<Asset>>;

// Appends the problems of the tree; returns its asset references.
std::vector<AssetReference> CheckContentTree(const ContentTree& tree, const ComponentRegistry& registry,
                                             std::vector<ContentProblem>& problems);

// Appends a problem for every reference whose asset is missing or of a kind its type cannot use.
void CheckReferencedAssets(const std::vector<AssetReference>& references, const LoadedAssets& assets,
                           const std::string& file, std::vector<ContentProblem>& problems);

struct BuildPlacement {
    // The new roots' parent; null for roots of `scene` (or of the active scene).
    GameObject* parent = nullptr;
    // Keep the document's placement as world placement under the parent, or as local.
    bool worldPositionStays = false;
    Scene* scene = nullptr;
};

// Builds a tree that passed its check, with `assets` holding every referenced asset. The
// roots are activated last, in order, as the document sets them. Throws ContentError (and
// leaves nothing behind) when an asset cannot be converted.
std::vector<std::shared_ptr<GameObject>> BuildContentTree(const ContentTree& tree, ComponentRegistry& registry,
                                                          const LoadedAssets& assets, const BuildPlacement& placement);

}  // namespace engine
