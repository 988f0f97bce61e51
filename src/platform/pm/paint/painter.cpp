// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/painter.cpp: drawing in a window's coordinates (origin bottom left,
// y upward) into its top-level window's surface (origin top left, y downward).
#include "platform/pm/paint/painter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/paint/raster.h"

namespace pm {

namespace {

// Coordinates are limited to a range whose products cannot overflow 64 bits.
constexpr int64_t kCoordinateLimit = int64_t{1} << 28;

// Two limited values differ by at most 2^29, so a product of two such differences stays within
// 2^58 and the slope and edge arithmetic in raster.cpp fits in int64_t.
int64_t Limit(int64_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// The rectangle moved by (dx, dy), its edges limited rather than wrapped.
RECTL Offset(const RECTL& r, LONG dx, LONG dy) {
  // Each sum is formed in 64 bits and limited before the cast, so an extreme edge ends up far
  // outside the surface instead of wrapping round to the other side.
  return RECTL{static_cast<LONG>(Limit(int64_t{r.xLeft} + dx)),
               static_cast<LONG>(Limit(int64_t{r.yBottom} + dy)),
               static_cast<LONG>(Limit(int64_t{r.xRight} + dx)),
               static_cast<LONG>(Limit(int64_t{r.yTop} + dy))};
}

RECTL IntersectRects(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
          std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
  // Rectangles that do not meet collapse to an empty one: x ranges 0..10 and 20..30 first give
  // 20..10, then 20..20. The result never has a negative width or height, and further
  // intersections keep it empty.
  if (r.xRight < r.xLeft) r.xRight = r.xLeft;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom;
  return r;
}

// "~x" marks x as the mnemonic (underlined, "~" not drawn); "~~" draws one "~".
struct MnemonicText {
  std::string text;
  // A byte index into text, after the marks are removed, not into the source; npos when nothing is
  // underlined.
  size_t underlined = std::string::npos;
};

MnemonicText StripMnemonic(std::string_view source) {
  MnemonicText out;
  for (size_t i = 0; i < source.size(); ++i) {
    // A "~" at the very end has nothing to mark and is kept as a character. Only the first mark
    // sets the underline, though later ones are still removed. "A~~B~C" becomes "A~BC" with
    // underlined 3, the C.
    if (source[i] == '~' && i + 1 < source.size()) {
      ++i;
      if (source[i] != '~' && out.underlined == std::string::npos) {
        out.underlined = out.text.size();
      }
    }
    out.text += source[i];
  }
  return out;
}

// Lines of text broken at blanks to fit width; a word longer than a line is split at the
// edge. Line ends in the text always break.
std::vector<std::string> WrapText(std::string_view text, const Font& font, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that an empty text gives one empty line and "a\n" gives "a" and an empty
  // line. After the last paragraph start becomes size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (paragraph.empty()) lines.emplace_back();
    while (!paragraph.empty()) {
      size_t fit = 0;
      // Counts the leading characters whose combined width still fits, measuring the whole prefix
      // each time.
      while (fit < paragraph.size() && font.textWidth(paragraph.substr(0, fit + 1)) <= width) {
        ++fit;
      }
      if (fit == paragraph.size()) {
        lines.emplace_back(paragraph);
        break;
      }
      // The search includes the character at fit itself, so a blank just past the edge still
      // serves as the break: "ab cd" with room for two characters gives "ab" and "cd".
      size_t cut = paragraph.rfind(' ', fit);
      size_t resume = cut + 1;
      // A blank at index 0 would give an empty line, so it counts as no blank. At least one
      // character is taken even when none fits, as otherwise the loop would never end.
      if (cut == std::string_view::npos || cut == 0) {
        cut = std::max<size_t>(fit, 1);
        resume = cut;
      }
      // Blanks on both sides of the break are dropped, so a continued line starts with its text at
      // the left edge.
      std::string_view line = paragraph.substr(0, cut);
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      lines.emplace_back(line);
      paragraph.remove_prefix(std::min(resume, paragraph.size()));
      while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

Painter::Painter(Surface& surface, const RECTL& windowInSurface, const RECTL& clip)
    : surface_(surface), window_(windowInSurface) {
  // The clip arrives in window coordinates and is moved by the window's lower left corner. It is
  // then cut to the window and the surface, so whatever the caller passes, drawing stays inside
  // both.
  const RECTL clipInSurface = Offset(clip, window_.xLeft, window_.yBottom);
  const RECTL bounds{0, 0, surface.width(), surface.height()};
  clip_ = IntersectRects(IntersectRects(clipInSurface, window_), bounds);
}

int Painter::width() const { return window_.xRight - window_.xLeft; }
int Painter::height() const { return window_.yTop - window_.yBottom; }

// The clip can only shrink, and there is no way to widen it again; code that needs a temporary
// clip narrows a copy of the painter, as drawText does.
void Painter::intersectClip(const RECTL& rect) {
  const RECTL inSurface = Offset(rect, window_.xLeft, window_.yBottom);
  clip_ = IntersectRects(clip_, inSurface);
}

namespace {

// Flips the vertical axis, so yTop becomes the first row. With a surface 100 high, y from 10 to 30
// becomes rows 70 to 90, the end still excluded.
raster::Box ClipBox(const RECTL& clip, int surfaceHeight) {
  return raster::Box{clip.xLeft, surfaceHeight - clip.yTop, clip.xRight,
                     surfaceHeight - clip.yBottom};
}

}  // namespace

void Painter::fillRect(const RECTL& rect, Rgb color) {
  // Rectangle edges lie between pixels, so they flip as height - y, without the extra one that
  // line and fillTriangle subtract. The upper edge yTop becomes the top row.
  const int64_t h = surface_.height();
  raster::FillBox(surface_, ClipBox(clip_, surface_.height()),
                  Limit(window_.xLeft + int64_t{rect.xLeft}),
                  Limit(h - (window_.yBottom + int64_t{rect.yTop})),
                  Limit(window_.xLeft + int64_t{rect.xRight}),
                  Limit(h - (window_.yBottom + int64_t{rect.yBottom})), color);
}

void Painter::frameRect(const RECTL& rect, Rgb color, int thickness) {
  // An empty or inverted rectangle, or a thickness below one, draws nothing.
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom || thickness <= 0) return;
  const LONG t =
      std::min<LONG>(thickness, std::max(rect.xRight - rect.xLeft, rect.yTop - rect.yBottom));
  // The strips overlap at the corners, which does not show because fillRect paints opaquely.
  fillRect(RECTL{rect.xLeft, rect.yTop - t, rect.xRight, rect.yTop}, color);
  fillRect(RECTL{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + t}, color);
  fillRect(RECTL{rect.xLeft, rect.yBottom, rect.xLeft + t, rect.yTop}, color);
  fillRect(RECTL{rect.xRight - t, rect.yBottom, rect.xRight, rect.yTop}, color);
}

void Painter::line(LONG x0, LONG y0, LONG x1, LONG y1, Rgb color) {
  // Points name pixels, not edges, hence the extra one: for a window at the bottom of a surface
  // 100 high, y 0 is row 99.
  const int64_t top = surface_.height() - 1 - int64_t{window_.yBottom};
  raster::Line(surface_, ClipBox(clip_, surface_.height()), Limit(window_.xLeft + int64_t{x0}),
               Limit(top - y0), Limit(window_.xLeft + int64_t{x1}), Limit(top - y1), color);
}

void Painter::fillTriangle(POINTL a, POINTL b, POINTL c, Rgb color) {
  // Flipping y reverses the order in which the corners turn; raster::FillTriangle accepts either
  // order.
  const int64_t top = surface_.height() - 1 - int64_t{window_.yBottom};
  const int64_t left = window_.xLeft;
  raster::FillTriangle(surface_, ClipBox(clip_, surface_.height()), Limit(left + a.x),
                       Limit(top - a.y), Limit(left + b.x), Limit(top - b.y), Limit(left + c.x),
                       Limit(top - c.y), color);
}

void Painter::drawTextAt(LONG x, LONG top, std::string_view cp850, const Font& font,
                         Rgb color) {
  // The top is an edge, as in fillRect: 20 in a window at the bottom of a surface 100 high makes
  // row 80 the first row of the line.
  const int64_t h = surface_.height();
  const raster::Box clip = ClipBox(clip_, surface_.height());
  if (clip.empty()) return;
  font.draw(surface_, static_cast<int>(Limit(window_.xLeft + int64_t{x})),
            static_cast<int>(Limit(h - (window_.yBottom + int64_t{top}))), cp850, color,
            clip.left, clip.top, clip.right, clip.bottom);
}

void Painter::drawUtf8At(LONG x, LONG top, std::string_view utf8, const Font& font, Rgb color) {
  const int64_t h = surface_.height();
  const raster::Box clip = ClipBox(clip_, surface_.height());
  if (clip.empty()) return;
  font.drawUtf8(surface_, static_cast<int>(Limit(window_.xLeft + int64_t{x})),
                static_cast<int>(Limit(h - (window_.yBottom + int64_t{top}))), utf8, color,
                clip.left, clip.top, clip.right, clip.bottom);
}

namespace {

// The length of the UTF-8 character (or stray byte) at text[i].
size_t CharacterLength(std::string_view text, size_t i) {
  // The byte at i is counted without being examined, so the result is at least 1 and loops that
  // advance by it always move on. Continuation bytes are added up to a total of four.
  size_t next = i + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80 &&
         next - i < 4) {
    ++next;
  }
  return next - i;
}

}  // namespace

std::vector<std::string> WrapUtf8(std::string_view utf8, const Font& font, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = start;
    size_t lastBreak = 0;  // past the last blank or slash of the line; 0 for none
    int used = 0;
    while (end < utf8.size()) {
      const size_t length = CharacterLength(utf8, end);
      const int w = font.textWidthUtf8(utf8.substr(end, length));
      // The first character of a line is taken even if it is wider than the line, so each pass
      // makes progress.
      if (used + w > width && end > start) break;
      used += w;
      end += length;
      if (utf8[end - 1] == ' ' || utf8[end - 1] == '/') lastBreak = end;
    }
    // Goes back to the last break only when text is left over; a remainder that fits stays whole.
    // The blank or slash stays on its line, so the lines joined give the text again. With room for
    // four equally wide characters, "ab cd/ef" gives "ab ", "cd/" and "ef".
    if (end < utf8.size() && lastBreak > start) end = lastBreak;
    lines.emplace_back(utf8.substr(start, end - start));
    start = end;
  }
  // An empty text still gives one line, so the result is never empty.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string FitUtf8(std::string_view utf8, const Font& font, int width) {
  if (font.textWidthUtf8(utf8) <= width) return std::string(utf8);
  static constexpr std::string_view kEllipsis = "\u2026";
  // The ellipsis gets its space first. With width 50, an ellipsis of 8 and characters of 10, room
  // is 42 and four characters are kept, 48 pixels in all.
  const int room = width - font.textWidthUtf8(kEllipsis);
  int used = 0;
  size_t cut = 0;
  // Characters are measured one by one: the fonts do not kern, so widths add up.
  for (size_t i = 0; i < utf8.size();) {
    const size_t next = i + CharacterLength(utf8, i);
    used += font.textWidthUtf8(utf8.substr(i, next - i));
    if (used > room) break;
    // Moves only past whole characters that fit, so the cut never splits a UTF-8 sequence.
    cut = next;
    i = next;
  }
  return std::string(utf8.substr(0, cut)) + std::string(kEllipsis);
}

void Painter::drawText(const RECTL& box, std::string_view cp850, const Font& font, Rgb color,
                       ULONG dtFlags) {
  // Narrowing a copy leaves the caller's clip as it was; the copy refers to the same surface.
  Painter inBox = *this;
  inBox.intersectClip(box);

  const FontMetrics& m = font.metrics();
  const LONG boxWidth = box.xRight - box.xLeft;
  std::vector<MnemonicText> lines;
  if (dtFlags & DT_WORDBREAK) {
    // Marks are stripped from each line after wrapping, because the underlined index must refer to
    // the line that is drawn.
    for (const std::string& line : WrapText(cp850, font, std::max<LONG>(boxWidth, 1))) {
      lines.push_back((dtFlags & DT_MNEMONIC) ? StripMnemonic(line) : MnemonicText{line});
    }
  } else {
    // Without DT_WORDBREAK the whole text is one line, and line ends in it do not break it.
    lines.push_back((dtFlags & DT_MNEMONIC) ? StripMnemonic(cp850)
                                            : MnemonicText{std::string(cp850)});
  }

  const LONG blockHeight = static_cast<LONG>(lines.size()) * m.height;
  LONG top = box.yTop;
  if (dtFlags & DT_VCENTER) {
    // With a box from 0 to 100 and a block of 40, top is 70 and the text reaches down to 30. A
    // taller block sticks out equally at both ends and is clipped. DT_VCENTER wins if DT_BOTTOM is
    // set too.
    top = box.yTop - (box.yTop - box.yBottom - blockHeight) / 2;
  } else if (dtFlags & DT_BOTTOM) {
    top = box.yBottom + blockHeight;
  }
  for (const MnemonicText& line : lines) {
    const LONG textWidth = font.textWidth(line.text);
    LONG x = box.xLeft;
    if (dtFlags & DT_CENTER) {
      // A line wider than the box gives a negative difference, so it overhangs on both sides and
      // the clip cuts it.
      x = box.xLeft + (boxWidth - textWidth) / 2;
    } else if (dtFlags & DT_RIGHT) {
      x = box.xRight - textWidth;
    }
    inBox.drawTextAt(x, top, line.text, font, color);
    if (line.underlined != std::string::npos) {
      const std::string_view text = line.text;
      // Measuring the text before the mnemonic finds where its underline starts. One byte is one
      // character in code page 850.
      const LONG from = x + font.textWidth(text.substr(0, line.underlined));
      const LONG to = from + font.textWidth(text.substr(line.underlined, 1));
      // One pixel below the baseline, thicker on scaled fonts.
      const LONG thickness = std::max(1, m.height / 14);
      // Extra thickness grows downward from y. With top 100, ascent 12 and height 28, y is 86 and
      // the thickness 2, so the underline covers y 85 and 86.
      const LONG y = top - m.ascent - 2;
      inBox.fillRect(RECTL{from, y - thickness + 1, to, y + 1}, color);
    }
    // y points upward, so the next line lies at a smaller value.
    top -= m.height;
  }
}

}  // namespace pm
