// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/image_compare.cpp: pixel-by-pixel comparison within a tolerance.
#include "support/image_compare.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/pm/paint/png.h"

namespace pm {

// Decides whether a painted picture is close enough to a stored one. MatchReference either
// rewrites the reference, when the environment asks for it, or loads it and passes both surfaces
// to CompareImages. That counts the differing pixels and turns them into a fraction, which
// MatchReference holds against its limit. Pictures of different size are not compared at all and
// keep the default fraction of 1.
ImageDifference CompareImages(const Surface& actual, const Surface& expected,
                              int channelTolerance) {
  ImageDifference result;
  if (actual.width() != expected.width() || actual.height() != expected.height()) return result;
  result.sameSize = true;
  const long total = static_cast<long>(actual.width()) * actual.height();
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const Rgb a = actual.pixel(x, y);
      const Rgb e = expected.pixel(x, y);
      // Visits the three 8-bit channels of the pixel. With a tolerance of 64, a difference of 64
      // passes and 65 counts; the break keeps a pixel from being counted twice.
      for (int shift = 0; shift <= 16; shift += 8) {
        const int da = static_cast<int>((a >> shift) & 0xFF);
        const int de = static_cast<int>((e >> shift) & 0xFF);
        if (std::abs(da - de) > channelTolerance) {
          ++result.differingPixels;
          break;
        }
      }
    }
  }
  // Two empty pictures of equal size give 0 instead of dividing by zero.
  result.fraction = total == 0 ? 0.0 : static_cast<double>(result.differingPixels) / total;
  return result;
}

ReferenceMatch MatchReference(const Surface& painted, const std::string& referencePath,
                              int channelTolerance, double maxFraction) {
  ReferenceMatch result;
  const char* update = std::getenv("KESTRAND_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path(),
                                        ignored);
    // No comparison happens in this mode; matches only tells whether the file was written.
    result.matches = WritePng(painted, referencePath);
    result.message = result.matches ? "reference written: " + referencePath
                                    : "cannot write reference " + referencePath;
    return result;
  }
  const std::optional<Surface> reference = ReadPng(referencePath);
  if (!reference) {
    result.message = "no reference picture at " + referencePath +
                     " (run the test with KESTRAND_UPDATE_REFERENCES=1 to make it)";
    return result;
  }
  const ImageDifference difference = CompareImages(painted, *reference, channelTolerance);
  // At 1024 x 768 there are 786432 pixels, so a maxFraction of 0.01 accepts 7864 differing ones
  // and refuses 7865.
  result.matches = difference.sameSize && difference.fraction <= maxFraction;
  if (result.matches) return result;

  // A reference named dialog.png leads to dialog.actual.png.
  const std::filesystem::path actualPath =
      std::filesystem::temp_directory_path() /
      (std::filesystem::path(referencePath).stem().string() + ".actual.png");
  const bool written = WritePng(painted, actualPath.string());
  char text[160];
  if (!difference.sameSize) {
    std::snprintf(text, sizeof text, "painted %dx%d, reference %dx%d", painted.width(),
                  painted.height(), reference->width(), reference->height());
  } else {
    std::snprintf(text, sizeof text,
                  "%ld pixels (%.2f%%) differ from the reference (at most %.2f%% may)",
                  difference.differingPixels, 100.0 * difference.fraction, 100.0 * maxFraction);
  }
  // The paths are joined as strings, outside the fixed buffer, so their length cannot cut the
  // message short.
  result.message = std::string(text) + "; reference " + referencePath +
                   (written ? "; painted picture at " + actualPath.string() : "");
  return result;
}

}  // namespace pm
