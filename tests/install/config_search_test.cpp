// SPDX-License-Identifier: GPL-3.0-or-later
// tests/install/config_search_test.cpp: the folders the configuration file is looked for
// in, from the variables of the XDG base directory rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/config_search.h"
#include "support/case_name.h"

namespace {

// Each case feeds one set of environment values to dos::ConfigCandidates and compares the whole
// returned list, so a missing, extra or reordered path fails. The cases are plain strings and the
// expected paths need not exist on disk.
struct CandidateCase {
  const char* name;
  // Expected first and unchanged, even as a DOS path; when empty it adds no entry.
  const char* beside;
  // Filled by position: home, config home, config dirs. Null and "" are expected to act alike.
  dos::ConfigEnvironment env;
  std::vector<std::string> expected;
};

class ConfigCandidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(ConfigCandidates, FollowTheXdgRules) {
  const CandidateCase& c = GetParam();
  // The dos:: qualifier is needed, since the fixture has the same name.
  EXPECT_EQ(dos::ConfigCandidates(c.beside, c.env, "kestrand/kestrand.ini"), c.expected);
}

// Expected last whenever the config dirs are null, empty or all relative.
const char kSystem[] = "/etc/xdg/kestrand/kestrand.ini";

// In "/a::b:/c/:/" the empty entry and relative b drop out, leaving /a, /c and / in order, with no
// doubled slash.
INSTANTIATE_TEST_SUITE_P(
    All, ConfigCandidates,
    testing::Values(
        CandidateCase{
            "Defaults",
            "C:\\APPS\\kestrand.ini",
            {"/home/ann", nullptr, nullptr},
            {"C:\\APPS\\kestrand.ini", "/home/ann/.config/kestrand/kestrand.ini", kSystem}},
        CandidateCase{"NoBeside",
                      "",
                      {"/home/ann/", "", ""},
                      {"/home/ann/.config/kestrand/kestrand.ini", kSystem}},
        CandidateCase{"ConfigHomeSet",
                      "",
                      {"/home/ann", "/cfg/", nullptr},
                      {"/cfg/kestrand/kestrand.ini", kSystem}},
        CandidateCase{"RelativeConfigHome", "", {"/home/ann", "cfg", nullptr}, {kSystem}},
        CandidateCase{"NoHome", "", {nullptr, nullptr, nullptr}, {kSystem}},
        CandidateCase{"RelativeHome", "", {"ann", nullptr, nullptr}, {kSystem}},
        CandidateCase{
            "ConfigDirsInOrder",
            "",
            {nullptr, nullptr, "/a::b:/c/:/"},
            {"/a/kestrand/kestrand.ini", "/c/kestrand/kestrand.ini", "/kestrand/kestrand.ini"}},
        CandidateCase{"OnlyRelativeConfigDirs", "", {nullptr, nullptr, "a:b"}, {kSystem}}),
    case_name::ByName());

}  // namespace
