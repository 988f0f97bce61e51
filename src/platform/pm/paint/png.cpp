// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/png.cpp: PNG files through libpng's simplified interface.
#include "platform/pm/paint/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace pm {

namespace {

// Frees libpng's state for an image however the reading or writing ends.
class PngImage {
 public:
  // libpng expects the structure zeroed and its version set before any other call.
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  // Also correct when libpng holds nothing for the image, so each early return can rely on it.
  ~PngImage() { png_image_free(&image_); }
  // A copy would share libpng's internal state and free it twice.
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* get() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

bool WritePng(const Surface& surface, const std::string& path) {
  if (surface.width() <= 0 || surface.height() <= 0) return false;
  // The cast comes first so that the whole product is computed in size_t, not int.
  std::vector<png_byte> rgb(static_cast<size_t>(surface.width()) * surface.height() * 3);
  size_t i = 0;
  for (int y = 0; y < surface.height(); ++y) {
    const uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      // Each cast keeps the low byte, so 0x123456 is written as 0x12, 0x34, 0x56.
      rgb[i++] = static_cast<png_byte>(row[x] >> 16);
      rgb[i++] = static_cast<png_byte>(row[x] >> 8);
      rgb[i++] = static_cast<png_byte>(row[x]);
    }
  }
  PngImage image;
  image.get()->width = static_cast<png_uint_32>(surface.width());
  image.get()->height = static_cast<png_uint_32>(surface.height());
  image.get()->format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding, as the loop above
  // filled them.
  return png_image_write_to_file(image.get(), path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::optional<Surface> ReadPng(const std::string& path) {
  PngImage image;
  if (png_image_begin_read_from_file(image.get(), path.c_str()) == 0) return std::nullopt;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.get()->format = PNG_FORMAT_RGB;
  const png_uint_32 width = image.get()->width;
  const png_uint_32 height = image.get()->height;
  // Checked before the buffer is allocated, since the sizes come from the file. The largest
  // accepted image, 32768 by 32768, needs 3 GiB at three bytes a pixel.
  if (width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15) return std::nullopt;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(*image.get()));
  // Alpha is composed over black, matching a surface that has none.
  const png_color black{0, 0, 0};
  // The pixel data is decoded only here, so a file with a good header can still fail.
  if (png_image_finish_read(image.get(), &black, rgb.data(), 0, nullptr) == 0) {
    return std::nullopt;
  }
  Surface surface(static_cast<int>(width), static_cast<int>(height));
  size_t i = 0;
  for (int y = 0; y < surface.height(); ++y) {
    uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      row[x] = (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
      i += 3;
    }
  }
  return surface;
}

}  // namespace pm
