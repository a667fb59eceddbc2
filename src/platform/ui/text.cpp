/*
 * Turns a label's rectangle and displayed colour into one draw call on the renderer's
 * TextRenderer, in output pixels.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/object/game_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_renderer.h"

namespace qm {

void UiText::drawInCanvas(Renderer& renderer, float groupAlpha) const {
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt || text.empty()) return;
    Color shown = ownDisplayedColor();
    shown.a *= groupAlpha;
    if (shown.a <= 0.0f) return;
    const Letterbox& viewport = renderer.viewport();
    const Rect r = rt->rect();
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const Vec2 topLeft = viewport.canvasToOutput(t.position() + Vec2{r.x * scale.x, (r.y + r.h) * scale.y});
    // The box goes in without the transform scale, which is passed separately as absolute values,
    // so a label that grows or shrinks by its transform keeps its cached textures.
    renderer.cache<TextRenderer>().draw(renderer, *this, shown, topLeft.x, topLeft.y, r.w * viewport.scale,
                                        r.h * viewport.scale, {std::fabs(scale.x), std::fabs(scale.y)},
                                        viewport.scale);
    ++renderer.stats().labels;
}

}  // namespace qm
