// What only a fresh process shows: the banner and count line of the first
// configuration, the minimum level, an entry point met before configuring,
// the small-allocation settings, the warning switch and the report's shape.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

// Runs a separate probe program once per scenario and compares its standard output, standard error
// and report files with expected text. A new process is needed because configuration, the call
// count and the warning switch live in process-wide state that is set up once. The scenario name
// goes in as the first argument and the debug level through the environment. The expected banner
// is assembled here from the same seven numbers that the allocator prints, so level must be 0 to 2
// to index the names.
std::string banner(int minimum, int level, int print, int fence, int inside, int second,
                   int third) {
  static const char* const names[] = {"DbgLvl_None   None", "DbgLvl_Check  Check",
                                      "DbgLvl_Xref   Cross Reference"};
  char line[200];
  std::string text = " \n    VELMO Memory Allocation Subsystem  debug\n";
  std::snprintf(line, sizeof line, "        %d : %d %d %d %d %d %d\n", minimum, level, print, fence,
                inside, second, third);
  text += line;
  std::snprintf(line, sizeof line, "    %d  Debug Level  %s\n", level, names[level]);
  text += line;
  text += "    " + std::to_string(print) + "  Print Alloc/Free\n";
  text += "    " + std::to_string(fence) + "  Check fences during each alloc\n";
  text += "    " + std::to_string(inside) + "  Check alloc inside all other allocs\n";
  return text + " \n";
}

// The probe with VELMO_MEMORY_DEBUG_LEVEL set to value, or unset for null.
processResult probe(const char* value, const std::vector<std::string>& args,
                    std::vector<std::string> environment = {}) {
  // The entry for null has no equals sign, which marks the variable as one to remove, so a level
  // set in the surrounding environment cannot change the result.
  environment.push_back(value ? std::string("VELMO_MEMORY_DEBUG_LEVEL=") + value
                              : std::string("VELMO_MEMORY_DEBUG_LEVEL"));
  std::vector<std::string> argv = {VELMO_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  processOptions options;
  options.environment = environment;
  return runProcess(argv, options);
}

struct bannerCase {
  const char* value;
  std::string expected;
};

}  // namespace

TEST(velmoProbe, bannerFollowsTheConfigurationValue) {
  // In "f 0 5 5" the f selects level 2, the flags word is 0 and both numbers round up from 5 to 8.
  // In "x8" the level is 0 and bit 8 is none of the three flags, so nothing asks for a banner.
  const bannerCase cases[] = {
      {"2", banner(0, 2, 0, 0, 0, 0, 0)},
      {"c7", banner(0, 1, 1, 1, 1, 0, 0)},
      {"f 0 5 5", banner(0, 2, 0, 0, 0, 8, 8)},
      {"1", banner(0, 1, 0, 0, 0, 0, 0)},
      // level 0 and no flag: no banner at all
      {"0", ""},
      {nullptr, ""},
      {"x8", ""},
  };
  for (const bannerCase& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    processResult r = probe(c.value, {"init1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.expected);
    // With the print flag on, the arena array's row comes before the banner.
    if (c.value && std::string(c.value) == "c7") {
      EXPECT_NE(r.out.find("___VlaInitU2 local arenas\n"), std::string::npos);
      EXPECT_EQ(r.out.substr(r.out.size() - c.expected.size()), c.expected);
    } else {
      EXPECT_EQ(r.out, c.expected);
    }
  }
}

TEST(velmoProbe, printFlagAloneWritesTheBannerAtLevelZero) {
  processResult r = probe("x1", {"init1"});
  const std::string expected = banner(0, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(r.err, expected);
  // The length 0x60 is 96 bytes: a threshold of 64 in steps of 16 gives four arenas, booked at 24
  // bytes each. Both totals are still 0 in this row, and 96 is above the threshold, so the mark
  // column is blank.
  const std::regex row(
      "\f\n      Start   count   length        end  type   mem max   current     identifier\n\n"
      " 0X[0-9A-F]{16}       1 0x000060 0X[0-9A-F]{16}  ialc         0         0     "
      "___VlaInitU2 local arenas\n");
  // If the output were shorter than the banner, the subtraction below would wrap to a huge count
  // and substr would return the whole text.
  ASSERT_GT(r.out.size(), expected.size());
  EXPECT_TRUE(std::regex_match(r.out.substr(0, r.out.size() - expected.size()), row)) << r.out;
}

TEST(velmoProbe, firstTwoCallsWriteTheBannerThenCountLines) {
  processResult r = probe("2", {"init4"});
  const std::string b = banner(0, 2, 0, 0, 0, 0, 0);
  // Calls one and two each write the full banner; from the third on, a call writes only its
  // running number. Both streams must carry the same text.
  const std::string expected = b + b + "            3  calls to velmo_alloc_init\n" +
                               "            4  calls to velmo_alloc_init\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, expected);
}

TEST(velmoProbe, minimumLevelTwoWithNullStreamReportsOnStandardOutput) {
  processResult r = probe(nullptr, {"minimum"});
  const std::string b = banner(2, 2, 0, 0, 0, 0, 0);
  EXPECT_EQ(r.err, b);
  // The banner can serve as a pattern because it holds no character that is special in a regular
  // expression. The error report is expected here alone, since standard error was just required to
  // hold nothing but the banner.
  const std::regex expected(b +
                            "\n\n\n\\*\\*\\* VELMO Memory Allocation Error:      \n"
                            "\\*\\*\\*     Attempt to free an invalid pointer.\n"
                            "\\*\\*\\*     In Routine: velmo_free\n"
                            "\\*\\*\\*     Address:    0x[0-9a-f]+\n\n\n"
                            "level-value enabled=1\n");
  EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
}

TEST(velmoProbe, entryPointBeforeConfigurationLeavesItUnconfigured) {
  processResult r = probe("2", {"early"});
  // An entry point marks the allocator as started but does not configure it, so the level 2 in the
  // environment has no effect and no banner appears.
  EXPECT_EQ(r.out, "started=1 enabled=0\n");
  EXPECT_EQ(r.err, "");
}

TEST(velmoProbe, smallSettingsAreTakenOnlyBeforeTheStart) {
  // The printed values are results of the setting calls: 1 for a refused setting, 0 for one that
  // was taken.
  processResult r = probe(nullptr, {"settings"});
  // out of range (threshold, granularity, slab size, setting number), then
  // three valid changes, then a change after the start
  EXPECT_EQ(r.out, "1 1 1 1 0 0 0\n1\n");
}

TEST(velmoProbe, zeroThresholdMakesNoArenas) {
  tempTree tree;
  processResult r = probe(nullptr, {"noarenas", tree.at("report.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = tree.read("report.txt");
  // The settings block is written only above level 0, so finding the threshold line also shows
  // that this run was not at level None, where the summary would be missing anyway.
  EXPECT_NE(report.find("      Threshold (bytes):        0\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("Small Allocation Summary"), std::string::npos) << report;
}

TEST(velmoProbe, refusalMessagesOnlyWithTheWarningVariable) {
  processResult quiet = probe(nullptr, {"limit"});
  EXPECT_EQ(quiet.out, banner(1, 1, 0, 0, 0, 0, 0) + "block=null\n");
  EXPECT_EQ(quiet.err, banner(1, 1, 0, 0, 0, 0, 0));
  // The refusal itself is the same in both runs; the variable only adds the message. The size
  // 2000020 includes the 20 bytes of header and trail tag around a block of 2000000.
  processResult warned = probe(nullptr, {"limit"}, {"QARN_Y_NOMEMORY=1"});
  EXPECT_EQ(warned.err,
            banner(1, 1, 0, 0, 0, 0, 0) +
                "Memory request denied - TVM limit would be exceeded\n"
                "Size request: 2000020   Current Allocated: 0 Meg. Max Limit: 1 Meg. \n");
}

TEST(velmoProbe, reportAtLevelZeroHasTitleControlBlockAndTracking) {
  tempTree tree;
  const std::string path = tree.at("r.txt");
  processResult r = probe(nullptr, {"report", path});
  ASSERT_EQ(r.out, "report=0\n");
  // The whole file must match, so this also proves that a level 0 report stops after the tracking
  // block. The 108 bytes in use are a 100-byte block plus the 8-byte header of level 0, and a
  // maximum of 0 means that no limit is set.
  const std::regex expected(
      "\f   VELMO Dynamic Memory Allocation Report\n"
      "       [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
      "       File: " +
      path +
      "\n"
      "       Debug level: None\n"
      "\nMCS Variables:\n"
      "# Null SysMallocs:            0\n"
      "\n   Memory Tracking\n"
      "      Maximum amount of Memory            0\n"
      "      Total Memory in use               108\n");
  EXPECT_TRUE(std::regex_match(tree.read("r.txt"), expected)) << tree.read("r.txt");
}

TEST(velmoProbe, reportAtLevelTwoWithoutErrorsLeavesOutTheErrorSections) {
  tempTree tree;
  processResult r = probe("2", {"report", tree.at("r.txt")});
  const std::string report = tree.read("r.txt");
  // One block of 100 bytes costs 20 bytes of buffer header. The tables come to 5376: a string pool
  // chunk of 4096, one address bucket growth of 120 entries at 4 bytes (480) and one identifier
  // bucket growth of 20 records at 40 bytes (800).
  const char* const sections[] = {
      "       Debug level: Cross Reference\n",
      "\n   Access Summary\n      Routine         # Calls\n      velmo_malloc         1\n"
      "      velmo_calloc         0\n      velmo_realloc        0\n      velmo_free           0\n",
      "\n   Memory Allocation Summary\n      User Memory\n         Temporary:             100",
      "\n         Buffer Headers:         20\n         Tables:               5376\n"
      "         Subtotal:                           5396 bytes\n",
      "\n   Error Summary\n      Memory Overwrites:    0\n      Invalid Frees:        0\n",
      "\n   Small Allocation Settings\n      Threshold (bytes):       64\n"
      "      Granularity (bytes):     16\n      Slab size (elements):   500\n",
      "\n   Memory Usage by Identifier\n\n      Identifier             Routine Usage"
      "                 Memory Usage\n                      malloc calloc reallc   free"
      "      Temp    Perm Non Std\n   1. reported            1      0      0      0        100"
      "       0       0\n",
  };
  size_t at = 0;
  for (const char* section : sections) {
    SCOPED_TRACE(section);
    // Each search starts where the previous section was found, so the sections must also appear in
    // this order.
    const size_t found = report.find(section, at);
    ASSERT_NE(found, std::string::npos) << report;
    at = found;
  }
  EXPECT_EQ(report.find("Error Summary by Identifier"), std::string::npos);
  // The file must end with the last column of the usage table, its Non Std figure of 0, with
  // nothing written after it.
  EXPECT_EQ(report.substr(report.size() - 2), "0\n");
}
