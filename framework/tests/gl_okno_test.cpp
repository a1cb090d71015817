// A real window painted without GL in this process: its page still draws (the web process keeps
// its EGL), and what the program starts later inherits the environment as the user set it.
#include <gtest/gtest.h>
#include <glib.h>

#include <atomic>
#include <optional>
#include <string>

#include "framework/window.h"
#include "framework_testing/test_app.h"

using namespace framework;

namespace {

struct Pripad {
  const char* nazev;
  const char* gdk_gl;  // the user's own GDK_GL, or none
};

const Pripad kPripady[] = {
    {"nothing set by the user", nullptr},
    {"the user's own GDK_GL", "gles"},
};

std::optional<std::string> promenna(const char* jmeno) {
  const char* v = g_getenv(jmeno);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

class GlOkna : public ::testing::TestWithParam<Pripad> {};

}  // namespace

TEST_P(GlOkna, ThePageDrawsAndChildrenGetTheUsersEnvironment) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  const Pripad& p = GetParam();
  g_unsetenv("KORVELIN_GPU_COMPOSITING");
  g_unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  if (p.gdk_gl) g_setenv("GDK_GL", p.gdk_gl, TRUE);
  else g_unsetenv("GDK_GL");

  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><p>okno</p><script src=\"/a.js\"></script>";
  // Two animation frames: the page has been painted once.
  test.pages["/a.js"] =
      "requestAnimationFrame(() => requestAnimationFrame(() => window.__KORVELIN__.invoke('nakresleno')));";
  std::atomic<bool> nakresleno{false};
  std::optional<std::string> gdk_gl, egl;
  test.commands = [&](const App& app, Invoke& call) {
    if (call.command != "nakresleno") return false;
    nakresleno = true;
    gdk_gl = promenna("GDK_GL");
    egl = promenna("__EGL_VENDOR_LIBRARY_FILENAMES");
    call.responder.resolve(nullptr);
    app.exit(0);
    return true;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << p.nazev << ": the page never drew";
  EXPECT_TRUE(nakresleno) << p.nazev;
  EXPECT_EQ(gdk_gl, p.gdk_gl ? std::optional<std::string>(p.gdk_gl) : std::nullopt) << p.nazev;
  EXPECT_EQ(egl, std::nullopt) << p.nazev;
}

INSTANTIATE_TEST_SUITE_P(Pripady, GlOkna, ::testing::ValuesIn(kPripady),
                         [](const ::testing::TestParamInfo<Pripad>& i) { return "Pripad" + std::to_string(i.index); });
