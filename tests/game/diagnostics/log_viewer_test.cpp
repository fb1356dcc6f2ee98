// The diagnostics overlay: F2 shows the newest log lines over the game, F12
// asks for a screenshot at the next free name in the data folder.
#include "game/diagnostics/log_viewer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../../engine/input/input_fixture.hpp"
#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"

namespace {

using namespace engine;
using game::LogViewer;

class LogViewerTest : public testing_support::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // One folder per test process: ctest runs the tests of this file side by side.
        folder =
            std::filesystem::path(testing::TempDir()) / ("log_viewer_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        Application::SetPersistentDataPath(folder.string());
        viewer = LogViewer::AddTo(*scene);
        scene->Awaken();
        Scene::SetActive(scene.get());
    }
    void TearDown() override {
        LogViewer::RequestScreenshot = nullptr;
        Application::SetPersistentDataPath("");
        InputFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    void Tap(KeyCode key) {
        script->Next().KeyDown(key);
        RunFrames(1);
        script->Next().KeyUp(key);
        RunFrames(1);
    }
    std::string Line(int fromBottom) const {
        return viewer->LineLabels[LogViewer::Lines - 1 - fromBottom]->text();
    }

    std::filesystem::path folder;
    LogViewer* viewer = nullptr;
};

TEST_F(LogViewerTest, F2ShowsTheNewestLinesColouredByKindAndHidesThemAgain) {
    RunFrames(1);
    EXPECT_FALSE(viewer->IsShowing());
    Debug::Log("first");
    Debug::LogWarning("a [b]warning[/b]\nwith a second line");
    Tap(KeyCode::F2);
    ASSERT_TRUE(viewer->IsShowing());
    EXPECT_EQ(Line(0), "a [b]warning[/b]") << "as written, one line";
    EXPECT_EQ(Line(1), "first");
    const Color warning = viewer->LineLabels[LogViewer::Lines - 1]->color();
    EXPECT_GT(warning.r, warning.b + 0.3f);

    // New lines push the old ones up while it shows; errors stand out in red.
    for (int i = 0; i < LogViewer::Lines; ++i) Debug::Log("line " + std::to_string(i));
    Debug::LogError("it broke");
    RunFrames(1);
    EXPECT_EQ(Line(0), "it broke");
    EXPECT_EQ(Line(1), "line " + std::to_string(LogViewer::Lines - 1));
    EXPECT_EQ(viewer->LineLabels.front()->text(), "line 1");
    const Color error = viewer->LineLabels[LogViewer::Lines - 1]->color();
    EXPECT_GT(error.r, error.g + 0.3f);

    Tap(KeyCode::F2);
    EXPECT_FALSE(viewer->IsShowing());
}

TEST_F(LogViewerTest, F12AsksForAScreenshotAtTheNextFreeNameInTheDataFolder) {
    std::vector<std::string> asked;
    LogViewer::RequestScreenshot = [&](const std::string& path) { asked.push_back(path); };
    Tap(KeyCode::F12);
    ASSERT_EQ(asked.size(), 1u);
    const std::filesystem::path shots =
        std::filesystem::path(Application::persistentDataPath()) / "screenshots";
    const std::filesystem::path first = shots / "screenshot-0001.png";
    EXPECT_EQ(asked[0], first.string());
    std::ofstream(first) << "taken";
    EXPECT_EQ(viewer->TakeScreenshot(), (shots / "screenshot-0002.png").string());

    // Without a window nothing can be saved: said in the log.
    LogViewer::RequestScreenshot = nullptr;
    Debug::ClearCapture();
    EXPECT_EQ(viewer->TakeScreenshot(), "");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "screenshots need a window"));
}

}  // namespace
