// SPDX-License-Identifier: GPL-3.0-or-later
// The trash's text forms: the names other desktop tools read back must be the very bytes
// of the original path, and a damaged info file is refused rather than misread.
#include "platform/dos/core/trash_info.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
  const char* path;
  const char* encoded;
};

class PercentEncodedTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodedTest, KeepsEveryByteAndRoundTrips) {
  const auto& c = GetParam();
  EXPECT_EQ(dos::PercentEncoded(c.path), c.encoded) << "the path " << c.path;
  EXPECT_EQ(dos::PercentDecoded(c.encoded), std::optional<std::string>(c.path));
}

INSTANTIATE_TEST_SUITE_P(All, PercentEncodedTest,
                         testing::Values(EncodeCase{"/home/u/Notes.txt", "/home/u/Notes.txt"},
                                         EncodeCase{"/a b/100%.txt", "/a%20b/100%25.txt"},
                                         EncodeCase{"/\xC3\xA9t\xC3\xA9\n#?=",
                                                    "/%C3%A9t%C3%A9%0A%23%3F%3D"},
                                         EncodeCase{"/x\xFF", "/x%FF"}));

TEST(PercentDecodedTest, RefusesBrokenEscapes) {
  for (const char* text : {"/a%2", "/a%", "/a%G0"}) {
    EXPECT_EQ(dos::PercentDecoded(text), std::nullopt) << text;
  }
  EXPECT_EQ(dos::PercentDecoded("/a%2f"), std::optional<std::string>("/a/"));
}

TEST(TrashInfoTest, WritesAndReadsTheInfoFile) {
  const std::string text = dos::TrashInfoText("/a b/c", 0);
  ASSERT_EQ(text.rfind("[Trash Info]\nPath=/a%20b/c\nDeletionDate=", 0), 0u) << text;
  auto info = dos::ParseTrashInfo(text);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->path, "/a b/c");

  // Another group's Path is not the entry's; a file without the group is not an entry.
  info = dos::ParseTrashInfo("[Other]\nPath=/x\n[Trash Info]\r\nPath=rel/y\r\n");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->path, "rel/y");
  EXPECT_EQ(dos::ParseTrashInfo("Path=/x\n"), std::nullopt);
  EXPECT_EQ(dos::ParseTrashInfo("[Trash Info]\nPath=/x%zz\n"), std::nullopt);
}

}  // namespace
