// The main menu's rating dialog and the review prompt's controller. The dialog is the desktop review flow's
// own: the engine's review service shows it (at most once every 30 days) when the controller launches the
// flow, and the player's choice to rate opens the game's review page in the browser.
#include "content/kit/back_out.h"
#include "content/scenes/menu_parts.h"
#include "core/utils/show.h"
#include "menus/scene_audio.h"
#include "platform/engine/engine.h"
#include "platform/services/review_service.h"
#include "platform/ui/button.h"
#include "services/review/in_app_review_controller.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;

namespace {

// Shows the dialog for the engine's review service and hands the player's choice back to it. It offers
// itself to the service while enabled; a choice still open when the menu goes counts as "not now".
class ReviewDialog : public qm::Behaviour<ReviewDialog>, public qm::ReviewPrompt {
  public:
    Handle<GameObject> panel;

    void show(std::function<void(bool rate)> chosen) override {
        answer(false);
        chosen_ = std::move(chosen);
        show::setShown(panel, true);
    }
    void Rate() { answer(true); }
    void NotNow() { answer(false); }

    void onEnable() override {
        if (qm::ReviewService* s = service()) s->setPrompt(this);
    }
    void onDisable() override {
        qm::ReviewService* s = service();
        if (s && s->prompt() == this) s->setPrompt(nullptr);
        answer(false);
    }

  private:
    qm::ReviewService* service() {
        const qm::ReviewServiceLink* link = engine().context().find<qm::ReviewServiceLink>();
        return link ? link->service : nullptr;
    }
    void answer(bool rate) {
        show::setShown(panel, false);
        if (auto chosen = std::exchange(chosen_, {})) chosen(rate);
    }
    std::function<void(bool)> chosen_;
};

}  // namespace

void buildReviewPanel(MainSceneParts& p) {
    GameObject& review = dialog(p.e, p.ui, "PanelReview", {1000, 620}, "Enjoying Quillmoor?");
    auto& prompt = p.e.createObject("ReviewDialog").addComponent<ReviewDialog>();
    prompt.panel = Handle<GameObject>(&review);
    {
        GameObject& c = card(review);
        for (int i = 0; i < 5; ++i) {
            picture(p.e, c, "Star" + std::to_string(i + 1), "StarFull", {110, 110},
                    {-240.0f + 120.0f * static_cast<float>(i), 95});
        }
        paragraph(p.e, c, "Text", kit::centred({0.5f, 0.5f}, {860, 130}, {0, -40}),
                  "A few words from you help other players find the game.", 42);
        clicking(kit::captionButton(p.e, c,
                                    {.name = "RateButton",
                                     .place = kit::centred({0.5f, 0.0f}, {380, 120}, {210, 95}),
                                     .caption = "Rate it"}),
                 p.audio)
            .onClick.addPersistentListener(prompt, &ReviewDialog::Rate);
        qm::Button& notNow = clicking(kit::captionButton(p.e, c,
                                                         {.name = "NotNowButton",
                                                          .place = kit::centred({0.5f, 0.0f}, {380, 120}, {-210, 95}),
                                                          .face = "ButtonRed",
                                                          .caption = "Not now"}),
                                      p.audio);
        notNow.onClick.addPersistentListener(prompt, &ReviewDialog::NotNow);
        kit::backOut(review, notNow);
    }
    p.e.createObject("InAppReviewController").addComponent<InAppReviewController>();
}

}  // namespace scenes
