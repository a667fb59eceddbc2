#pragma once
// Picture resizing for the texture cache: area averaging when shrinking (every source pixel counts, so thin
// anti-aliased edges survive), bilinear when growing, in premultiplied alpha so transparent surrounds never
// darken the edges. And the nine-slice fit of a picture to a size, its borders kept at a given scale.
#include "platform/image/image.h"

namespace qm {

Image resampleImage(const Image& src, int width, int height);
// Rows firstRow.. of resampleImage(src, width, height), as many as `rows` holds (it is `width` wide): the
// same pixels, made a band at a time.
void resampleRows(const Image& src, int width, int height, int firstRow, Image& rows);

// The picture stretched to width × height with its `borderPx` (source pixels) on every side kept unstretched
// but scaled by `borderScale` (output pixels per source pixel); the middle and edges stretch. Borders larger
// than half the output are reduced to fit.
Image nineSliceImage(const Image& src, int width, int height, float borderPx, float borderScale);

}  // namespace qm
