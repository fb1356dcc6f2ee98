/*
 * Writes each analytics call as one JSON line to a file and hands the same object to an optional
 * collector uploader. Opening is lazy: the first Open or Write reads the settings, and the result
 * stands until Reset. One mutex guards the whole state, which keeps the lines in sequence order
 * and also protects the uploader's waiting list.
 */
#include "sdk/analytics/analytics_journal.hpp"

#include <chrono>
#include <fstream>
#include <mutex>

#include "engine/core/debug.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/web_client.hpp"
#include "sdk/analytics/collector_uploader.hpp"

namespace sdk {
namespace {

struct JournalState {
    std::mutex mutex;
    bool opened = false;
    std::string path;
    std::ofstream file;
    std::unique_ptr<CollectorUploader> collector;
    long long sequence = 0;

    // At exit the last lines still go to the collector.
    ~JournalState() {
        if (collector) collector->Flush();
    }
};

JournalState& State() {
    static JournalState s;
    return s;
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The caller must hold the state's mutex.
void OpenLocked(JournalState& s) {
    if (s.opened) return;
    // Set before anything can fail, so a bad name or a file that cannot be opened is reported once
    // and not on each Write.
    s.opened = true;
    std::string name =
        engine::Settings::GetString(AnalyticsJournal::FileSetting, AnalyticsJournal::DefaultFileName);
    if (!engine::FileStore::IsValidName(name)) {
        engine::Debug::LogError(std::string("The analytics journal name (") + AnalyticsJournal::FileSetting +
                                ") must be a plain file name; using " + AnalyticsJournal::DefaultFileName);
        name = AnalyticsJournal::DefaultFileName;
    }
    const std::string path = engine::FileStore::FullPath(name);
    // Append mode keeps the lines of earlier runs; binary mode keeps line ends as a single newline
    // on Windows too.
    s.file.open(path, std::ios::app | std::ios::binary);
    if (s.file) {
        s.path = path;
    } else {
        engine::Debug::LogError("Cannot open the analytics journal " + path +
                                "; analytics calls are not recorded");
    }

    // Reached even when the file failed to open, so a collector can still receive lines that have
    // no file.
    const std::string url = engine::Settings::GetString(AnalyticsJournal::CollectorUrlSetting);
    if (url.empty()) return;
    if (!engine::WebClient::IsAllowedUrl(url)) {
        engine::Debug::LogError(std::string("The analytics collector address (") +
                                AnalyticsJournal::CollectorUrlSetting +
                                ") must be http or https; nothing is sent");
        return;
    }
    const int batch =
        engine::Settings::GetInt(AnalyticsJournal::BatchSizeSetting, AnalyticsJournal::DefaultBatchSize);
    // The sign is checked before the cast: -1 as a size_t would be a huge number, and a batch
    // would never fill.
    s.collector = std::make_unique<CollectorUploader>(url, static_cast<std::size_t>(batch > 0 ? batch : 1));
}

}  // namespace

void AnalyticsJournal::Open() {
    JournalState& s = State();
    std::lock_guard lock(s.mutex);
    OpenLocked(s);
}

void AnalyticsJournal::Write(std::string_view sdkName, std::string_view call, nlohmann::json fields) {
    JournalState& s = State();
    std::lock_guard lock(s.mutex);
    OpenLocked(s);
    // Setting a key on an array or a plain value would throw, so such input is replaced by an
    // empty object and its content is lost.
    if (!fields.is_object()) fields = nlohmann::json::object();
    // Set after the caller's fields, so these four keys win over fields of the same name. The
    // sequence starts at 1 and starts again after Reset.
    fields["ts"] = NowMs();
    fields["seq"] = ++s.sequence;
    fields["sdk"] = sdkName;
    fields["call"] = call;
    if (s.file) {
        // Invalid UTF-8 in game text must not stop the line from being written.
        s.file << fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushing each line hands it to the system at once, so a later crash of the process does
        // not lose it.
        s.file.flush();
    }
    // Comes last because it moves the object away, and the file line above still needs it.
    if (s.collector) s.collector->Add(std::move(fields));
}

void AnalyticsJournal::Flush() {
    JournalState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.collector) s.collector->Flush();
}

std::string AnalyticsJournal::Path() {
    JournalState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

void AnalyticsJournal::Reset() {
    JournalState& s = State();
    std::unique_ptr<CollectorUploader> collector;
    {
        std::lock_guard lock(s.mutex);
        if (s.collector) s.collector->Flush();
        // Taken out here and destroyed after the lock is released, so other threads' Write calls
        // do not wait for a slow collector.
        collector = std::move(s.collector);
        s.file.close();
        s.file.clear();
        s.path.clear();
        s.opened = false;
        s.sequence = 0;
    }
    // Destroying the uploader sends what it was handed, outside the lock.
    collector.reset();
}

}  // namespace sdk
