/*
 * Exercises framework::ManagedState as a store holding one value per type. The first registration
 * wins; a second one, like a lookup of an unregistered type, throws std::logic_error with the
 * qualified type name in its text.
 */
#include "framework/managed_state.h"

#include <gtest/gtest.h>

#include <atomic>

namespace app_lib {
struct Citac {
  std::atomic<int> hodnota{0};
};
// Never passed to manage(), so both lookups of it must miss.
struct Neregistrovany {};
}  // namespace app_lib

TEST(ManagedState, RegistersOncePerTypeAndNamesTheTypeInFailures) {
  framework::ManagedState state;
  state.manage<app_lib::Citac>();
  state.get<app_lib::Citac>().hodnota = 7;
  EXPECT_EQ(state.get<app_lib::Citac>().hodnota, 7);

  try {
    state.manage<app_lib::Citac>();
    FAIL() << "second registration accepted";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "state for type 'app_lib::Citac' is already being managed");
  }
  EXPECT_EQ(state.get<app_lib::Citac>().hodnota, 7) << "a refused registration must not replace the value";

  try {
    state.get<app_lib::Neregistrovany>();
    FAIL() << "lookup of an unregistered type succeeded";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "state() called before manage() for app_lib::Neregistrovany");
  }
  // try_get() reports the same miss as a null pointer instead of throwing.
  EXPECT_EQ(state.try_get<app_lib::Neregistrovany>(), nullptr);
}
