#pragma once
// The guide's objects that other code finds by name (the bot, the screenshot tool, the tests); laid out in
// guide_builder.h. The builder names them with these constants and every look-up uses them; a test over the
// sources fails on a literal of one of these names anywhere but here.
#include <string>
#include <string_view>

namespace guide {

inline constexpr char kGuideButton[] = "GuideButton";  // opens the general guide
inline constexpr char kPanelGuide[] = "PanelGuide";    // a level's guide page
inline constexpr char kGuideCloseButton[] = "GuideCloseButton";
inline constexpr char kGeneralGuidePanel[] = "GeneralGuidePanel";
inline constexpr char kGeneralGuideCloseButton[] = "GeneralGuideCloseButton";
// A topic's button in the general guide is kTopic + the topic's key ("TopicColorBomb").
inline constexpr char kTopic[] = "Topic";
inline std::string topicButton(std::string_view key) {
    return std::string(kTopic).append(key);
}

}  // namespace guide
