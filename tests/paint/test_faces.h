// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/test_faces.h: the known face files the painting tests draw with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pm/paint/font.h"

namespace paint_test {

inline constexpr const char* kMonoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline bool FacesInstalled() {
  return std::filesystem::exists(kMonoFile) && std::filesystem::exists(kSansFile);
}

// Pins Font::Get to the known faces for the test's lifetime.
class PinnedFaces : public testing::Test {
 protected:
  void SetUp() override {
    if (!FacesInstalled()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    pm::Font::PinFaceFiles(kMonoFile, kSansFile);
  }
  void TearDown() override { pm::Font::PinFaceFiles("", ""); }
};

}  // namespace paint_test
