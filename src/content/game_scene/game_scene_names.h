#pragma once
// The objects of the game scene ("GameScene") that other code finds by name: the bot, the screenshot tool's
// --tap and --where, the tests. The builders name them with these constants and every look-up uses them, so a
// renamed object is a compile error, not a bot stuck at run time; a test over the sources fails on a literal
// of one of these names anywhere but here. The guide's objects are in content/guide/guide_names.h.

namespace gamescene {

// The pause button and panel.
inline constexpr char kPauseButton[] = "PauseButton";
inline constexpr char kPausePanel[] = "PausePanel";
inline constexpr char kResumeButton[] = "ResumeButton";
inline constexpr char kHomeButton[] = "HomeButton";

// The end panels. Their buttons' names are ordinary words, also written as texts elsewhere, so the literal
// test leaves these three alone; the constants still make a rename a compile error.
inline constexpr char kSuccessPanel[] = "SuccessPanel";
inline constexpr char kGameOverPanel[] = "GameOverPanel";
inline constexpr char kRetryButton[] = "Retry";   // game-over and pause panels
inline constexpr char kNextButton[] = "Next";     // success panel
inline constexpr char kEndHomeButton[] = "Home";  // both end panels (the pause panel has kHomeButton)
// The card before the video of every fifth level start.
inline constexpr char kSponsorCard[] = "SponsorCard";

// The power-up bar's usable slots, one per power-up, in power-up order (the freeze touch's locked slot has no
// button). Each is the power-up's art name followed by "Slot".
inline constexpr char kColorBombSlot[] = "ColorBombSlot";
inline constexpr char kCrossBombSlot[] = "CrossBombSlot";
inline constexpr char kMagicTouchSlot[] = "MagicTouchSlot";
inline constexpr char kFreezeTouchSlot[] = "FreezeTouchSlot";

}  // namespace gamescene
