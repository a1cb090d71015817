// The move wired to the running application: the folders of its path resolver and the runtime
// beside the program, which the caller names, for the checkpoint.
#include "installation/stehovani.h"

namespace installation {

framework::Result<int> prestehuj_data(const framework::App& app, const PripravaNode& priprav_node) {
  SystemoveSoubory soubory;
  auto spust = [](const framework::Command& prikaz) { return spust_do_konce(prikaz, kLimitSrovnani); };
  return prestehuj_data(app.path(), soubory, [priprav_node, spust](const fs::path& databaze) {
    return srovnej_databazi(priprav_node, spust, databaze);
  });
}

}  // namespace installation
