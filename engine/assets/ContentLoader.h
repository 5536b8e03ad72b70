// Loading content documents through the asset loader and the component registry of the
// current Application: object templates by address (".prefab" files) or from the built-in
// resources, and scenes by name from "<folder>/<name>.scene" under the addressable root, for
// the scene manager. A document that does not pass its check fails the load with a
// ContentError that lists every problem; a missing file gives null, like any asset. Main
// thread only; a scene's file is read and checked on the scene manager's preparing thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentBuilder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/async/Task.h"
#include "engine/json/Json.h"

namespace engine {

class Application;
class AssetFolder;
class ComponentRegistry;

// A parsed and checked document with the assets it still needs.
struct ParsedContent {
    ContentTree tree;
    std::vector<AssetReference> assets;
};

// Structure and fields; problems are appended. `file` names the document in messages.
ParsedContent ParseTemplateDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                    std::vector<ContentProblem>& problems);
ParsedContent ParseSceneDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                 std::vector<ContentProblem>& problems);

// Reads the referenced assets from a folder now (thread-safe), appending a problem for each
// that is missing, unreadable, of the wrong kind or (where its type can tell) would not
// convert. `pictures`, when given, is where the pictures named inside assets (a skeleton's
// slots, an effect's sprite) must be found.
LoadedAssets ReadReferencedAssets(const AssetFolder& folder, const ParsedContent& content,
                                  std::vector<ContentProblem>& problems, const AssetFolder* pictures = nullptr);

// Null when no file has the address; fails with ContentError for a document with problems,
// AssetLoadError for a file that cannot be read, and OperationCanceledError when the asset
// loader ends (removed, or with the application) before the load is done.
Task<std::shared_ptr<const ObjectTemplate>> LoadTemplateAsync(std::string address);
// The same from the built-in resources, now; the path may leave out the extension.
std::shared_ptr<const ObjectTemplate> LoadBuiltinTemplate(std::string_view path);

// The asset type "ObjectTemplate" that lets a field hold a template by address (a page's
// row template): a ".prefab" document checked and made a template with its own assets, read
// from the addressable root at once (the document itself was loaded with the referring
// one). A template that refers to itself, directly or not, is a load error. The check
// half (thread-safe) checks the document's structure and fields.
void RegisterTemplateAssetType(ComponentRegistry& registry);

// Lets the scene manager find scenes as files: LoadScene("StartScene") builds the objects
// of "<folder>/StartScene.scene" under the addressable root. Needs the application's asset
// loader and registry, which must outlive its scene loads.
void InstallSceneFiles(Application& app, std::string folder = "Scenes");

inline constexpr std::string_view kTemplateExtension = ".prefab";
inline constexpr std::string_view kSceneExtension = ".scene";
inline constexpr std::string_view kConfigExtension = ".asset";

}  // namespace engine
