// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/screen_pixels.cpp: reads pixels back from the screenshots of a run.
#include "program/screen_pixels.h"

#include <png.h>

#include <vector>

namespace program {

// The id under which the client window appears in the dumps. ColourInside treats it apart from the
// controls, which lie inside it.
#define CLIENT_ID 32776

std::optional<uint32_t> PixelAt(const std::string& png, long x, long y) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return std::nullopt;
  // Set between the two read calls so that libpng converts whatever the file holds to three bytes
  // a pixel, the factor used in the index below.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  // Checked only after the finishing read, which also releases libpng's reading state; a return
  // between the two calls would have to free it.
  if (x < 0 || y < 0 || x >= (long)image.width || y >= (long)image.height) return std::nullopt;
  // The file stores its top row first while y counts from the bottom: with a height of 768, y = 0
  // is row 767.
  const size_t row = image.height - 1 - (size_t)y;
  const png_byte* p = &pixels[(row * image.width + (size_t)x) * 3];
  return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

std::vector<uint32_t> PixelRow(const std::string& png, long x, long y, long count) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  // x + count may equal the width, so a row can end exactly at the right edge.
  if (x < 0 || y < 0 || count < 0 || x + count > (long)image.width || y >= (long)image.height) {
    return {};
  }
  std::vector<uint32_t> out;
  const size_t row = image.height - 1 - (size_t)y;
  for (long i = 0; i < count; ++i) {
    const png_byte* p = &pixels[(row * image.width + (size_t)(x + i)) * 3];
    out.push_back((uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]);
  }
  return out;
}

std::optional<uint32_t> ColourInside(const std::string& png, const std::string& transcript,
                                     int id) {
  const std::optional<Rect> frame = FrameRect(transcript);
  const std::vector<Dump> clients = DumpsOf(transcript, CLIENT_ID);
  if (!frame || clients.empty()) return std::nullopt;
  const Dump& client = clients.back();
  // Dumped positions are relative to the parent, so frame, client and control offsets add up to
  // the screen point.
  long x = frame->x + client.field("x");
  long y = frame->y + client.field("y");
  long cx = client.field("cx");
  long cy = client.field("cy");
  if (id != CLIENT_ID) {
    const std::vector<Dump> controls = DumpsOf(transcript, id);
    if (controls.empty()) return std::nullopt;
    x += controls.back().field("x");
    y += controls.back().field("y");
    cx = controls.back().field("cx");
    cy = controls.back().field("cy");
  } else {
    // Inside the client but outside every control: the strip right of the labels.
    x += cx - cx / 8;
    // In a 600 x 400 client the point is (525, 367).
    y += cy - cy / 12;
    return PixelAt(png, x, y);
  }
  return PixelAt(png, x + cx / 2, y + cy / 4);
}

}  // namespace program
