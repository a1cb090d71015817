/*
 * Checks the step that folds a SQLite journal into its database by running a short script in Node,
 * and the runner that starts child processes. srovnej_databazi receives two callables, one that
 * supplies the Node command and one that runs it, so the first test can feed it invented outputs.
 * The runner is then tried alone with ordinary system programs. Tests in the fixture join both
 * with a real Node and a real database, and are skipped when no suitable Node is found.
 */
#include "installation/srovnani_databaze.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;

namespace {

// A code of -1 stands for a child that ended without an exit code; the message then says None.
framework::Output vystup(int kod, std::string chyby) {
  framework::Output o;
  o.exit_code = kod;
  o.stderr_bytes = std::move(chyby);
  return o;
}

// A WAL database whose last pages are still only in mail.db-wal.
void databaze_s_denikem(const fs::path& db) {
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &d), SQLITE_OK);
  // Closing the last connection normally checkpoints the journal and deletes it. With this option
  // the file stays behind, as after a program that was killed.
  sqlite3_db_config(d, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Automatic checkpoints are off, so the 2000 rows remain in the journal. Random text gives them
  // enough volume.
  ASSERT_EQ(sqlite3_exec(d,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE zpravy(id INTEGER PRIMARY KEY, text TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000)"
                         " INSERT INTO zpravy(text) SELECT hex(randomblob(64)) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(d);
}

}  // namespace

TEST(SrovnejDatabazi, ReadsTheExitCode) {
  struct Pripad {
    framework::Result<framework::Output> vystup;
    // nullopt means success, which exit code 0 gives even with a warning on stderr. Code 3 has a
    // fixed message that ignores stderr. For other codes stderr is condensed: Node's warning lines
    // and blank lines are dropped, the rest is trimmed and joined by single spaces.
    std::optional<std::string> chyba;
  } pripady[] = {
      {vystup(0, "(node:1) ExperimentalWarning: SQLite\n"), std::nullopt},
      {vystup(3, "Error: nejaka\n"), "databázi drží jiný program"},
      {vystup(1,
              "(node:12) ExperimentalWarning: SQLite is an experimental feature\r\n"
              "(Use `node --trace-warnings ...` to show where the warning was created)\n"
              "\n   \n"
              "  Error: database is locked  \r\n"
              "\tat Object.<anonymous> ([eval]:1:1)\n"),
       "kód Some(1): Error: database is locked at Object.<anonymous> ([eval]:1:1)"},
      {vystup(-1, ""), "kód None: "},
      {framework::error("program node nejde spustit: No such file or directory (os error 2)"),
       "program node nejde spustit: No such file or directory (os error 2)"},
  };
  for (auto& p : pripady) {
    framework::Command videny;
    auto r = srovnej_databazi([] { return framework::Result<framework::Command>(framework::Command{"/x/node"}); },
                              [&](const framework::Command& c) {
                                // Kept so that the command can be checked after the call.
                                videny = c;
                                return p.vystup;
                              },
                              "/data/mail.db");
    EXPECT_EQ(r.ok(), !p.chyba);
    if (p.chyba) {
      EXPECT_EQ(r.error(), *p.chyba);
    }
    EXPECT_EQ(videny.args, (std::vector<std::string>{"-e", kSkriptSrovnani}));
    // The path travels in the environment and not inside the script, so quotes or spaces in it
    // need no escaping.
    EXPECT_EQ(videny.env, (std::vector<std::pair<std::string, std::string>>{{"KORVELIN_DB", "/data/mail.db"}}));
  }
  // Pins the length of the script, so an edit to it has to be made here too.
  EXPECT_EQ(std::string(kSkriptSrovnani).size(), 226u);
  // With no Node command the runner must not be called at all, which is why it can be null here.
  auto bez_node = srovnej_databazi([] { return framework::Result<framework::Command>(framework::error("bez cesty")); },
                                   nullptr, "/x");
  EXPECT_EQ(bez_node.error(), "bez cesty");
}

TEST(SpustDoKonce, CapturesOutputsAndKillsAHangingChild) {
  framework::Command c{"/bin/sh"};
  // The space in the value shows that it reaches the child as one piece.
  c.arg("-c").arg("echo ven; echo \"$KORVELIN_DB\" >&2; exit 7").set_env("KORVELIN_DB", "/a b/mail.db");
  auto r = spust_do_konce(c, std::chrono::seconds(10));
  // A non-zero exit code is still a completed run; judging it is left to the caller.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->exit_code, 7);
  EXPECT_EQ(r->stdout_bytes, "ven\n");
  EXPECT_EQ(r->stderr_bytes, "/a b/mail.db\n");

  auto zacatek = std::chrono::steady_clock::now();
  auto visi = spust_do_konce(framework::Command{"/bin/sleep", {"30"}}, std::chrono::milliseconds(300));
  // The child would sleep for 30 seconds, so returning within 10 proves that the limit ended the
  // wait. The margin is wide to tolerate a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - zacatek, std::chrono::seconds(10));
  ASSERT_FALSE(visi);
  EXPECT_NE(visi.error().find("neskončil"), std::string::npos);

  auto chybi = spust_do_konce(framework::Command{"/nikde/node"}, std::chrono::seconds(1));
  ASSERT_FALSE(chybi);
  EXPECT_EQ(chybi.error(), "program /nikde/node nejde spustit: No such file or directory (os error 2)");
}

TEST(ZapisStehovani, PrefixesTheLineInTheLog) {
  DocasnaSlozka d;
  zapis_stehovani(d.cesta / "engine.log", "zpráva");
  std::string log = pomocnici::precti(d.cesta / "engine.log");
  // 24 is a prefix of 23 bytes and one space. Both sides count bytes, so the accented letters do
  // not disturb the sum.
  ASSERT_EQ(log.size(), 24 + std::string("[stěhování] zpráva\n").size());
  EXPECT_EQ(log.substr(23), " [stěhování] zpráva\n");
}

class SrovnaniSNode : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = pomocnici::najdi_node();
    // A skip in SetUp keeps the test body from running, so the bodies may rely on node_ being set.
    if (!node_)
      GTEST_SKIP() << "no Node 22.13 or later (node:sqlite): set KORVELIN_NODE or install "
                      "engine_supervision/node_runtime";
  }
  // Joins the real runner and its production time limit with the Node that was found.
  framework::Result<void> srovnej(const fs::path& db) {
    fs::path node = *node_;
    return srovnej_databazi([node] { return framework::Result<framework::Command>(framework::Command{node}); },
                            [](const framework::Command& c) { return spust_do_konce(c, kLimitSrovnani); }, db);
  }
  std::optional<fs::path> node_;
};

TEST_F(SrovnaniSNode, FoldsTheJournalIntoTheDatabase) {
  DocasnaSlozka d;
  fs::path db = d.cesta / "mail.db";
  databaze_s_denikem(db);
  // Without content in the journal the test would pass even if nothing were folded.
  ASSERT_GT(fs::file_size(d.cesta / "mail.db-wal"), 0u);
  auto r = srovnej(db);
  ASSERT_TRUE(r) << r.error();
  // The journal is empty, or gone when the runtime's connection was the last one.
  std::error_code ec;
  // When the file is gone the call sets ec and returns a huge number, so ec has to be looked at
  // first.
  auto zbyva = fs::file_size(d.cesta / "mail.db-wal", ec);
  EXPECT_TRUE(ec || zbyva == 0) << zbyva;
  // With the journal files removed, the count of 2000 can come from the main file alone.
  fs::remove(d.cesta / "mail.db-wal", ec);
  fs::remove(d.cesta / "mail.db-shm", ec);
  sqlite3* s = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &s, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s, "SELECT count(*) FROM zpravy", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2000);
  sqlite3_finalize(st);
  sqlite3_close(s);
}

TEST_F(SrovnaniSNode, ADatabaseHeldByAnotherProgramIsReportedBusy) {
  DocasnaSlozka d;
  fs::path db = d.cesta / "mail.db";
  databaze_s_denikem(db);
  // One pipe each way: with a single pipe the child could read back its own byte.
  int drzi[2], konec[2];
  // Both pipes must exist before the fork, so that parent and child share them.
  ASSERT_EQ(pipe(drzi), 0);
  ASSERT_EQ(pipe(konec), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // Another program in the middle of a read: the journal cannot be truncated under it.
    sqlite3* s = nullptr;
    sqlite3_open(db.c_str(), &s);
    // BEGIN alone takes no lock; the SELECT starts the read, and the open transaction holds it
    // until the child exits.
    sqlite3_exec(s, "BEGIN; SELECT count(*) FROM zpravy;", nullptr, nullptr, nullptr);
    char c = 1;
    (void)!write(drzi[1], &c, 1);
    (void)!read(konec[0], &c, 1);
    // Leaves without running the test framework's exit code a second time in the child.
    _exit(0);
  }
  char c;
  // Blocks until the child has its read open; starting earlier could find the database free.
  ASSERT_EQ(read(drzi[0], &c, 1), 1);
  auto r = srovnej(db);
  (void)!write(konec[1], &c, 1);
  // The child is released and collected before the assertions, so a failed one does not leave it
  // waiting.
  waitpid(pid, nullptr, 0);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "databázi drží jiný program");
}
