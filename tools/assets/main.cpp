// orchard-assets: tools for the content under assets/.
//
//   orchard-assets check [FOLDER...]
//
// Loads every scene, template and configuration asset under each folder (by default the
// addressable root and the built-in resources of assets/ in the current directory) as the
// game would, and lists every problem, one a line, as "file: object: field: message".
// Exits with 0 when there are none, 1 when there are, 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentCheck.h"
#include "tools/assets/ContentTypes.h"

namespace {

constexpr const char* kUsage =
    "usage: orchard-assets check [FOLDER...]\n"
    "  loads every scene, template and configuration asset of each folder (default:\n"
    "  assets/addressable and assets/resources) and lists every problem; exit status 1\n"
    "  when there is one\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Check(std::vector<std::filesystem::path> folders) {
    if (folders.empty()) folders = {"assets/addressable", "assets/resources"};
    engine::ComponentRegistry registry;
    RegisterContentTypes(registry);
    std::size_t problems = 0;
    for (const auto& folder : folders) {
        engine::ContentCheckReport report = engine::CheckContentFolder(folder, registry);
        for (const auto& problem : report.problems) {
            std::printf("%s/%s\n", folder.generic_string().c_str(), problem.Text().c_str());
        }
        problems += report.problems.size();
        std::fprintf(stderr, "%s: %zu templates, %zu scenes, %zu configuration assets, %zu other files, %zu problems\n",
                     folder.generic_string().c_str(), report.templates, report.scenes, report.configs,
                     report.otherFiles, report.problems.size());
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc < 2 || std::string(argv[1]) != "check") return Usage();
    std::vector<std::filesystem::path> folders;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        if (!argument.empty() && argument[0] == '-') return Usage();
        folders.emplace_back(argument);
    }
    try {
        return Check(std::move(folders));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orchard-assets: %s\n", e.what());
        return 2;
    }
}
