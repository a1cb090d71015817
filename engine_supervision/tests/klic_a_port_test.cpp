/*
 * Tests the key, the port probe and the parsing of engine output without starting an engine. The
 * port test binds a real socket, while the output tests run tables of input and expected result
 * through pure functions. Those tables fix which lines may change the port the program uses.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "engine_supervision/hlidani.h"
#include "engine_supervision/klic_a_port.h"

using namespace app_lib;

TEST(EngineKey, SixtyFourLowerCaseHexDigitsAndNewEachTime) {
  std::string hex;
  // Leading zeros must stay: 0x0a gives "0a", so 32 bytes always make 64 characters.
  zapis_hexem({0x00, 0x0a, 0xff, 0x5c}, hex);
  EXPECT_EQ(hex, "000aff5c");
  auto a = vytvor_klic(), b = vytvor_klic();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*a, *b);
}

TEST(EnginePort, TheProbedPortIsFreeAgain) {
  uint16_t port = vyber_port();
  ASSERT_NE(port, 0);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // The bind works without SO_REUSEADDR because the probing socket listened but never accepted a
  // connection.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

// Invalid bytes become U+FFFD, and the no-break space C2 A0 counts as trailing white space.
TEST(EngineOutput, LinesAreValidUtf8WithoutTrailingWhiteSpace) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "OUT "},
      {"  hello\r", "OUT   hello"},
      {std::string("a\xff" "b"), "OUT a\xEF\xBF\xBD" "b"},
      {"text\xC2\xA0 \t", "OUT text"},
  };
  for (const auto& c : cases) EXPECT_EQ(radek_vystupu("OUT ", c.in), c.out);
}

// The marker must open the line, which rules out quoted text. "12ab" fails because parsing stops
// at a letter, and 70000 because it exceeds 65535.
TEST(EngineOutput, TheListeningLineGivesThePortAndNoOtherLineDoes) {
  struct Case {
    std::string line;
    std::optional<uint16_t> port;
  } cases[] = {
      {"engine naslouchá na 127.0.0.1:41234", 41234},
      {"engine naslouchá na 127.0.0.1:41234\r", 41234},
      {"engine naslouchá na 127.0.0.1:0", std::nullopt},
      {"engine naslouchá na 127.0.0.1:70000", std::nullopt},
      {"engine naslouchá na 127.0.0.1:12ab", std::nullopt},
      {"engine naslouchá na 127.0.0.1:", std::nullopt},
      {"port 127.0.0.1:41234 je obsazený — engine si bere jiný", std::nullopt},
      {"server řekl: engine naslouchá na 127.0.0.1:41234", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(port_z_vystupu(c.line), c.port) << c.line;
}
