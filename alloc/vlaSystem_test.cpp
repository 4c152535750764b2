// The memory limit, refusals by system memory, and the values a host reads.
#include "alloc/testing/allocTestSupport.h"

namespace {

// Bytes the allocator adds to a user size at the debug level in force, so that the expected
// request sizes hold at level 0 and at the checked levels alike.
uint32_t overhead() {
  return vla.debugLevel == 0 ? kLevel0Overhead : kCheckOverhead;
}

// Sets the limit and the warning switch for one test and puts them back.
class limitTest : public allocTest {
 protected:
  void SetUp() override {
    allocTest::SetUp();
    savedSwitch_ = vla.warningSwitch;
    // Saved because the tests overwrite the running total to stand near a limit without allocating
    // that much.
    savedTotal_ = vla.currentTotal;
  }
  void TearDown() override {
    velmo_alloc_set_limit(0);
    vla.warningSwitch = savedSwitch_;
    vla.currentTotal = savedTotal_;
  }
  int32_t savedSwitch_ = 0;
  int32_t savedTotal_ = 0;
};

}  // namespace

TEST_F(limitTest, noLimitRefusesNothing) {
  velmo_alloc_set_limit(0);
  // With the limit at 0 the total is not compared with anything. The value also leaves room in an
  // int32_t for the block about to be added.
  vla.currentTotal = 2000000000;
  void* block = velmo_malloc(1000000, "big", 0);
  EXPECT_NE(block, nullptr);
  vla.currentTotal = savedTotal_;
  velmo_free(block);
}

TEST_F(limitTest, requestCrossingTheLimitIsRefusedWithItsMessage) {
  velmo_alloc_set_limit(1048576);
  EXPECT_EQ(velmo_alloc_value(1), 1048576);
  // Leaves 576 bytes below the limit, so 600 is too many whatever the overhead. The total of
  // 1048000 prints as 0 Meg because the division by 1048576 truncates.
  vla.currentTotal = 1048576 - 576;
  // Only a negative switch is looked up in the environment, so setting 1 or 0 here fixes whether
  // the message is printed.
  vla.warningSwitch = 1;
  const int32_t refusals = vla.nullSystemRequests;
  testing::internal::CaptureStderr();
  EXPECT_EQ(velmo_malloc(600, "limited", 0), nullptr);
  const std::string request = std::to_string(600 + overhead());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Memory request denied - TVM limit would be exceeded\n"
            "Size request: " +
                request + "   Current Allocated: 0 Meg. Max Limit: 1 Meg. \n");
  // The limit check returns before system memory is asked, so this refusal does not enter the
  // count that VlaSystemRefused keeps.
  EXPECT_EQ(vla.nullSystemRequests, refusals);
  EXPECT_EQ(vla.currentTotal, 1048576 - 576);
  EXPECT_EQ(takeErrors(), "");

  // Exactly reaching the limit is allowed.
  vla.warningSwitch = 0;
  testing::internal::CaptureStderr();
  // The overhead is taken off so that the whole request is 576: 1048000 + 576 equals the limit,
  // and only a larger sum is refused.
  void* fits = velmo_malloc(576 - overhead(), "limited", 0);
  EXPECT_NE(fits, nullptr);
  vla.currentTotal = 1048576;  // at the limit (level 1 recomputes the total from the context)
  EXPECT_EQ(velmo_malloc(600, "limited", 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  velmo_alloc_set_limit(0);
  velmo_free(fits);
}

TEST_F(limitTest, systemRefusalLowersASetLimit) {
  vla.warningSwitch = 1;
  velmo_alloc_set_limit(2000000000);
  const int32_t refusals = vla.nullSystemRequests;
  const uint32_t request = 1000 + overhead();
  testing::internal::CaptureStderr();
  {
    refuseRuntime refuse(refuseRuntime::malloc, request);
    EXPECT_EQ(velmo_malloc(1000, "refused", 0), nullptr);
  }
  const int32_t current = vla.currentTotal;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nMemory request denied - OS refused the request\n"
            "Size request: " +
                std::to_string(request) +
                "   Current Allocated: " + std::to_string(current / 1048576) + " Meg. \n\n");
  EXPECT_EQ(vla.nullSystemRequests, refusals + 1);
  // The new limit leaves an eighth of the refused request above the current total; a request of
  // 1008 bytes, for example, would leave 126.
  EXPECT_EQ(vla.memoryLimit, current + static_cast<int32_t>(request / 8));
  EXPECT_EQ(takeErrors(), "");

  // Now the lowered limit refuses before system memory is asked.
  EXPECT_EQ(velmo_malloc(1000, "refused", 0), nullptr);
  EXPECT_EQ(vla.nullSystemRequests, refusals + 1);
}

TEST_F(limitTest, refusalOfTenMegabytesOrMoreKeepsTheLimit) {
  vla.warningSwitch = 0;
  velmo_alloc_set_limit(2000000000);
  testing::internal::CaptureStderr();
  {
    refuseRuntime refuse(refuseRuntime::malloc, 10485760);
    // The request with its overhead is exactly 10485760, the first size that no longer lowers the
    // limit.
    EXPECT_EQ(velmo_malloc(10485760 - overhead(), "huge", 0), nullptr);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(vla.memoryLimit, 2000000000);
}

TEST_F(limitTest, sizeThatWouldWrapTheRequestIsRefused) {
  vla.warningSwitch = 0;
  const int32_t refusals = vla.nullSystemRequests;
  // Adding an overhead of 4 to 4294967292 already wraps to 0. The request is refused even with no
  // limit set, and counts as a system refusal.
  EXPECT_EQ(velmo_malloc(UINT32_MAX - 3, "wrap", 0), nullptr);
  EXPECT_EQ(vla.nullSystemRequests, refusals + 1);
}

TEST_F(allocTest, valuesGetterAndEnvironmentLookup) {
  EXPECT_EQ(velmo_alloc_value(0), vla.currentTotal);
  EXPECT_EQ(velmo_alloc_value(2), 1);
  EXPECT_EQ(velmo_alloc_value(3), vla.maximumTotal);
  EXPECT_EQ(velmo_alloc_value(4), 0);
  EXPECT_EQ(velmo_alloc_value(-1), 0);
  EXPECT_EQ(VlaGetEnv(nullptr), nullptr);
  EXPECT_EQ(VlaGetEnv(""), nullptr);
  // Holds only when the test process runs with this variable set.
  EXPECT_NE(VlaGetEnv("VELMO_MEMORY_DEBUG_LEVEL"), nullptr);
}
