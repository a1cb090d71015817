/*
 * Checks how the state of a data move is reported as JSON and how a failed move is started again.
 * Each test owns its state object, sets it through nastav or directly, and compares the serialized
 * answer byte for byte. The retry takes a callback for starting the work, so no real thread runs
 * here.
 */
#include "installation/prikazy_stehovani.h"

#include <gtest/gtest.h>

#include "installation/stehovani.h"

using namespace installation;
using app_lib::Stehovani;

TEST(StavStehovani, AnswersTheStatusInItsExactJson) {
  app_lib::StavStehovani stav;
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"bezi","chyba":null})");
  stav.nastav(Stehovani::obe);
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"obe","chyba":null})");
  stav.nastav(Stehovani::hotovo);
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"hotovo","chyba":null})");
  stav.nastav(Stehovani::selhalo, "nejde přesunout: C:\\a \"b\"\n (x)");
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)),
            R"j({"stav":"selhalo","chyba":"nejde přesunout: C:\\a \"b\"\n (x)"})j");
  EXPECT_EQ(zprava_jako_json(stav_stehovani(stav)).begin().key(), "stav");
}

TEST(ZkusStehovaniZnovu, RetriesOnlyAFailedMoveAndOnlyOnce) {
  app_lib::StavStehovani stav;
  int spusteno = 0;
  auto spust = [&] { ++spusteno; };
  for (auto s : {Stehovani::bezi, Stehovani::hotovo, Stehovani::obe}) {
    stav.stav = s;
    EXPECT_FALSE(zkus_stehovani_znovu(stav, spust));
    // A refused retry must leave the state as it was.
    EXPECT_EQ(stav.stav, s);
  }
  EXPECT_EQ(spusteno, 0);
  stav.nastav(Stehovani::selhalo, "chyba");
  EXPECT_TRUE(zkus_stehovani_znovu(stav, spust));
  // The first retry has already set bezi, so this one is refused and the counter stays at 1.
  EXPECT_FALSE(zkus_stehovani_znovu(stav, spust));
  EXPECT_EQ(spusteno, 1);
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"bezi","chyba":null})");
}

TEST(ZkusStehovaniZnovu, StartsTheThreadOutsideTheLock) {
  app_lib::StavStehovani stav;
  stav.stav = Stehovani::selhalo;
  bool zamceno = true;
  zkus_stehovani_znovu(stav, [&] {
    // The new start thread stores its outcome under the same mutex.
    zamceno = !stav.mutex.try_lock();
    // A successful try_lock holds the mutex, so it has to be released here.
    if (!zamceno) stav.mutex.unlock();
  });
  EXPECT_FALSE(zamceno);
}
