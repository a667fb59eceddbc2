/*
 * Renders a short clip in which one picture sways over a backdrop, and passes it to the video
 * encoder frame by frame. Both pictures are drawn once before encoding starts, and the frame
 * callback then composes each frame from them. A frame depends on its index alone, so nothing
 * carries over from one to the next.
 */
#include "content/kit/art_clip.h"

#include <algorithm>
#include <cmath>

#include "content/art/art_book.h"

namespace kit {

qm::video::ClipResult encodeArtClip(const std::string& path, const ArtClip& clip) {
    qm::video::ClipResult refused;
    // An empty backdrop is allowed, but the subject has to exist: `info` is dereferenced below on
    // the strength of this check.
    if ((!clip.backdrop.empty() && !qm::findArt(clip.backdrop)) || !qm::findArt(clip.subject)) {
        refused.reason = "no such art";
        return refused;
    }
    const int w = clip.width, h = clip.height;
    const qm::Image backdrop = clip.backdrop.empty() ? qm::Image() : qm::drawArt(clip.backdrop, h);
    // The subject fills most of the height, whatever its shape, and fits the width.
    const qm::ArtInfo* info = qm::findArt(clip.subject);
    // Aspect is width over height, so the second limit keeps the subject within 70% of the frame's
    // width. At 640 x 360 a square subject gets min(288, 448) = 288, and one of aspect 2 gets
    // min(288, 224) = 224.
    const int subjectHeight =
        std::max(1, std::min(h * 4 / 5, static_cast<int>(static_cast<float>(w) * 0.7f / info->aspect)));
    const qm::Image subject = qm::drawArt(clip.subject, subjectHeight);
    qm::video::ClipSettings settings;
    settings.width = w;
    settings.height = h;
    settings.framesPerSecond = clip.framesPerSecond;
    // The defaults give 3 * 30 = 90 frames; zero seconds still gives one.
    settings.frameCount = std::max(1, clip.seconds * clip.framesPerSecond);
    const int frames = settings.frameCount;
    const auto draw = [&](int index) {
        qm::Image frame(w, h);
        frame.fill({24, 28, 48, 255});
        // The backdrop, centred (cut at the sides when wider than the frame).
        const int bx = (w - backdrop.width()) / 2;
        for (int y = 0; y < std::min(h, backdrop.height()); ++y)
            for (int x = 0; x < w; ++x) {
                // For an 800-wide backdrop in a 640-wide frame `bx` is -80, so column 0 reads
                // backdrop column 80. A narrower backdrop leaves the fill colour showing at the
                // sides.
                const int from = x - bx;
                if (from >= 0 && from < backdrop.width()) frame.set(x, y, backdrop.at(from, y));
            }
        // The subject glides across and back, bobbing a little.
        const float t = frames > 1 ? static_cast<float>(index) / static_cast<float>(frames - 1) : 0.0f;
        // One full sine over the clip: the subject starts and ends in the centre, so a looped clip
        // joins up. At width 640 it swings up to 76 pixels each way.
        const float swing = std::sin(t * 2.0f * 3.14159265f);
        const int sx = (w - subject.width()) / 2 + static_cast<int>(swing * static_cast<float>(w) * 0.12f);
        const int sy = (h - subject.height()) / 2 +
                       static_cast<int>(std::cos(t * 4.0f * 3.14159265f) * static_cast<float>(h) * 0.03f);
        for (int y = 0; y < subject.height(); ++y)
            for (int x = 0; x < subject.width(); ++x) {
                // Clipped pixel by pixel, since the sway and the bob can carry part of the subject
                // outside the frame.
                const int fx = sx + x, fy = sy + y;
                if (fx >= 0 && fx < w && fy >= 0 && fy < h) frame.blendPixel(fx, fy, subject.at(x, y));
            }
        return frame;
    };
    return qm::video::encodeClip(path, settings, draw);
}

}  // namespace kit
