#pragma once
// The objects of the main menu ("MainScene") that other code finds by name: the bot, the screenshot tool's
// --tap and --where, the tests. The builder names them with these constants and every look-up uses them, so a
// renamed object is a compile error, not a bot stuck at run time; a test over the sources fails on a literal
// of one of these names anywhere but here.

namespace scenes::mainmenu {

// The menu itself.
inline constexpr char kPlayButton[] = "PlayButton";
inline constexpr char kTicketVideoButton[] = "TicketVideoButton";
inline constexpr char kButtonRuleta[] = "ButtonRuleta";  // opens the prize wheel
inline constexpr char kButtonShop[] = "ButtonShop";
// The sound and music buttons are in menus/mute_button_names.h.

// The guide panel: the first-run guide's pages with their next and done buttons, the world-completed message,
// and the exit question.
inline constexpr char kPanelGuide[] = "PanelGuide";
inline constexpr char kMainGuide[] = "MainGuide";
inline constexpr char kNextButton[] = "NextButton";
inline constexpr char kGuideDoneButton[] = "GuideDoneButton";
inline constexpr char kWorldCompleted[] = "WorldCompleted";
inline constexpr char kWorldMessageCloseButton[] = "WorldMessageCloseButton";
inline constexpr char kNoButton[] = "NoButton";

// The ticket won by a video.
inline constexpr char kPanelGotTicket[] = "PanelGotTicket";
inline constexpr char kTicketCloseButton[] = "TicketCloseButton";

// The shop: one offer per power-up, each with its buy button.
inline constexpr char kPanelShop[] = "PanelShop";
inline constexpr char kShopCloseButton[] = "ShopCloseButton";
inline constexpr char kOfferBomb[] = "OfferBomb";
inline constexpr char kOfferCross[] = "OfferCross";
inline constexpr char kOfferTouch[] = "OfferTouch";
inline constexpr char kOfferIce[] = "OfferIce";
inline constexpr char kBuyBombButton[] = "BuyBombButton";
inline constexpr char kBuyCrossButton[] = "BuyCrossButton";
inline constexpr char kBuyTouchButton[] = "BuyTouchButton";
inline constexpr char kBuyIceButton[] = "BuyIceButton";

// The prize wheel and its prize.
inline constexpr char kPanelRuleta[] = "PanelRuleta";
inline constexpr char kWheelCloseButton[] = "WheelCloseButton";
inline constexpr char kPanelPrize[] = "PanelPrize";
inline constexpr char kPrizeCloseButton[] = "PrizeCloseButton";

}  // namespace scenes::mainmenu
