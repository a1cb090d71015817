#pragma once

namespace app_lib {

// Fills the shell's hooks with the other subsystems' bodies; called once by main.
void zapoj_sluzby();

}  // namespace app_lib
