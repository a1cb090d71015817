// korvelin: the desktop program.
#include <cstdio>
#include <cstdlib>

#include "shell/start.h"

int main(int argc, char** argv) {
  auto& v = app_lib::vstupy();
  v.uklid_instalace_z_webu = [] { return 0; };
  int code = app_lib::vstup_programu(argc, argv);
  std::fflush(nullptr);
  // Worker and reader threads are never joined: end the process without waiting for them.
  std::_Exit(code);
}
