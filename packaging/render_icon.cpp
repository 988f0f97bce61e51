// SPDX-License-Identifier: GPL-3.0-or-later
// packaging/render_icon.cpp: draws the program's own window icon (the 16-colour icon of
// its resources) as the RGBA PNG files of a desktop's icon theme.
//   render_icon FOLDER SIZE...   writes FOLDER/SIZExSIZE/apps/kestrand.png for each SIZE
// Each pixel of an image is the average of the icon pixels it covers, weighted by the
// part of it they cover and by their opacity, so that scaling by whole factors keeps
// every pixel crisp and smaller sizes keep the outline without a fringe.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pm/resources.h"
#include "res/kestrand.h"

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Rgba SourcePixel(const IconRes& icon, int x, int y) {
  const int index = Digit(icon.rows[y][x]);
  if (index < 0) return {};
  const ULONG rgb = icon.palette[index];
  return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), 1.0};
}

// How much of source cell i (of n) falls into target cell j (of m), in source cells.
double Overlap(int i, int j, int n, int m) {
  const double from = double(j) * n / m;
  const double to = double(j + 1) * n / m;
  const double lo = i > from ? i : from;
  const double hi = i + 1 < to ? i + 1 : to;
  return hi > lo ? hi - lo : 0.0;
}

std::vector<unsigned char> Render(const IconRes& icon, int size) {
  std::vector<unsigned char> out(static_cast<size_t>(size) * size * 4);
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      Rgba sum;
      double area = 0;
      for (int sy = 0; sy < icon.height; ++sy) {
        const double wy = Overlap(sy, ty, icon.height, size);
        if (wy == 0) continue;
        for (int sx = 0; sx < icon.width; ++sx) {
          const double w = wy * Overlap(sx, tx, icon.width, size);
          if (w == 0) continue;
          const Rgba p = SourcePixel(icon, sx, sy);
          sum.r += p.r * p.a * w;
          sum.g += p.g * p.a * w;
          sum.b += p.b * p.a * w;
          sum.a += p.a * w;
          area += w;
        }
      }
      unsigned char* px = &out[(static_cast<size_t>(ty) * size + tx) * 4];
      const double alpha = area > 0 ? sum.a / area : 0;
      px[0] = sum.a > 0 ? static_cast<unsigned char>(sum.r / sum.a + 0.5) : 0;
      px[1] = sum.a > 0 ? static_cast<unsigned char>(sum.g / sum.a + 0.5) : 0;
      px[2] = sum.a > 0 ? static_cast<unsigned char>(sum.b / sum.a + 0.5) : 0;
      px[3] = static_cast<unsigned char>(alpha * 255 + 0.5);
    }
  }
  return out;
}

bool WriteRgbaPng(const std::string& path, const std::vector<unsigned char>& pixels, int size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
      png_write_row(png, &pixels[static_cast<size_t>(y) * size * 4]);
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_icon FOLDER SIZE...\n");
    return 2;
  }
  const ResourceModule& module = ProgramResources();
  const IconRes* icon = nullptr;
  for (size_t i = 0; i < module.iconCount; ++i) {
    if (module.icons[i].id == ID_RESOURCES) icon = &module.icons[i];
  }
  if (icon == nullptr) {
    std::fprintf(stderr, "render_icon: the program has no window icon\n");
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "render_icon: %s is no icon size\n", argv[i]);
      return 2;
    }
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "kestrand.png").string();
    if (error || !WriteRgbaPng(path, Render(*icon, size), size)) {
      std::fprintf(stderr, "render_icon: %s could not be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
