/*
 * Checks the compiled-in front end against the build directory UI_DIST, and the compiled
 * configuration against fixed expectations. Each built file goes by its path through the
 * framework's serving function, and so through our look-up and decompression, and must come back
 * unchanged. The remaining tests feed the decompressor a broken stream and ask the framework which
 * commands and addresses the finished context lets a window use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "framework/asset_protocol.h"
#include "framework/plugin_commands.h"
#include "ui_config/konfigurace.h"
#include "ui_config/vestavene_soubory.h"

namespace fs = std::filesystem;
using namespace ui_config;

TEST(EmbeddedFrontEnd, EveryBuiltFileIsServedByteIdentical) {
  std::size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(UI_DIST)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // Table paths use forward slashes and a leading one, so assets/a.js under UI_DIST is looked up
    // as "/assets/a.js".
    std::string path = "/" + fs::relative(e.path(), UI_DIST).generic_string();
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string expected = s.str();
    auto served = framework::serve_asset(vestavene_soubory(), path);
    ASSERT_TRUE(served.ok()) << path;
    EXPECT_EQ(served->path, path.substr(1));
    EXPECT_EQ(std::string(served->bytes.begin(), served->bytes.end()), expected) << path;
    auto ext = fs::path(path).extension().string();
    const std::map<std::string, std::string> types = {{".js", "text/javascript"}, {".mjs", "text/javascript"},
                                                      {".css", "text/css"},      {".html", "text/html"},
                                                      {".png", "image/png"},     {".wasm", "application/wasm"},
                                                      {".svg", "image/svg+xml"}, {".webp", "image/webp"}};
    // A file with an extension outside this map is still compared byte for byte; only its content
    // type goes unchecked.
    if (auto t = types.find(ext); t != types.end()) {
      EXPECT_EQ(served->content_type, t->second) << path;
    }
  }
  // The loop shows that each built file is in the table; equal counts then rule out a table entry
  // left over from a file no longer built.
  EXPECT_EQ(files, PocetSouboru);
  EXPECT_EQ(najdi_soubor("/index.htm"), nullptr);
  EXPECT_EQ(najdi_soubor("index.html"), nullptr) << "table paths start with a slash";
}

TEST(EmbeddedFrontEnd, ADamagedStreamIsRefused) {
  const unsigned char garbage[] = {0x1b, 0xff, 0x00, 0x12, 0x34};
  EXPECT_FALSE(rozbal(VestavenySoubor{"/x", garbage, sizeof garbage}).ok());
}

TEST(CompiledConfiguration, OneHiddenMainWindowAndTheCapability) {
  auto k = vytvor_kontext();
  EXPECT_EQ(k.identifier, "cz.lumeka.korvelin");
  ASSERT_EQ(k.windows.size(), 1u);
  const auto& w = k.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "korvelino");
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.width, 1440);
  EXPECT_EQ(w.height, 920);
  EXPECT_EQ(*w.min_width, 900);
  EXPECT_EQ(*w.min_height, 560);
  EXPECT_EQ(k.updater.pubkey.size(), 152u);
  // 32 × 32 pixels × 4 bytes = 4096, so the default is the first and smallest icon of
  // ikony_okna().
  EXPECT_EQ(k.default_window_icon.rgba.size(), 4096u);
  auto ikony = ikony_okna();
  // ikony_okna() skips a picture that fails to decode, so the count shows that all three were
  // read.
  ASSERT_EQ(ikony.size(), 3u);
  EXPECT_EQ(ikony[1].width, 128u);
  EXPECT_EQ(ikony[2].rgba.size(), 256u * 256u * 4u);

  auto cap = opravneni_oken();
  // The set drops duplicates: a command listed twice counts once, and adding or removing one in
  // opravneni_oken() means changing this number.
  EXPECT_EQ(std::set<std::string>(cap.commands.begin(), cap.commands.end()).size(), 126u);
  // Both the label and the command must match. "pdf-tisk" fits none of the window patterns and is
  // refused even the listed close, while "main" is refused commands that are not listed.
  struct Case {
    const char* label;
    const char* command;
    bool allowed;
  } cases[] = {
      {"compose-17-1700000000000", "plugin:webview|create_webview_window", true},
      {"compose-17-1700000000000", "plugin:window|set_size", true},
      {"msg-4-1700000000000", "plugin:window|close", true},
      {"pdf-tisk", "plugin:window|close", false},
      {"main", "plugin:window|set_position", false},
      {"main", "plugin:dialog|message", false},
      {"main", "plugin:shell|open", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(framework::capability_allows(k, c.label, c.command), c.allowed) << c.label << " " << c.command;
  for (const char* url : {"mailto:a@b.cz", "tel:+420", "http://x.cz", "https://x.cz"})
    EXPECT_TRUE(framework::opener_allows(k, "main", url)) << url;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)"})
    EXPECT_FALSE(framework::opener_allows(k, "main", url)) << url;
}
