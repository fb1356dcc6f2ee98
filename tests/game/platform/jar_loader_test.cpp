// The companion-library bridge: arguments as passed, the fallbacks and
// their reports without the library, and the bridge object.
#include "game/platform/jar_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/platform/screen.hpp"
#include "platform_fixture.hpp"
#include "sdk/companion/app_info.hpp"
#include "sdk/companion/host_system.hpp"
#include "sdk/companion/local_notifications.hpp"
#include "sdk/companion/toasts.hpp"
#include "sdk/companion/vibration.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// The bridge, the companion library's recorded calls, the toasts and the input state are static,
// so they outlive a test. This fixture resets them around each test and reads the effects back
// from the recorded calls and the crash log.
class JarLoaderTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        JarLoader::ResetBridge();
        JarLoader::LoggingEnabled = false;
        sdk::CompanionLibrary::ClearCalls();
        sdk::Toasts::Clear();
        sdk::AppInfo::Reset();
        sdk::LocalNotifications::Reset();
        Input::Reset();
        savedDpi = Screen::dpi;
    }
    // Undoes this class's own changes first and leaves the base, which was set up first, until
    // last.
    void TearDown() override {
        Screen::dpi = savedDpi;
        Input::Reset();
        JarLoader::ResetBridge();
        PlatformFixture::TearDown();
    }

    // The analytics managers ready, so error reports reach the journal.
    void ReadyAnalytics() {
        AddManagers();
        Settle();
    }
    // Keeps journal order and repeats, so a test can check how often and in what order errors were
    // reported.
    static std::vector<std::string> ReportedErrors() {
        std::vector<std::string> out;
        for (auto& j : JournalCalls("crashlytics", "log")) out.push_back(j["message"]);
        return out;
    }
    // Returns an empty call when nothing was recorded, so a missing call shows up as a failed
    // comparison of the class name.
    static sdk::CompanionCall LastCall() {
        auto calls = sdk::CompanionLibrary::Calls();
        return calls.empty() ? sdk::CompanionCall{} : calls.back();
    }

    float savedDpi = 96.0f;
};

TEST_F(JarLoaderTest, DoVibrationTruncatesTheTimeAndRoundsTheAmplitudeToEven) {
    JarLoader::DoVibration(80.7f, 0.5f);
    EXPECT_EQ(LastCall().Class, "Vibration");
    EXPECT_EQ(LastCall().Method, "DoVibrate");
    // 80.7 ms loses its fraction and becomes 80. Strength scales to 255: 0.5 * 255 = 127.5, a tie
    // that goes to the even 128.
    EXPECT_EQ(LastCall().Arguments, (std::vector<std::string>{"context", "80", "128"}));
    JarLoader::DoVibration(100.0f, 0.0f);
    EXPECT_EQ(LastCall().Arguments[2], "1");

    struct Case {
        float strength;
        int amplitude;
    };
    // The result is held between 1 and 255: 0 and -3 give 1, 7 gives 255, and NaN gives the
    // minimum. For 0.1 the product is about 25.5, which becomes 26.
    for (const Case c : {Case{0.5f, 128}, Case{0.0f, 1}, Case{-3.0f, 1}, Case{1.0f, 255}, Case{7.0f, 255},
                         Case{0.1f, 26}, Case{std::nanf(""), 1}}) {
        EXPECT_EQ(JarLoader::VibrationAmplitude(c.strength), c.amplitude) << c.strength;
    }
    // Truncation goes towards zero, so -0.9 gives 0 and not -1.
    EXPECT_EQ(JarLoader::VibrationMilliseconds(-0.9f), 0);
    // A float too large for 64 bits gives the largest value, since a plain conversion out of range
    // is undefined in C++.
    EXPECT_EQ(JarLoader::VibrationMilliseconds(1e30f), std::numeric_limits<std::int64_t>::max());
}

TEST_F(JarLoaderTest, WithoutTheLibraryEveryOperationFallsBackAndReports) {
    Settings::Set(sdk::CompanionLibrary::EnabledSetting, "false");
    // A tie on purpose: rounding halves up would give 141, so 140 shows rounding to even.
    Screen::dpi = 140.5f;
    ReadyAnalytics();

    JarLoader::DoHapticFeedback(1);
    // The second call shows that a failure is reported each time, not just once per run.
    JarLoader::DoHapticFeedback(1);
    EXPECT_EQ(JarLoader::GetDensity(), 140);  // 140.5 rounds to even
    // Falls back to the same rounded density, but under its own error text and without adding a
    // second DPI report.
    EXPECT_FLOAT_EQ(JarLoader::GetXDPI(), 140.0f);
    EXPECT_FLOAT_EQ(JarLoader::GetYDPI(), 140.0f);
    EXPECT_EQ(JarLoader::GetPackageList("com.zelkin."), "");
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "Unknown");
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), -1);
    EXPECT_EQ(JarLoader::AppRunId(), 48276);
    EXPECT_EQ(JarLoader::GetMillisecondsSinceBoot(), -1);
    // The megabytes are multiplied by 1000, not 1024, so the expected value must use the same
    // factor.
    EXPECT_EQ(JarLoader::GetTotalMemory(), sdk::HostSystem::SystemMemorySizeMb() * 1000);
    EXPECT_GT(JarLoader::GetUsedMemory(), 0);
    JarLoader::DoVibration(50.0f, 1.0f);
    JarLoader::StopVibration();
    JarLoader::DisplayToastMessage("not shown");
    JarLoader::SendNotification(1, "c", "t", "b", 0, "s", "l", true);
    EXPECT_EQ(JarLoader::GetLaunchIntentExtras(), "");

    // In the order of the calls above. The package list, package name, run id, memory figures,
    // toast, notification and launch extras fall back without a report, so they have no entry
    // here.
    const std::vector<std::string> expected = {"Haptic feedback error",
                                               "Haptic feedback error",
                                               "Java DPI error",
                                               "Java XDPI error",
                                               "Java YDPI error",
                                               "Install timestamp failure",
                                               "Miliseconds since boot failure",
                                               "Vibration error",
                                               "Stop vibration error"};
    EXPECT_EQ(ReportedErrors(), expected);
    EXPECT_TRUE(sdk::CompanionLibrary::Calls().empty());
    EXPECT_TRUE(sdk::Toasts::Shown().empty());
    // The flag is set even though the library is absent: it means that setup was attempted, not
    // that it worked.
    EXPECT_TRUE(JarLoader::ScriptInitialised);
}

TEST_F(JarLoaderTest, AFailedAttachLeavesTheBridgeUnreadyForTheRun) {
    Settings::Set(sdk::CompanionLibrary::AttachResultSetting, "-1");
    // SetUp switches logging off, and the attach message checked below is only expected with it
    // on.
    JarLoader::LoggingEnabled = true;
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "Unknown");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Failed to attach current thread to Java (Dalvik) VM"));
    // Attaching would now succeed, but the first result is remembered until ResetBridge, so the
    // name stays Unknown.
    Settings::Set(sdk::CompanionLibrary::AttachResultSetting, "0");
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "Unknown");  // not tried again
    EXPECT_TRUE(sdk::CompanionLibrary::Calls().empty());
}

TEST_F(JarLoaderTest, WithTheLibraryTheCallsReachIt) {
    Settings::Set(sdk::AppInfo::InstalledPackagesSetting,
                  "com.zelkin.bikegame, com.fennickgames.puzzle,org.other");
    Screen::dpi = 320.0f;
    // The game's own package comes first though the setting does not list it. Each match is
    // followed by a comma, the last one included, and no match gives an empty string.
    EXPECT_EQ(JarLoader::GetPackageList("com.zelkin."), "com.zelkin.drivegame,com.zelkin.bikegame,");
    // The setting has a space before this entry, and the result shows that it is trimmed.
    EXPECT_EQ(JarLoader::GetPackageList("com.fennickgames."), "com.fennickgames.puzzle,");
    EXPECT_EQ(JarLoader::GetPackageList("com.nobody."), "");
    EXPECT_EQ(JarLoader::GetSelfPackageName(), "com.zelkin.drivegame");
    EXPECT_EQ(JarLoader::GetDensity(), 320);
    EXPECT_GT(JarLoader::GetMillisecondsSinceBoot(), 0);
    EXPECT_GT(JarLoader::GetTotalMemory(), 0);

    JarLoader::DisplayToastMessage("Now using Pad for game input!");
    EXPECT_EQ(LastCall().Arguments,
              (std::vector<std::string>{"context", "Now using Pad for game input!", "5"}));
    // Stops the test here if no toast is visible, as the next line dereferences the result.
    ASSERT_TRUE(sdk::Toasts::Visible());
    EXPECT_EQ(sdk::Toasts::Visible()->Text, "Now using Pad for game input!");
    JarLoader::CancelToastMessage();
    EXPECT_FALSE(sdk::Toasts::Visible());

    // The install time stays and the run id counts runs.
    const std::int64_t installed = JarLoader::GetAppInstallTimestamp();
    EXPECT_GT(installed, 0);
    EXPECT_EQ(JarLoader::AppRunId(), 1);
    // Stands in for a restart: what was held in memory goes, while the stored run count moves from
    // 1 to 2 and the install time stays the same.
    sdk::AppInfo::Reset();
    EXPECT_EQ(JarLoader::AppRunId(), 2);
    EXPECT_EQ(JarLoader::GetAppInstallTimestamp(), installed);
}

TEST_F(JarLoaderTest, VibrationRumblesAConnectedPadAndIsQuietWithout) {
    JarLoader::DoHapticFeedback(1);
    EXPECT_FALSE(sdk::Vibration::LastReachedPad());
    // A missing pad is a normal state: the call still reaches the library, and nothing is logged
    // as an error.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);

    auto backend = std::make_unique<ScriptedInputBackend>();
    // The module takes ownership of the backend on the next line, so this raw pointer is valid
    // only while the module lives.
    ScriptedInputBackend* script = backend.get();
    InputModule module(std::move(backend));
    loop->AddModule(&module);
    script->At(0).ConnectJoystick("Xbox 360 Controller", true);
    // The pad connects at scripted frame 0, so one frame must run before a vibration can reach it.
    RunFrames(1);
    JarLoader::DoVibration(200.0f, 1.0f);
    EXPECT_TRUE(sdk::Vibration::LastReachedPad());
    ASSERT_FALSE(script->rumbles().empty());
    EXPECT_EQ(script->rumbles().back().milliseconds, 200);
    // Full strength becomes amplitude 255, which reaches the pad as 1.0 again.
    EXPECT_FLOAT_EQ(script->rumbles().back().high, 1.0f);
    // The module is a local variable and must leave the loop before it is destroyed at the end of
    // the test.
    loop->RemoveModule(&module);
}

TEST_F(JarLoaderTest, TheBridgeObjectIsMadeOnceAndASecondCopyGoes) {
    // With the scene awake, the components added below awaken as they are created.
    scene->Awaken();
    JarLoader::GetInstance();
    JarLoader::GetInstance();
    ASSERT_NE(scene->Find("JarLoaderObj"), nullptr);
    // The type search and the name search must agree, so the bridge found is the one on
    // JarLoaderObj.
    EXPECT_EQ(scene->FindObjectOfType<JarLoader>(), scene->Find("JarLoaderObj")->GetComponent<JarLoader>());
    auto* extra = scene->CreateGameObject("Extra")->AddComponent<JarLoader>();
    RunFrames(1);
    // Only the extra component is removed, after a frame; its object stays and can still be found
    // by name.
    EXPECT_EQ(scene->Find("Extra")->GetComponent<JarLoader>(), nullptr);
    (void)extra;
    // Removing the duplicate must not mark the remaining bridge as unready.
    EXPECT_TRUE(JarLoader::ScriptReady);
}

TEST_F(JarLoaderTest, NotificationsNeedAChannelAndCanBeCancelled) {
    JarLoader::CreateNotificationGroup("g", "Group");
    JarLoader::CreateNotificationChannel("news", "g", "News", "About news", true, false, true);
    // Arguments are recorded as text in call order after the context, with the flags spelled true
    // and false.
    EXPECT_EQ(LastCall().Arguments, (std::vector<std::string>{"context", "news", "g", "News", "About news",
                                                              "true", "false", "true"}));
    JarLoader::SendNotification(7, "news", "Title", "Body", 0, "small", "large", true);
    JarLoader::SendNotification(8, "news", "Later", "Body", 60, "small", "large", true);
    // Notification 8 has a delay of 60 and is still pending here, so cancelling it keeps it from
    // being delivered.
    JarLoader::CancelNotification(8);
    // The channel was never created, so this notification is dropped with a warning.
    JarLoader::SendNotification(9, "unknown", "Lost", "Body", 0, "small", "large", true);
    // Delivery runs on the shared worker, so the list is complete only once the worker is idle.
    sdk::TaskWorker::Shared().WaitIdle();
    const auto delivered = sdk::LocalNotifications::Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Id, 7);
    EXPECT_EQ(delivered[0].Title, "Title");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "never created"));
}

}  // namespace
