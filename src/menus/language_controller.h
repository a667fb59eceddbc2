#pragma once
// LanguageController: when its scene opens (its first frame), puts the Spanish or the English wording into
// the listed text widgets, by the saved state's languageDetected (0 Spanish, 1 English; any other value
// leaves the widgets as authored). Records are handled in order; widgets are not changed again while the
// scene stays open.
#include <vector>

#include "menus/multilanguage_text.h"
#include "platform/object/component.h"

class LanguageController : public qm::Behaviour<LanguageController> {
  public:
    std::vector<MultilanguageText> multilanguageTexts;

    void SetLanguageTexts();
    // Applies the rule for one language value (what SetLanguageTexts does with the saved one).
    void applyLanguage(int languageDetected);

    void start() override;
    // Right after the saved state has loaded (and so detected the language), before the scene's other
    // components read their texts at their first frame (the level indicator keeps its first line).
    int executionOrder() const override { return -900; }
};
