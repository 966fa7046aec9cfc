// A test that ends the process midway (the quit key or the close button deep
// in the game calls exit with status 0) would count as passed: it fails here.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void failAnExitInsideATest()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    // A death test's child ends by design; its parent judges how.
    if (!test || testing::internal::InDeathTestChild())
        return;
    fprintf(stderr, "The process ended inside %s.%s before the test did\n", test->test_suite_name(), test->name());
    fflush(stderr);
    _exit(1);
}

const bool installed = atexit(failAnExitInsideATest) == 0;

} // namespace
