// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/option_table_test.cpp: the options table against what users read about
// it: the manual's entry of each key with the default it states, and the sample
// kestrand.ini, whose line for each key must set the option's default.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "config/config.h"
#include "support/e2e.h"

namespace {

// The keys the reader takes besides the options (the user programs' cfNN and cnNN aside).
const std::set<std::string> kOtherKeys = {"dirl", "dirr", "sort", "entr"};

bool IsOption(const std::string& key) {
  for (ULONG i = 0; i < g_optionCount; ++i) {
    if (key == g_optionTable[i].key) return true;
  }
  return false;
}

bool IsProgramKey(const std::string& key) {
  return std::regex_match(key, std::regex("c[fn]\\d\\d"));
}

const std::string kManual = e2e::ReadFile(KESTRAND_SOURCE_DIR "/docs/man/kestrand.1");
const std::string kSample = e2e::ReadFile(KESTRAND_SOURCE_DIR "/src/res/kestrand.ini");

// The manual's entry of a key: from its ".B key" line to the next entry, on one line.
std::string ManualEntry(const std::string& key) {
  const size_t at = kManual.find("\n.B " + key + "\n");
  if (at == std::string::npos) return "";
  const size_t end = kManual.find("\n.TP", at + 1);
  const std::string entry =
      kManual.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return std::regex_replace(entry, std::regex("\n"), " ");
}

// What the manual's entry of an option states: its default, and the value the sample
// kestrand.ini gives it where that differs ("(default off; the installed sample turns it
// on)"). Empty when it states no default.
struct Stated {
  std::string byDefault;
  std::string inSample;
};
Stated StatedFor(const std::string& key) {
  static const std::regex stated(
      "\\(default:? (?:the option is )?(on|off)(?:; the installed sample turns it "
      "(on|off))?\\)");
  std::smatch m;
  const std::string entry = ManualEntry(key);
  if (!std::regex_search(entry, m, stated)) return {};
  return {m[1], m[2].matched ? m[2].str() : m[1].str()};
}

TEST(OptionTable, ManualGivesEveryOptionWithItsDefault) {
  ASSERT_FALSE(kManual.empty()) << "docs/man/kestrand.1 could not be read";
  for (ULONG i = 0; i < g_optionCount; ++i) {
    const OPTIONDEF& option = g_optionTable[i];
    ASSERT_FALSE(ManualEntry(option.key).empty())
        << "the manual does not describe the key " << option.key;
    const Stated stated = StatedFor(option.key);
    ASSERT_FALSE(stated.byDefault.empty()) << "the manual does not say the default of "
                                           << option.key << ": " << ManualEntry(option.key);
    EXPECT_EQ(stated.byDefault == "on" ? 1u : 0u, option.defaultValue)
        << "the manual says " << option.key << " is " << stated.byDefault << " by default";
  }
}

TEST(OptionTable, EveryKeyTheManualDescribesIsRead) {
  const std::regex entry("\n\\.TP[^\n]*\n\\.B ([a-z0-9]{4})\n");
  int described = 0;
  for (std::sregex_iterator it(kManual.begin(), kManual.end(), entry), end; it != end; ++it) {
    const std::string key = (*it)[1];
    ++described;
    EXPECT_TRUE(IsOption(key) || kOtherKeys.count(key) != 0)
        << "the manual describes the key " << key << ", which the reader does not take";
  }
  EXPECT_GE(described, static_cast<int>(g_optionCount)) << "the manual's keys were not found";
}

// The sample sets every option, to the value the manual says it has there: the default
// unless the manual says otherwise.
TEST(OptionTable, SampleSetsEveryOptionAsTheManualSays) {
  ASSERT_FALSE(kSample.empty()) << "src/res/kestrand.ini could not be read";
  for (int unset = 0; unset < 2; ++unset) {
    for (ULONG i = 0; i < g_optionCount; ++i) *g_optionTable[i].flag = (ULONG)unset;
    ApplyConfigText(kSample.c_str(), kSample.size());
    for (ULONG i = 0; i < g_optionCount; ++i) {
      const OPTIONDEF& option = g_optionTable[i];
      const std::string inSample = StatedFor(option.key).inSample;
      EXPECT_EQ(*option.flag, inSample == "on" ? 1u : 0u)
          << "the sample kestrand.ini does not set " << option.key << " " << inSample;
    }
  }
  const std::regex line("(?:^|\n)([a-z0-9]{4}):");
  for (std::sregex_iterator it(kSample.begin(), kSample.end(), line), end; it != end; ++it) {
    const std::string key = (*it)[1];
    EXPECT_TRUE(IsOption(key) || IsProgramKey(key) || kOtherKeys.count(key) != 0)
        << "the sample sets the key " << key << ", which the reader does not take";
  }
  SetConfigDefaults();
}

}  // namespace

namespace {

// The manual names every sort order's word and marks the default one; the sample sets the
// default.
TEST(SortOrderTable, ManualAndSampleGiveEveryWordAndTheDefault) {
  SetConfigDefaults();
  const ULONG byDefault = g_configuredSort;
  const std::string entry = ManualEntry("sort");
  ASSERT_FALSE(entry.empty()) << "the manual does not describe the key sort";
  for (ULONG i = 0; i < g_sortOrderCount; ++i) {
    const SORTDEF& order = g_sortOrders[i];
    EXPECT_NE(entry.find(order.word), std::string::npos)
        << "the manual does not name the sort order " << order.word;
    EXPECT_EQ(entry.find(std::string(order.word) + " \" (default)") != std::string::npos,
              order.id == byDefault)
        << "the manual's default sort order is not the program's, at " << order.word;
  }
  g_configuredSort = 0;
  ApplyConfigText(kSample.c_str(), kSample.size());
  EXPECT_EQ(g_configuredSort, byDefault) << "the sample kestrand.ini does not set the default";
  SetConfigDefaults();
}

}  // namespace
