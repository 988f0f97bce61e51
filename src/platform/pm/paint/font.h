// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/font.h: a font chosen by a presentation-parameter name such as
// "8.Courier", rasterised with FreeType from a face that fontconfig finds (or from a
// file given by path), drawing code page 850 text, and UTF-8 text with fallback faces.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pm/paint/surface.h"

namespace pm {

struct FontMetrics {
  int height = 0;        // line height in pixels
  int ascent = 0;        // baseline below the top of the line
  int averageWidth = 0;  // average character width (dialog units derive from it)
  bool fixedPitch = false;
};

class Font {
 public:
  virtual ~Font() = default;

  // The font for a name "POINTS.FACE" ("8.Courier", "10.System Monospaced",
  // "9.WarpSans"), at the given integer scale. Never null: an unknown face maps to the
  // proportional default, a name without points to 9 points.
  static std::shared_ptr<const Font> Get(std::string_view presParamName, int scale = 1);

  // The face used for dialogs and every control that has no font of its own.
  static std::string_view DefaultName();

  // A font drawn from a face file at a pixel size (the em); nullptr when the file cannot
  // be loaded. Tests use it to render with known faces.
  static std::shared_ptr<const Font> GetFromFile(const std::string& path, int pixelSize);

  // Makes Get draw from these files for the fixed-pitch and the proportional faces; empty
  // names go back to KESTRAND_FONT_DIR and fontconfig. Fonts handed out before keep theirs.
  static void PinFaceFiles(const std::string& fixedPitchFile,
                           const std::string& proportionalFile);

  // The em size in pixels for a name at a scale: its points at 96 dots per inch, rounded,
  // times the scale ("8.Courier" at scale 1: 11 pixels).
  static int PixelSize(std::string_view presParamName, int scale = 1);
  // Whether a name picks the fixed-pitch face ("Courier", "System Monospaced", "System
  // VIO", any face whose name holds "Mono" or "Courier").
  static bool IsFixedPitchName(std::string_view presParamName);

  virtual const FontMetrics& metrics() const = 0;
  virtual int textWidth(std::string_view cp850) const = 0;

  // Draws text with its line top at (x, top), both counted from the surface's top left,
  // clipped to the rectangle [clipLeft, clipRight) x [clipTop, clipBottom).
  virtual void draw(Surface& surface, int x, int top, std::string_view cp850, Rgb color,
                    int clipLeft, int clipTop, int clipRight, int clipBottom) const = 0;

  // UTF-8 text, such as host file names. A character the face lacks is drawn from a face
  // that fontconfig finds for it, one that no face has as a hollow box, and a byte that
  // is no part of a UTF-8 character as U+FFFD. This base form draws the code page 850
  // characters of the text and '?' for the rest.
  virtual int textWidthUtf8(std::string_view utf8) const;
  virtual void drawUtf8(Surface& surface, int x, int top, std::string_view utf8, Rgb color,
                        int clipLeft, int clipTop, int clipRight, int clipBottom) const;
};

}  // namespace pm
