// Reduction of a colour image to a palette image (ox8p) of at most
// PaletteUsed colours: grey images get a grey ramp, images with few colours
// keep them exactly, others go through a quantizer (NeuQuant from 128
// colours up, the box splitter below, unless the settings force one).
#pragma once

#include <cstdint>

namespace ox {

class TOXBitmap;

// Fills Dest (allocated ox8p, same size as Source) with Source's pixels
// mapped to a new palette of Dest.PaletteUsed() colours (limited to 1 ..
// 256). Any source format is read as 8-bit colour. Does nothing when the
// sizes differ or Dest is not ox8p.
void ReduceColorsToPalette(TOXBitmap& Source, TOXBitmap& Dest);

// NeuQuant's sampling factor: every k-th pixel is learnt. quality -1 picks
// it from the pixel count; 0 .. 100 maps linearly to 30 .. 1.
int32_t NeuQuantSampleFactor(int64_t pixels, int32_t quality);

}  // namespace ox
