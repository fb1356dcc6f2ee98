// Storing and loading the two save records through the preference store
// (in memory), the whole text pipeline included.
#include <benchmark/benchmark.h>

#include "engine/core/debug.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/core/save_data_manager.hpp"

namespace {

using game::SaveDataManager;
using Types = SaveDataManager::SaveDataTypes;

// Builds the shared manager on the first call and returns that same one afterwards, since the
// lambda runs only to initialise the static. The manager is never deleted, so it stays valid for
// every benchmark in the process.
SaveDataManager& Manager() {
    static SaveDataManager* manager = [] {
        engine::Debug::SetEchoToStderr(false);
        // The store is opened before the manager exists and saves, so the records go to memory
        // rather than to a player's file.
        engine::PlayerPrefs::OpenInMemory();
        auto* m = new SaveDataManager();
        m->PlayerSettings.ControlMethod = game::ControlMethods::Tilt;
        m->PlayerAnalytics.TotalPlays = 42;
        m->PlayerAnalytics.TotalPlayTime = 3600.5f;
        // The load benchmarks read stored strings, and a filter may run one of them alone, so both
        // records must be in the store before any timing starts.
        m->SaveData();
        return m;
    }();
    return *manager;
}

void BM_StoreSettings(benchmark::State& state) {
    SaveDataManager& m = Manager();
    for (auto _ : state) m.SaveSingle(Types::SavedData_Settings);
}

void BM_StoreAnalytics(benchmark::State& state) {
    SaveDataManager& m = Manager();
    for (auto _ : state) m.SaveSingle(Types::SavedData_Analytics);
}

void BM_LoadSettings(benchmark::State& state) {
    SaveDataManager& m = Manager();
    for (auto _ : state) {
        // Fetching the string is timed together with decoding it. The key must match the one the
        // manager saves this record under.
        auto r = m.DecryptString(engine::PlayerPrefs::GetString("SavedData_Settings"), game::SettingsStore());
        benchmark::DoNotOptimize(r);
    }
}

void BM_LoadAnalytics(benchmark::State& state) {
    SaveDataManager& m = Manager();
    for (auto _ : state) {
        auto r =
            m.DecryptString(engine::PlayerPrefs::GetString("SavedData_Analytics"), game::AnalyticsStore());
        benchmark::DoNotOptimize(r);
    }
}

// Both records, as the start step and a full save do it.
void BM_LoadData(benchmark::State& state) {
    SaveDataManager& m = Manager();
    // Works on the shared manager, so whatever state it leaves is what later benchmarks in the
    // same run start from.
    for (auto _ : state) m.LoadData();
}

void BM_SaveData(benchmark::State& state) {
    SaveDataManager& m = Manager();
    for (auto _ : state) m.SaveData();
}

BENCHMARK(BM_StoreSettings);
BENCHMARK(BM_StoreAnalytics);
BENCHMARK(BM_LoadSettings);
BENCHMARK(BM_LoadAnalytics);
BENCHMARK(BM_LoadData);
BENCHMARK(BM_SaveData);

}  // namespace

BENCHMARK_MAIN();
