// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/font.cpp: fonts by presentation-parameter name, rasterised with
// FreeType from the faces that fontconfig (or a pinned file) gives.
//
// Every face name maps to one of two faces: a fixed-pitch one (DejaVu Sans Mono) for the
// names in the table below and any name holding "Mono" or "Courier", and a proportional
// one (DejaVu Sans) for everything else. The em size is the points at 96 dots per inch
// times the scale, so "8.Courier" is 11 pixels at scale 1. UTF-8 text takes each character
// the face lacks from a fallback face: one already opened that has it, else the one
// fontconfig matches for it.
#include "platform/pm/paint/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/charset/utf8.h"
#include "platform/pm/paint/bitmap_font.h"
#include "platform/pm/paint/cp850.h"
#include "platform/pm/paint/geometric_glyphs.h"
#include "platform/pm/paint/raster.h"

namespace pm {

namespace {

constexpr int kDefaultPoints = 9;

enum class FaceKind { FixedPitch, Proportional };

struct FaceName {
  const char* name;
  FaceKind kind;
};

// The face names the program and its users give, and the face each one is drawn with.
constexpr std::array<FaceName, 7> kFaceTable = {{
    {"Courier", FaceKind::FixedPitch},
    {"System Monospaced", FaceKind::FixedPitch},
    {"System VIO", FaceKind::FixedPitch},
    {"Helv", FaceKind::Proportional},
    {"Helvetica", FaceKind::Proportional},
    {"WarpSans", FaceKind::Proportional},
    {"System Proportional", FaceKind::Proportional},
}};

// The file names looked for in KESTRAND_FONT_DIR, and the fontconfig patterns tried in
// order, for each kind.
struct FaceSource {
  const char* fileName;
  std::array<const char*, 2> patterns;
};
constexpr FaceSource kFixedSource = {"DejaVuSansMono.ttf",
                                     {"DejaVu Sans Mono:style=Book", "monospace:spacing=mono"}};
constexpr FaceSource kProportionalSource = {"DejaVuSans.ttf",
                                            {"DejaVu Sans:style=Book", "sans-serif"}};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct ParsedName {
  int points = kDefaultPoints;
  std::string face;
};

ParsedName ParseName(std::string_view name) {
  ParsedName parsed;
  size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
    ++digits;
  }
  if (digits > 0 && digits < name.size() && name[digits] == '.') {
    const int points =
        std::atoi(std::string(name.substr(0, std::min<size_t>(digits, 4))).c_str());
    if (points > 0) parsed.points = std::min(points, 200);
    name.remove_prefix(digits + 1);
  }
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  parsed.face = std::string(name);
  return parsed;
}

FaceKind KindOfFace(std::string_view face) {
  const std::string lower = Lower(face);
  for (const FaceName& entry : kFaceTable) {
    if (lower == Lower(entry.name)) return entry.kind;
  }
  if (lower.find("mono") != std::string::npos || lower.find("courier") != std::string::npos) {
    return FaceKind::FixedPitch;
  }
  return FaceKind::Proportional;
}

// --- FreeType handles ------------------------------------------------------------------

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const;
};

// The process's FreeType library; opening and closing faces is serialised on its lock,
// as FreeType asks.
class FreeTypeLibrary {
 public:
  // Never destroyed: fonts may be released by other objects' destructors at exit.
  static FreeTypeLibrary& Instance() {
    static FreeTypeLibrary* library = new FreeTypeLibrary;
    return *library;
  }
  FT_Library get() const { return library_.get(); }
  std::mutex& lock() { return mutex_; }

 private:
  FreeTypeLibrary() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_.reset(library);
  }
  std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter> library_;
  std::mutex mutex_;
};

void FaceDeleter::operator()(FT_Face face) const {
  std::lock_guard guard(FreeTypeLibrary::Instance().lock());
  FT_Done_Face(face);
}

using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

FaceHandle OpenFace(const std::string& path, int pixelSize, int faceIndex = 0) {
  FreeTypeLibrary& library = FreeTypeLibrary::Instance();
  std::lock_guard guard(library.lock());
  if (!library.get()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), faceIndex, &face) != 0) return nullptr;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return FaceHandle(face);
}

// --- The FreeType font -----------------------------------------------------------------

struct Glyph {
  int width = 0;
  int rows = 0;
  int left = 0;  // from the pen to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  std::vector<uint8_t> coverage;
};

class FreeTypeFont;

// The faces that characters missing from the main faces are drawn from, at each size.
std::shared_ptr<const FreeTypeFont> FallbackFor(char32_t codePoint, int pixelSize);

// Calls f with each character of a UTF-8 text; a byte that starts no character is U+FFFD.
template <typename F>
void ForEachCodePoint(std::string_view utf8, F&& f) {
  size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      ++i;
      f(static_cast<char32_t>(byte));
      continue;
    }
    f(charset::DecodeUtf8(utf8, i).value_or(U'\uFFFD'));
  }
}

class FreeTypeFont final : public Font {
 public:
  explicit FreeTypeFont(FaceHandle face) : face_(std::move(face)) {
    const FT_Size_Metrics& size = face_->size->metrics;
    metrics_.ascent = static_cast<int>((size.ascender + 63) >> 6);
    metrics_.height = metrics_.ascent + static_cast<int>((-size.descender + 63) >> 6);
    metrics_.fixedPitch = FT_IS_FIXED_WIDTH(face_.get());
    // Only the letters are measured now, for the average width; every other character
    // when it is first measured or drawn.
    advances_.fill(kUnmeasured);
    int sum = 0;
    for (char c = 'a'; c <= 'z'; ++c) sum += measure(static_cast<unsigned char>(c));
    for (char c = 'A'; c <= 'Z'; ++c) sum += measure(static_cast<unsigned char>(c));
    metrics_.averageWidth = std::max(1, (sum + 26) / 52);
    pixelSize_ = face_->size->metrics.y_ppem;
  }

  const FontMetrics& metrics() const override { return metrics_; }

  int textWidth(std::string_view cp850) const override {
    std::lock_guard guard(mutex_);
    int width = 0;
    for (char c : cp850) width += advance(static_cast<unsigned char>(c));
    return width;
  }

  void draw(Surface& surface, int x, int top, std::string_view cp850, Rgb color, int clipLeft,
            int clipTop, int clipRight, int clipBottom) const override {
    const raster::Box clip =
        raster::ClipToSurface(surface, raster::Box{clipLeft, clipTop, clipRight, clipBottom});
    if (clip.empty() || top >= clip.bottom || top + metrics_.height <= clip.top) return;
    const int baseline = top + metrics_.ascent;
    std::lock_guard guard(mutex_);
    int pen = x;
    for (char c : cp850) {
      const auto byte = static_cast<unsigned char>(c);
      const int width = advance(byte);
      if (pen >= clip.right) break;
      // A glyph may overhang its advance a little; skip only those well left of the clip.
      if (pen + width + metrics_.height >= clip.left &&
          !DrawGeometricGlyph(surface, clip, byte, pen, top, width, metrics_.height, color)) {
        blit(surface, clip, glyph(byte), pen, baseline, color);
      }
      pen += width;
    }
  }

  int textWidthUtf8(std::string_view utf8) const override {
    int width = 0;
    std::vector<char32_t> missing;  // characters this face lacks, measured after
    {
      std::lock_guard guard(mutex_);
      ForEachCodePoint(utf8, [&](char32_t c) {
        const int own = ownAdvance(c);
        if (own >= 0) {
          width += own;
        } else {
          missing.push_back(c);
        }
      });
    }
    for (char32_t c : missing) width += wideAdvance(c);
    return width;
  }

  void drawUtf8(Surface& surface, int x, int top, std::string_view utf8, Rgb color,
                int clipLeft, int clipTop, int clipRight, int clipBottom) const override {
    const raster::Box clip =
        raster::ClipToSurface(surface, raster::Box{clipLeft, clipTop, clipRight, clipBottom});
    if (clip.empty() || top >= clip.bottom || top + metrics_.height <= clip.top) return;
    const int baseline = top + metrics_.ascent;
    int pen = x;
    bool pastClip = false;
    ForEachCodePoint(utf8, [&](char32_t c) {
      if (pastClip) return;
      const Source source = sourceOf(c);
      const int width = source.font ? source.font->advanceOwn(c) : boxWidth();
      if (pen >= clip.right) {
        pastClip = true;
        return;
      }
      if (pen + width + metrics_.height >= clip.left) {
        if (source.font) {
          source.font->blitOwn(surface, clip, c, pen, baseline, color);
        } else {
          drawBox(surface, clip, pen, baseline, color);
        }
      }
      pen += width;
    });
  }

  // Whether the face has a glyph for the character.
  bool has(char32_t c) const {
    std::lock_guard guard(mutex_);
    return FT_Get_Char_Index(face_.get(), c) != 0;
  }

  // The advance and the drawing of a character this face has.
  int advanceOwn(char32_t c) const {
    std::lock_guard guard(mutex_);
    return wideGlyph(c).advance;
  }
  void blitOwn(Surface& surface, const raster::Box& clip, char32_t c, int pen, int baseline,
               Rgb color) const {
    std::lock_guard guard(mutex_);
    blit(surface, clip, wideGlyph(c).glyph, pen, baseline, color);
  }

 private:
  struct Source {
    const FreeTypeFont* font = nullptr;  // null: no face has the character
    std::shared_ptr<const FreeTypeFont> keep;
  };

  Source sourceOf(char32_t c) const {
    if (has(c)) return Source{this, nullptr};
    std::shared_ptr<const FreeTypeFont> fallback = FallbackFor(c, pixelSize_);
    return Source{fallback.get(), fallback};
  }

  // The advance of a character in this face, negative when the face lacks it; those of
  // the first pages are looked up in a table. Called with mutex_ held.
  int ownAdvance(char32_t c) const {
    if (c < kDirectAdvances) {
      int& slot = directAdvances_[c];
      if (slot == kUnmeasured) {
        slot = FT_Get_Char_Index(face_.get(), c) != 0 ? wideGlyph(c).advance : kLacking;
      }
      return slot;
    }
    if (FT_Get_Char_Index(face_.get(), c) == 0) return kLacking;
    return wideGlyph(c).advance;
  }

  int wideAdvance(char32_t c) const {
    const Source source = sourceOf(c);
    return source.font ? source.font->advanceOwn(c) : boxWidth();
  }

  // The box for a character that no face has: a hollow rectangle about a digit wide.
  int boxWidth() const { return std::max(4, metrics_.averageWidth); }
  void drawBox(Surface& surface, const raster::Box& clip, int pen, int baseline,
               Rgb color) const {
    const int left = pen + 1;
    const int right = pen + boxWidth() - 1;
    const int top = baseline - std::max(3, metrics_.ascent * 3 / 4);
    const int bottom = baseline;
    raster::FillBox(surface, clip, left, top, right, top + 1, color);
    raster::FillBox(surface, clip, left, bottom - 1, right, bottom, color);
    raster::FillBox(surface, clip, left, top, left + 1, bottom, color);
    raster::FillBox(surface, clip, right - 1, top, right, bottom, color);
  }

  struct WideGlyph {
    int advance = 0;
    Glyph glyph;
  };

  // The glyph of any character, rendered on first use. Called with mutex_ held.
  const WideGlyph& wideGlyph(char32_t c) const {
    auto found = wide_.find(c);
    if (found != wide_.end()) return found->second;
    WideGlyph& slot = wide_[c];
    const FT_UInt index = FT_Get_Char_Index(face_.get(), c);
    if (FT_Load_Glyph(face_.get(), index, FT_LOAD_DEFAULT) == 0) {
      slot.advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
      if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        slot.glyph = Copy(face_->glyph);
      }
    }
    return slot;
  }

  static Glyph Copy(FT_GlyphSlot rendered) {
    Glyph g;
    const FT_Bitmap& bitmap = rendered->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.left = rendered->bitmap_left;
    g.top = rendered->bitmap_top;
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int r = 0; r < g.rows; ++r) {
      const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
    }
    return g;
  }

  FT_UInt glyphIndex(unsigned char byte) const {
    return FT_Get_Char_Index(face_.get(), Cp850ToUnicode(byte));
  }

  // The hinted advance of a character's glyph, 0 where the face has none. Called with
  // mutex_ held, or from the constructor.
  int measure(unsigned char byte) const {
    int& slot = advances_[byte];
    if (slot != kUnmeasured) return slot;
    slot = 0;
    if (FT_Load_Glyph(face_.get(), glyphIndex(byte), FT_LOAD_DEFAULT) == 0) {
      slot = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    }
    return slot;
  }

  // How far a character moves the pen. Shapes drawn by geometry take a whole cell even
  // where the face lacks the glyph. Called with mutex_ held.
  int advance(unsigned char byte) const {
    const int width = measure(byte);
    return width <= 0 && IsGeometricGlyph(byte) ? metrics_.averageWidth : width;
  }

  // Called with mutex_ held.
  const Glyph& glyph(unsigned char byte) const {
    std::optional<Glyph>& slot = glyphs_[byte];
    if (slot) return *slot;
    slot.emplace();
    if (FT_Load_Glyph(face_.get(), glyphIndex(byte), FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      *slot = Copy(face_->glyph);
    }
    return *slot;
  }

  static void blit(Surface& surface, const raster::Box& clip, const Glyph& g, int pen,
                   int baseline, Rgb color) {
    const int left = pen + g.left;
    const int top = baseline - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const int y = top + r;
      if (y < clip.top || y >= clip.bottom) continue;
      const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(r) * g.width;
      for (int col = 0; col < g.width; ++col) {
        const int x = left + col;
        if (x >= clip.left && x < clip.right)
          raster::BlendPixel(surface, x, y, color, coverage[col]);
      }
    }
  }

  FaceHandle face_;
  FontMetrics metrics_;
  static constexpr int kUnmeasured = -1;
  mutable std::mutex mutex_;  // the face and the caches, shared by painting threads
  mutable std::array<int, 256> advances_{};
  mutable std::array<std::optional<Glyph>, 256> glyphs_;
  mutable std::unordered_map<char32_t, WideGlyph> wide_;
  static constexpr char32_t kDirectAdvances = 0x600;  // Latin, Greek, Cyrillic, ...
  static constexpr int kLacking = -2;
  mutable std::array<int, kDirectAdvances> directAdvances_ = MakeUnmeasured();
  static constexpr std::array<int, kDirectAdvances> MakeUnmeasured() {
    std::array<int, kDirectAdvances> a{};
    for (int& v : a) v = kUnmeasured;
    return a;
  }
  int pixelSize_ = 0;
};

// --- Finding faces and keeping fonts ---------------------------------------------------

struct FontConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The process's fontconfig configuration, loaded once and released at exit (fontconfig
// keeps offsets, not pointers, inside it, so a leak checker would count it lost);
// matches are serialised on its lock.
struct FontConfig {
  std::unique_ptr<FcConfig, FontConfigDeleter> config;
  std::mutex mutex;
};
FontConfig& TheFontConfig() {
  static FontConfig fc{std::unique_ptr<FcConfig, FontConfigDeleter>(FcInitLoadConfigAndFonts()),
                       {}};
  return fc;
}

std::string MatchWithFontconfig(const char* patternText) {
  FontConfig& fc = TheFontConfig();
  std::lock_guard guard(fc.mutex);
  FcConfig* config = fc.config.get();
  if (!config) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
  if (!pattern) return {};
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

// The face file and index fontconfig gives for a character, when the face it matches
// really has the character.
struct FaceFile {
  std::string path;
  int index = 0;
  bool operator<(const FaceFile& other) const {
    return std::tie(path, index) < std::tie(other.path, other.index);
  }
};
std::optional<FaceFile> MatchCharacter(char32_t codePoint) {
  FontConfig& fc = TheFontConfig();
  std::lock_guard guard(fc.mutex);
  FcConfig* config = fc.config.get();
  if (!config) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (!pattern || !wanted) {
    if (pattern) FcPatternDestroy(pattern);
    if (wanted) FcCharSetDestroy(wanted);
    return std::nullopt;
  }
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::optional<FaceFile> found;
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
      FcCharSetHasChar(has, codePoint) &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FaceFile{reinterpret_cast<const char*>(file), index};
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcCharSetDestroy(wanted);
  return found;
}

// The fallback faces: which face each character asked for comes from (the faces found
// so far are tried before fontconfig is asked), and the fonts opened from them.
class FallbackFaces {
 public:
  static FallbackFaces& Instance() {
    static FallbackFaces* faces = new FallbackFaces;
    return *faces;
  }

  std::shared_ptr<const FreeTypeFont> get(char32_t codePoint, int pixelSize) {
    std::lock_guard guard(mutex_);
    auto known = faceOf_.find(codePoint);
    int face = known != faceOf_.end() ? known->second : find(codePoint);
    if (known == faceOf_.end()) faceOf_.emplace(codePoint, face);
    if (face < 0) return nullptr;
    auto& font = fonts_[{face, pixelSize}];
    if (!font) {
      if (FaceHandle handle = OpenFace(files_[face].path, pixelSize, files_[face].index)) {
        font = std::make_shared<FreeTypeFont>(std::move(handle));
      }
    }
    return font;
  }

 private:
  // Called with mutex_ held.
  int find(char32_t codePoint) {
    for (size_t i = 0; i < probes_.size(); ++i) {
      if (probes_[i] && probes_[i]->has(codePoint)) return static_cast<int>(i);
    }
    const std::optional<FaceFile> file = MatchCharacter(codePoint);
    if (!file) return -1;
    for (size_t i = 0; i < files_.size(); ++i) {
      if (!(files_[i] < *file) && !(*file < files_[i])) return -1;  // it lacks the glyph
    }
    FaceHandle handle = OpenFace(file->path, 12, file->index);
    if (!handle || FT_Get_Char_Index(handle.get(), codePoint) == 0) return -1;
    files_.push_back(*file);
    probes_.push_back(std::make_shared<FreeTypeFont>(std::move(handle)));
    return static_cast<int>(files_.size() - 1);
  }

  std::mutex mutex_;
  std::vector<FaceFile> files_;
  std::vector<std::shared_ptr<const FreeTypeFont>> probes_;  // each file at one size
  std::unordered_map<char32_t, int> faceOf_;                 // -1: no face has it
  std::map<std::pair<int, int>, std::shared_ptr<const FreeTypeFont>> fonts_;
};

std::shared_ptr<const FreeTypeFont> FallbackFor(char32_t codePoint, int pixelSize) {
  return FallbackFaces::Instance().get(codePoint, pixelSize);
}

class FontCache {
 public:
  // Never destroyed, like the library its faces come from.
  static FontCache& Instance() {
    static FontCache* cache = new FontCache;
    return *cache;
  }

  std::shared_ptr<const Font> get(FaceKind kind, int pixelSize) {
    std::lock_guard guard(mutex_);
    auto& fonts = kind == FaceKind::FixedPitch ? fixed_ : proportional_;
    auto found = fonts.find(pixelSize);
    if (found != fonts.end()) return found->second;
    std::shared_ptr<const Font> font;
    if (const std::string file = faceFile(kind); !file.empty()) {
      if (FaceHandle face = OpenFace(file, pixelSize)) {
        font = std::make_shared<FreeTypeFont>(std::move(face));
      }
    }
    if (!font) {
      if (!warnedNoFace_) {
        std::fprintf(stderr,
                     "Kestrand/2: no font file could be loaded (fontconfig found none and "
                     "KESTRAND_FONT_DIR names none); text is drawn with a built-in font.\n");
        warnedNoFace_ = true;
      }
      font = MakeBitmapFont(pixelSize);
    }
    fonts.emplace(pixelSize, font);
    return font;
  }

  void pin(const std::string& fixedFile, const std::string& proportionalFile) {
    std::lock_guard guard(mutex_);
    pinnedFixed_ = fixedFile;
    pinnedProportional_ = proportionalFile;
    resolvedFixed_.reset();
    resolvedProportional_.reset();
    fixed_.clear();
    proportional_.clear();
  }

 private:
  // Called with mutex_ held.
  std::string faceFile(FaceKind kind) {
    const bool fixed = kind == FaceKind::FixedPitch;
    std::optional<std::string>& resolved = fixed ? resolvedFixed_ : resolvedProportional_;
    if (!resolved)
      resolved = findFaceFile(fixed ? pinnedFixed_ : pinnedProportional_,
                              fixed ? kFixedSource : kProportionalSource, fixed);
    return *resolved;
  }

  static std::string findFaceFile(const std::string& pinned, const FaceSource& source,
                                  bool fixed) {
    if (!pinned.empty()) return pinned;
    if (const char* dir = std::getenv("KESTRAND_FONT_DIR"); dir && *dir) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / source.fileName;
      std::error_code ignored;
      if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
    }
    std::string firstLoadable;
    for (const char* pattern : source.patterns) {
      std::string file = MatchWithFontconfig(pattern);
      if (file.empty()) continue;
      FaceHandle face = OpenFace(file, 12);
      if (!face) continue;
      if (!fixed || FT_IS_FIXED_WIDTH(face.get())) return file;
      if (firstLoadable.empty()) firstLoadable = file;
    }
    return firstLoadable;
  }

  std::mutex mutex_;
  std::string pinnedFixed_, pinnedProportional_;
  std::optional<std::string> resolvedFixed_, resolvedProportional_;
  std::map<int, std::shared_ptr<const Font>> fixed_, proportional_;
  bool warnedNoFace_ = false;
};

}  // namespace

int Font::textWidthUtf8(std::string_view utf8) const {
  return textWidth(Utf8TextToCp850(utf8));
}

void Font::drawUtf8(Surface& surface, int x, int top, std::string_view utf8, Rgb color,
                    int clipLeft, int clipTop, int clipRight, int clipBottom) const {
  draw(surface, x, top, Utf8TextToCp850(utf8), color, clipLeft, clipTop, clipRight, clipBottom);
}

std::shared_ptr<const Font> Font::Get(std::string_view presParamName, int scale) {
  const ParsedName parsed = ParseName(presParamName);
  const FaceKind kind = parsed.face.empty() ? FaceKind::Proportional : KindOfFace(parsed.face);
  return FontCache::Instance().get(kind, PixelSize(presParamName, scale));
}

std::string_view Font::DefaultName() { return "9.WarpSans"; }

std::shared_ptr<const Font> Font::GetFromFile(const std::string& path, int pixelSize) {
  FaceHandle face = OpenFace(path, std::clamp(pixelSize, 1, 1000));
  if (!face) return nullptr;
  return std::make_shared<FreeTypeFont>(std::move(face));
}

void Font::PinFaceFiles(const std::string& fixedPitchFile,
                        const std::string& proportionalFile) {
  FontCache::Instance().pin(fixedPitchFile, proportionalFile);
}

int Font::PixelSize(std::string_view presParamName, int scale) {
  const int points = ParseName(presParamName).points;
  return static_cast<int>(std::lround(points * 96.0 / 72.0)) * std::clamp(scale, 1, 8);
}

bool Font::IsFixedPitchName(std::string_view presParamName) {
  const ParsedName parsed = ParseName(presParamName);
  return !parsed.face.empty() && KindOfFace(parsed.face) == FaceKind::FixedPitch;
}

}  // namespace pm
