// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/image_compare.h: how far two pictures differ, for comparing what was
// painted with a reference picture when font rasterisers differ by a shade.
#pragma once

#include <string>

#include "platform/pm/paint/surface.h"

namespace pm {

struct ImageDifference {
  bool sameSize = false;
  long differingPixels = 0;  // pixels with a channel off by more than the tolerance
  double fraction = 1.0;     // differingPixels / all pixels; 1 when the sizes differ
};

// Compares pixel by pixel; a pixel differs when any of its channels is off by more than
// channelTolerance (0..255).
ImageDifference CompareImages(const Surface& actual, const Surface& expected,
                              int channelTolerance);

struct ReferenceMatch {
  bool matches = false;
  std::string message;  // what differs, and where the painted picture was written
};

// Compares a painted picture with the reference PNG at referencePath: it matches when the
// sizes agree and at most maxFraction of the pixels differ beyond channelTolerance. On a
// mismatch the painted picture is written to the temporary folder for a look. With
// KESTRAND_UPDATE_REFERENCES=1 in the environment the picture becomes the new reference.
ReferenceMatch MatchReference(const Surface& painted, const std::string& referencePath,
                              int channelTolerance = 64, double maxFraction = 0.01);

}  // namespace pm
