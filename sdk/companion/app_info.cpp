/*
 * Answers package, install-time and run-count queries from settings and a small JSON file. Each
 * query is recorded first, then rejected with an error log and a neutral value if the context is
 * null. The install time and run count share one cached record, so the first of those two queries
 * with a context loads the file, counts the run and writes it back; later ones read the cache
 * until Reset.
 */
#include "sdk/companion/app_info.hpp"

#include <chrono>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/settings.hpp"

namespace sdk {
namespace {

struct RunFacts {
    std::int64_t installTime = -1;
    int runId = 0;
};

std::optional<RunFacts>& Cached() {
    static std::optional<RunFacts> facts;
    return facts;
}

// Read once per run; this run is counted when first asked.
const RunFacts& Facts() {
    if (Cached()) return *Cached();
    RunFacts facts;
    if (auto text = engine::FileStore::Exists(AppInfo::StateFile)
                        ? engine::FileStore::ReadAllText(AppInfo::StateFile)
                        : std::nullopt) {
        // With exceptions off, broken text gives a discarded value, which is not an object and so
        // takes the warning path below.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.value("install_time_ms", std::int64_t{-1}) > 0) {
            facts.installTime = j.value("install_time_ms", std::int64_t{-1});
            facts.runId = j.value("runs", 0);
        } else {
            engine::Debug::LogWarning(std::string(AppInfo::StateFile) +
                                      " is damaged; the install time starts again");
        }
    }
    // Reached with no file, an unreadable one or a damaged one: the count goes back to 0, so the
    // increment below makes this run 1.
    if (facts.installTime <= 0) {
        using namespace std::chrono;
        facts.installTime = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        facts.runId = 0;
    }
    ++facts.runId;
    const nlohmann::json out = {{"install_time_ms", facts.installTime}, {"runs", facts.runId}};
    engine::FileStore::WriteAllText(AppInfo::StateFile, out.dump());
    // After Reset the next query loads the file again and counts one more run: a stored 3 becomes
    // 4.
    Cached() = facts;
    return *Cached();
}

bool CheckContext(const JavaObject& context, const char* method) {
    if (context) return true;
    engine::Debug::LogError(std::string("AppInfo.") + method + ": no context");
    return false;
}

}  // namespace

std::string AppInfo::GetPackageList(const JavaObject& context, const std::string& searchString) {
    CompanionLibrary::Record("AppInfo", "GetPackageList", {context ? "context" : "null", searchString});
    if (!CheckContext(context, "GetPackageList")) return {};
    std::vector<std::string> installed = {engine::Application::identifier()};
    std::istringstream list(engine::Settings::GetString(InstalledPackagesSetting));
    std::string name;
    while (std::getline(list, name, ',')) {
        const auto first = name.find_first_not_of(" \t");
        const auto last = name.find_last_not_of(" \t");
        // Blank entries are dropped and outer spaces trimmed: in " com.a " first is 1 and last is
        // 5, giving the five characters "com.a".
        if (first != std::string::npos) installed.push_back(name.substr(first, last - first + 1));
    }
    std::string out;
    for (const std::string& package : installed) {
        // The match is a case-sensitive substring test, and an empty search text matches every
        // package. The app itself comes first if it matches.
        if (package.find(searchString) != std::string::npos) out += package + ",";
    }
    return out;
}

std::string AppInfo::GetSelfPackageName(const JavaObject& context) {
    CompanionLibrary::Record("AppInfo", "GetSelfPackageName", {context ? "context" : "null"});
    if (!CheckContext(context, "GetSelfPackageName")) return {};
    return engine::Application::identifier();
}

std::int64_t AppInfo::GetInstallTimestamp(const JavaObject& context) {
    CompanionLibrary::Record("AppInfo", "GetInstallTimestamp", {context ? "context" : "null"});
    if (!CheckContext(context, "GetInstallTimestamp")) return -1;
    return Facts().installTime;
}

int AppInfo::GetRunId(const JavaObject& context) {
    CompanionLibrary::Record("AppInfo", "GetRunId", {context ? "context" : "null"});
    if (!CheckContext(context, "GetRunId")) return 0;
    return Facts().runId;
}

void AppInfo::Reset() {
    Cached().reset();
}

}  // namespace sdk
