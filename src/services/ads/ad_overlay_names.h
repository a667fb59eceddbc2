#pragma once
// The objects of the desktop ad network (desktop_ads.h) that other code finds by name: the bot watches the
// overlay and presses its close control, the tests do the same. A test over the sources fails on a literal of
// one of these names anywhere but here.

namespace ads {

inline constexpr char kAdNetwork[] = "AdNetwork";  // the hidden host object in the persistent scene
inline constexpr char kAdOverlay[] = "AdOverlay";  // the canvas over everything while a video plays
inline constexpr char kAdCloseButton[] = "AdCloseButton";

}  // namespace ads
