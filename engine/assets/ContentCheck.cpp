/*
 * Lists a folder's files, sorts their addresses and checks them one by one, adding to a single
 * report. A file must first be of a known kind, then it must read, and only then does its
 * extension decide between configuration, template and scene. Templates and scenes go through the
 * parsing functions that loading uses. Problems arrive in two ways, appended to a list by those
 * functions or thrown as an exception; a failed read or a ContentError is caught for its own file,
 * so the loop goes on to the next.
 */
#include "engine/assets/ContentCheck.h"

#include <algorithm>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/JsonAsset.h"

namespace engine {
namespace {

bool HasExtension(const std::string& address, std::string_view extension) {
    return address.size() >= extension.size() &&
           address.compare(address.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

ContentCheckReport CheckContentFolder(const std::filesystem::path& root, const ComponentRegistry& registry) {
    ContentCheckReport report;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        report.problems.push_back({root.string(), "", "", "not a folder"});
        return report;
    }
    AssetFolder folder(root);
    std::vector<std::string> addresses;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) addresses.push_back(std::filesystem::relative(it->path(), root).generic_string());
    }
    if (error) report.problems.push_back({root.string(), "", "", "cannot list the folder: " + error.message()});
    // The file system lists in no fixed order; sorting keeps the problems in the same order from
    // run to run.
    std::sort(addresses.begin(), addresses.end());

    for (const auto& address : addresses) {
        std::shared_ptr<Asset> asset;
        try {
            // Called only for its throw, which marks a file of unknown kind; the result is
            // dropped.
            folder.KindOf(address);
        } catch (const AssetLoadError&) {
            ++report.otherFiles;  // not content (a README, an editor's backup)
            continue;
        }
        try {
            asset = folder.Read(address);
        } catch (const std::exception& e) {
            report.problems.push_back({address, "", "", e.what()});
            continue;
        }
        if (!asset) continue;
        try {
            const bool isTemplate = HasExtension(address, kTemplateExtension);
            const bool isScene = HasExtension(address, kSceneExtension);
            const bool isConfig = HasExtension(address, kConfigExtension);
            if (!isTemplate && !isScene && !isConfig) {
                ++report.otherFiles;
                continue;
            }
            if (asset->Kind() != AssetKind::Json) {
                report.problems.push_back({address, "", "", "a content document must be JSON"});
                continue;
            }
            const Json& document = static_cast<const JsonAsset&>(*asset).Document();
            if (isConfig) {
                // Counted before the read, so a configuration that throws still counts; its
                // problems arrive through the catch below.
                ++report.configs;
                ReadConfigDocument(document, address, registry);
                continue;
            }
            std::vector<ContentProblem> problems;
            ParsedContent parsed = isTemplate ? ParseTemplateDocument(document, address, registry, problems)
                                              : ParseSceneDocument(document, address, registry, problems);
            ++(isTemplate ? report.templates : report.scenes);
            // The loaded assets are dropped, as only the problems matter here. A document of
            // broken shape comes back with no references, so nothing is read for it.
            ReadReferencedAssets(folder, parsed, problems, &folder);
            report.problems.insert(report.problems.end(), problems.begin(), problems.end());
        } catch (const ContentError& e) {
            report.problems.insert(report.problems.end(), e.Problems().begin(), e.Problems().end());
        }
    }
    return report;
}

}  // namespace engine
