#pragma once
// Where the analytics stand-ins put what they are told: one JSON object per
// call, one per line, in a file in the data folder ("analytics.jsonl" unless
// the setting "analytics.journal_file" names another), each with "ts" (UTC
// milliseconds), "sdk" and "call". When "analytics.collector_url" is set, the
// same objects also go in batches by HTTP POST to that collector; the file
// keeps them either way. Thread-safe.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

class AnalyticsJournal {
public:
    static constexpr const char* FileSetting = "analytics.journal_file";
    static constexpr const char* DefaultFileName = "analytics.jsonl";
    static constexpr const char* CollectorUrlSetting = "analytics.collector_url";
    static constexpr const char* BatchSizeSetting = "analytics.collector_batch_size";
    static constexpr int DefaultBatchSize = 25;

    // Reads the settings and opens the file; called on the main thread before
    // any worker writes. Later calls do nothing until Reset.
    static void Open();
    // Appends one line: fields plus "ts", "sdk" and "call".
    static void Write(std::string_view sdkName, std::string_view call,
                      nlohmann::json fields = nlohmann::json::object());
    // Sends what is waiting for the collector now (no-op without one).
    static void Flush();
    // The file in use; empty before Open or when it could not be opened.
    static std::string Path();
    // Closes the file and forgets the settings (tests, or a new data folder).
    static void Reset();
};

}  // namespace sdk
