// The readouts: speed rounding, the siren name, the distance digits and the
// date-and-time stamp under different locales.
#include <ctime>
#include <locale>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/ui/display_camera_time_info.hpp"
#include "game/ui/display_miles_driven.hpp"
#include "game/ui/ingame_label_manager.hpp"
#include "game/ui/label_text.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "ingame_screen_fixture.hpp"

namespace {

using namespace engine;
using namespace game;

// The text functions are called directly with fixed numbers, while the label components run in a
// scene and are judged by the text they leave in a UILabel. The fixture builds a roster with
// vehicle 1 active, wires the labels, awakens the scene and then uncovers the in-game screen.
// Tests change roster fields, run frames and read the labels again, with SetPaused switching the
// per-frame refresh off and on. The clock is tested without that fixture, once with a fixed
// std::tm under two locales and once against the real time.
TEST(SpeedLabelText, MagnitudeRoundedHalfToEven) {
    // Ties go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14, and 0.5 gives 0 where
    // rounding half up would give 1. The sign is dropped before printing, so -0.2 must read "0"
    // and not "-0".
    const struct {
        float mph;
        const char* shown;
    } cases[] = {
        {-12.5f, "12"}, {13.5f, "14"}, {12.5f, "12"}, {0.5f, "0"},     {1.5f, "2"},
        {12.49f, "12"}, {-0.2f, "0"},  {0.0f, "0"},   {99.51f, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeedLabelText(c.mph), std::string("[b]Speed:[/b] ") + c.shown + " mph") << c.mph;
}

TEST(MilesDrivenText, ShowsEveryDigitWithoutFixedDecimals) {
    EXPECT_EQ(MilesDrivenText(12.345f, 0.1f),
              "[FFEE00][b]12.345[/b][-] total miles driven\n[sup][FFBB00]0.1[-] this session[/sup]");
    EXPECT_EQ(GeneralFloatText(0.0f), "0");
    EXPECT_EQ(GeneralFloatText(3.0f), "3");
    // Eight significant digits are kept here; a stream's default of six would print 0.123457.
    EXPECT_EQ(GeneralFloatText(0.123456789f), "0.12345679");
    EXPECT_EQ(GeneralFloatText(250.75f), "250.75");
}

class IngameLabelTest : public testing_support::IngameScreenFixture {
protected:
    void SetUp() override {
        IngameScreenFixture::SetUp();
        roster = scene->CreateGameObject("Roster")->AddComponent<VehicleManager>();
        // ActiveVehicleId is used as an index, so the list needs two entries before id 1 is valid.
        roster->Vehicles.resize(2);
        roster->Vehicles[1].ActiveSirenType = SirenTypes::Wail;
        roster->ActiveVehicleId = 1;
        GameObject* go = scene->CreateGameObject("Labels");
        labels = go->AddComponent<IngameLabelManager>();
        labels->SpeedLabel = scene->CreateGameObject("Speed")->AddComponent<UILabel>();
        labels->SirenLabel = scene->CreateGameObject("Siren")->AddComponent<UILabel>();
        scene->Awaken();
        // The base fixture leaves each panel inactive, so the in-game one must be shown before
        // frames refresh the labels.
        SetPaused(false);
    }
    VehicleManager* roster = nullptr;
    IngameLabelManager* labels = nullptr;
};

TEST_F(IngameLabelTest, SirenLabelShowsTheActiveSirenOnRequestOnly) {
    EXPECT_EQ(IngameLabelManager::Instance, labels);
    RunFrames(2);
    EXPECT_EQ(labels->SirenLabel->text(), "");  // manual by default
    // An empty text makes the manager look up the active vehicle's siren name; any other text, as
    // in the next call, is shown as given.
    labels->UpdateLabel(IngameLabelManager::LabelType::Siren, "");
    EXPECT_EQ(labels->SirenLabel->text(), "Wail");
    labels->UpdateLabel(IngameLabelManager::LabelType::Siren, "Siren off");
    EXPECT_EQ(labels->SirenLabel->text(), "Siren off");

    labels->SirenLabelManualUpdate = false;
    roster->Vehicles[1].ActiveSirenType = SirenTypes::Yelp;
    RunFrames(1);
    EXPECT_EQ(labels->SirenLabel->text(), "Yelp");
    SetPaused(true);
    roster->Vehicles[1].ActiveSirenType = SirenTypes::None;
    RunFrames(3);
    EXPECT_EQ(labels->SirenLabel->text(), "Yelp");  // not refreshed under the pause screen
    SetPaused(false);
    RunFrames(1);
    EXPECT_EQ(labels->SirenLabel->text(), "None");
}

TEST_F(IngameLabelTest, SpeedLabelFollowsTheRosterEveryFrameWhileInGame) {
    RunFrames(1);
    EXPECT_EQ(labels->SpeedLabel->text(), "[b]Speed:[/b] 0 mph");  // no motorbike: standing
    // Blanking the label makes a write visible: a refresh under the pause screen would bring the
    // speed text back.
    labels->SpeedLabel->SetText("");
    SetPaused(true);
    RunFrames(2);
    EXPECT_EQ(labels->SpeedLabel->text(), "");
    // The flag is set before the pause ends, so not even the first uncovered frame may write the
    // speed.
    labels->SpeedLabelManualUpdate = true;
    SetPaused(false);
    RunFrames(2);
    EXPECT_EQ(labels->SpeedLabel->text(), "");
}

TEST_F(IngameLabelTest, DistanceLabelShowsTheTotalsEachTimeItIsShown) {
    GameObject* go = scene->CreateGameObject("Distance");
    // The object is inactive while the components are added and the totals set, so the later
    // SetActive(true) is its first showing and already finds the numbers.
    go->SetActive(false);
    auto* label = go->AddComponent<UILabel>();
    go->AddComponent<DisplayMilesDriven>();
    roster->TotalDriveDistance = 1234.567f;
    roster->TotalDriveDistanceSession = 2.5f;
    go->SetActive(true);
    EXPECT_EQ(label->text(), MilesDrivenText(1234.567f, 2.5f));
    EXPECT_NE(label->text().find("1234.567[/b]"), std::string::npos);
    roster->TotalDriveDistanceSession = 3.25f;
    RunFrames(1);
    EXPECT_NE(label->text().find("[FFBB00]2.5[-]"), std::string::npos);  // only when shown again
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_NE(label->text().find("[FFBB00]3.25[-]"), std::string::npos);
}

TEST_F(IngameLabelTest, SirenNamesAndAGivenSpeedText) {
    EXPECT_EQ(IngameLabelManager::SirenName(1), "Stinger");
    // A number without a siren name falls back to its own digits.
    EXPECT_EQ(IngameLabelManager::SirenName(7), "7");
    // Clearing first ensures that the log line found below comes from this update.
    Debug::ClearCapture();
    labels->UpdateLabel(IngameLabelManager::LabelType::Speed, SpeedLabelText(-12.5f));
    EXPECT_EQ(labels->SpeedLabel->text(), "[b]Speed:[/b] 12 mph");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Speed updated!"));
}

// A locale whose date form is "22.11.2001" and whose time form is "9.05.07 Uhr".
class DottedTimePut : public std::time_put<char> {
protected:
    // Any format other than 'x' gets the time form. Day and month are not padded, so 5 March 2026
    // comes out as "5.3.2026" and the zeros expected in the test must be added by the code under
    // test.
    iter_type do_put(iter_type out, std::ios_base&, char_type, const std::tm* t, char format,
                     char) const override {
        char text[32];
        if (format == 'x')
            std::snprintf(text, sizeof text, "%d.%d.%d", t->tm_mday, t->tm_mon + 1, t->tm_year + 1900);
        else
            std::snprintf(text, sizeof text, "%d.%02d.%02d Uhr", t->tm_hour, t->tm_min, t->tm_sec);
        for (const char* p = text; *p; ++p) *out++ = *p;
        return out;
    }
};

TEST(DisplayCameraTimeInfo, PadsTheDateAndFollowsTheLocale) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // The classic locale's own date form puts the month first and shortens the year, so only the
    // separator can come from the locale; day-month-year order is fixed.
    EXPECT_EQ(DisplayCameraTimeInfo::Text(t, std::locale::classic()), "05/03/2026\n07:08:09");
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // matching delete.
    const std::locale dotted(std::locale::classic(), new DottedTimePut);
    EXPECT_EQ(DisplayCameraTimeInfo::DateSeparator(dotted), '.');
    EXPECT_EQ(DisplayCameraTimeInfo::Text(t, dotted), "05.03.2026\n7.08.09 Uhr");
}

TEST(DisplayCameraTimeInfoScene, WritesTheClockToItsOwnLabelEveryFrame) {
    Scene scene("Clock");
    GameObject* go = scene.CreateGameObject("Clock");
    auto* label = go->AddComponent<UILabel>();
    auto* info = go->AddComponent<DisplayCameraTimeInfo>();
    scene.Awaken();
    EXPECT_EQ(info->SelfLabel.get(), label);
    info->Update();
    const std::string text = label->text();
    // The date fills ten characters, then come the line break and at least one character of time.
    // The check is fatal because the lines below index into the text.
    ASSERT_EQ(text.size() >= 12, true) << text;
    EXPECT_EQ(text[10], '\n');
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Only the year is compared, since the seconds may move on between Update and this second
    // reading of the clock.
    EXPECT_EQ(text.substr(6, 4), std::to_string(local.tm_year + 1900));
}

}  // namespace
