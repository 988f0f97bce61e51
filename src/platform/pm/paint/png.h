// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/png.h: surfaces to and from PNG files (8-bit RGB).
#pragma once

#include <optional>
#include <string>

#include "platform/pm/paint/surface.h"

namespace pm {

// Writes the surface as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const Surface& surface, const std::string& path);

// Reads a PNG of any colour type (alpha is dropped, grey becomes RGB); std::nullopt when
// the file is missing or is no readable PNG.
std::optional<Surface> ReadPng(const std::string& path);

}  // namespace pm
