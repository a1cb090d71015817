// korvelin: the desktop program.
#include <cstdio>
#include <cstdlib>

#include "shell/start.h"
#include "shell/zapojeni.h"

int main(int argc, char** argv) {
  app_lib::zapoj_sluzby();
  int code = app_lib::vstup_programu(argc, argv);
  std::fflush(nullptr);
  // Worker and reader threads are never joined: end the process without waiting for them.
  std::_Exit(code);
}
