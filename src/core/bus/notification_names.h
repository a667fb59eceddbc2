#pragma once
// Every notification name of the game, one constant each, spelled exactly as the game sends it. A name is
// also the name of the method that receives it (a post of msg::TappedTile runs TappedTile on every observer's
// object), so each constant carries the name of its receiver. Posts, registrations and handler tables use
// these constants, never a literal: a misspelt constant does not compile, a misspelt literal compiles and is
// never delivered. A test over src/ fails when a literal name appears anywhere but here.
//
// Each line says who posts the name -> who receives it.
#include <string_view>

namespace msg {

// Level play.
// GameBoard, the first time a top sensor enters the board -> GameController::StartGame.
inline constexpr std::string_view StartGame = "StartGame";
// TileController on a tap, and for each tile once the level is won (data: the tile) -> GameController.
inline constexpr std::string_view TappedTile = "TappedTile";
// GameBoard, when a marked tile leaves the board at the top (data: the tile) -> GameController.
inline constexpr std::string_view UntappedTile = "UntappedTile";
// Cross-bomb cones, magic-touch areas, the colour and cross bombs, cracked ice landing again (data: the
// tile) -> GameController, which clears that one tile.
inline constexpr std::string_view OneTapOnePoint = "OneTapOnePoint";
// Spider, killed by the player's third tap (data: the spider) -> GameController.
inline constexpr std::string_view SpiderDead = "SpiderDead";
// GameController, for each tile a match or a single clear takes away (data: the tile) -> SpawnController.
inline constexpr std::string_view ResetTileInPool = "ResetTileInPool";
// GameController, when the countdown reaches zero -> PowerUpsController.
inline constexpr std::string_view GameOverActivo = "GameOverActivo";
// GameController's level-completion sequence -> SpawnController, SpidersController, every TileController.
inline constexpr std::string_view nivelTerminado = "nivelTerminado";

// Power-up modes.
// PowerUpsController's colour-bomb button -> GameController.
inline constexpr std::string_view UsingColorBomb = "UsingColorBomb";
// PowerUpsController's cross-bomb button -> GameController.
inline constexpr std::string_view UsingCrossBomb = "UsingCrossBomb";
// PowerUpsController's magic-touch button -> GameController.
inline constexpr std::string_view StartMagicTouch = "StartMagicTouch";
// PowerUpsController's freeze-touch button -> GameController.
inline constexpr std::string_view StartFreezeTouch = "StartFreezeTouch";
// PowerUpsController, when it shows the rewarded panel -> GameController.
inline constexpr std::string_view EndColorBomb = "EndColorBomb";
// PowerUpsController, when it shows the rewarded panel -> GameController.
inline constexpr std::string_view EndCrossBomb = "EndCrossBomb";
// PowerUpsController, at the rewarded panel or when the magic-touch timer runs out -> GameController.
inline constexpr std::string_view EndMagicTouch = "EndMagicTouch";
// PowerUpsController, at the rewarded panel or when the freeze-touch timer runs out -> GameController.
inline constexpr std::string_view EndFreezeTouch = "EndFreezeTouch";
// GameController, on a tap while the colour bomb is armed (data: the tile) -> PowerUpsController.
inline constexpr std::string_view InstanciaColorBomb = "InstanciaColorBomb";
// GameController, on a tap while the cross bomb is armed (data: the tile) -> PowerUpsController.
inline constexpr std::string_view InstanciaCrossBomb = "InstanciaCrossBomb";
// PowerUpsController, after placing the cross bomb -> each ConoDestController (cone) of it.
inline constexpr std::string_view activaCrossBomb = "activaCrossBomb";

// Rewarded videos.
// PowerUpsController, MainCtrl, UIButtons, GameController's ad counter (data: the reward name to post once
// the video was watched; none from the ad counter) -> RewardedVideo.
inline constexpr std::string_view RewardRequest = "RewardRequest";
// RewardedVideo, after a video requested with this reward name -> PowerUpsController.
inline constexpr std::string_view RewardedColorBomb = "RewardedColorBomb";
// RewardedVideo, after a video requested with this reward name -> PowerUpsController.
inline constexpr std::string_view RewardedCrossBomb = "RewardedCrossBomb";
// RewardedVideo, after a video requested with this reward name -> PowerUpsController.
inline constexpr std::string_view RewardedMagicTouch = "RewardedMagicTouch";
// RewardedVideo, after a video requested with this reward name -> PowerUpsController.
inline constexpr std::string_view RewardedFreezeTouch = "RewardedFreezeTouch";
// RewardedVideo, after a video requested with this reward name -> MainCtrl.
inline constexpr std::string_view gotSpinTicket = "gotSpinTicket";
// RewardedVideo, after a video requested with this reward name (the second chance) -> GameController.
inline constexpr std::string_view AddExtraTime = "AddExtraTime";

// Prize wheel.
// MainCtrl, when it pays a pending ticket prize and on gotSpinTicket -> SpinWheelCtrl.
inline constexpr std::string_view ticketConseguido = "ticketConseguido";
// SpinWheelCtrl, when the player releases the wheel and a ticket is spent -> MainCtrl.
inline constexpr std::string_view checkSpinTickets = "checkSpinTickets";
// SpinWheelCtrl, one second after the wheel stops -> PrizeWheelCtrl.
inline constexpr std::string_view spinStopped = "spinStopped";
// PrizeWheelCtrl, when the wheel stopped on no prize -> SpinWheelCtrl.
inline constexpr std::string_view spinFail = "spinFail";

}  // namespace msg
