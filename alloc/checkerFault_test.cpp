// A memory checker sees through the allocator: a one-byte overrun into the
// trailing tag, a one-byte underrun into the header and a read after the
// release of an arena element and of a large block are reported by the
// checker at the host's faulting line, at levels 0 and 1. A build with the
// address sanitizer asks the sanitizer; every other build asks valgrind's
// memcheck, whose client requests the allocator compiles in.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/support/runProcess.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

#if !defined(FENDRO_NO_VALGRIND_REQUESTS) && __has_include(<valgrind/memcheck.h>)
constexpr bool kValgrindRequests = true;
#else
constexpr bool kValgrindRequests = false;
#endif

constexpr const char* kHostSource = FENDRO_SOURCE_DIR "/alloc/probe/checkerFaultHost.c";

// The number of the host's line that carries this comment.
int lineOf(const std::string& comment) {
  std::ifstream source(kHostSource);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(comment) != std::string::npos) {
      return number;
    }
  }
  ADD_FAILURE() << comment << " is not in " << kHostSource;
  return 0;
}

struct faultCase {
  const char* fault;
  const char* level;
  bool write;     ///< the fault writes (else it reads)
  bool released;  ///< the fault touches a released block
};

constexpr faultCase kFaultCases[] = {
    {"overrun", "0", true, false},   {"overrun", "1", true, false},
    {"underrun", "0", true, false},  {"underrun", "1", true, false},
    {"arenaRead", "0", false, true}, {"arenaRead", "1", false, true},
    {"largeRead", "0", false, true}, {"largeRead", "1", false, true},
};

void PrintTo(const faultCase& c, std::ostream* out) {
  *out << c.fault << " at level " << c.level;
}

class checkerFault : public ::testing::TestWithParam<faultCase> {};

// The host under the checker of this build; the report is its standard error.
std::string checkerReport(const faultCase& c) {
  processOptions options;
  options.environment = {std::string("VELMO_MEMORY_DEBUG_LEVEL=") + c.level};
  // The sanitizer is built in; memcheck runs the host, and only the host.
  options.environment.push_back(
      kAddressSanitizer ? "FENDRO_LAUNCHER_WRAPPER="
                        : "FENDRO_LAUNCHER_WRAPPER=valgrind --num-callers=30 --error-exitcode=99");
  options.timeoutSeconds = 120;
  const processResult result = runProcess({CHECKER_FAULT_HOST, c.fault}, options);
  EXPECT_NE(result.status, 127) << "valgrind is not installed (Debian package valgrind)";
  EXPECT_NE(result.status, 0) << "the checker found nothing:\n" << result.err;
  return result.err;
}

TEST_P(checkerFault, isReportedAtTheHostsFaultingLine) {
  ASSERT_TRUE(kAddressSanitizer || kValgrindRequests)
      << "the allocator was built without valgrind's client requests: install valgrind "
         "(Debian package valgrind) and configure again, with FENDRO_VALGRIND_REQUESTS on";
  const faultCase& c = GetParam();
  const std::string report = checkerReport(c);
  const std::string at =
      "checkerFaultHost.c:" + std::to_string(lineOf(std::string("/* fault: ") + c.fault + " */"));
  const std::string access = c.write ? "WRITE" : "READ";
  if (kAddressSanitizer) {
    // The first frame of the sanitizer's report is the faulting line.
    const std::regex first("ERROR: AddressSanitizer: [a-z-]+ on address[^\n]*\n" + access +
                           " of size 1 at [^\n]*\n +#0 0x[0-9a-f]+ in [^\n]*" + at + "\\b");
    EXPECT_TRUE(std::regex_search(report, first)) << report;
    return;
  }
  // The first error's first frame is the faulting line, and the block is
  // described with the stack of its allocation (and of its release).
  const std::string kind = c.write ? "Invalid write of size 1" : "Invalid read of size 1";
  const std::regex first(kind + "\n==[0-9]+== +at 0x[0-9A-F]+: [^\n]*\\(" + at + "\\)");
  EXPECT_TRUE(std::regex_search(report, first)) << report;
  const std::string allocated =
      "checkerFaultHost.c:" +
      std::to_string(lineOf(std::string("/* allocated: ") + c.fault + " */"));
  const size_t described = report.find(c.released ? "free'd" : "alloc'd");
  ASSERT_NE(described, std::string::npos) << report;
  const size_t allocationStack =
      report.find(c.released ? "Block was alloc'd at" : "alloc'd", described);
  ASSERT_NE(allocationStack, std::string::npos) << report;
  EXPECT_NE(report.find(allocated + ")", allocationStack), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(hosts, checkerFault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<faultCase>& info) {
                           return std::string(info.param.fault) + "AtLevel" + info.param.level;
                         });

}  // namespace
