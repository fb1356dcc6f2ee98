#pragma once
// A live date-and-time stamp on its own label: the date as day/month/year
// with the locale's date separator, then the locale's long time form.
#include <ctime>
#include <locale>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UILabel;
}

namespace game {

class DisplayCameraTimeInfo : public engine::Component {
public:
    engine::Ref<engine::UILabel> SelfLabel;

    void Awake() override;
    void Update() override;

    // "dd/MM/yyyy" with the locale's separator, "\n", the locale's time.
    static std::string Text(const std::tm& LocalTime, const std::locale& Locale);
    // The separator the locale puts between the parts of a date ('/' when
    // its date form has none).
    static char DateSeparator(const std::locale& Locale);

private:
    std::locale deviceLocale;
    std::time_t shownTime = -1;
    const engine::UILabel* shownOn = nullptr;
};

}  // namespace game
