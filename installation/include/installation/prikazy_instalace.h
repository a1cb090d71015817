#pragma once
// Everything the shell and the engine supervision call of the installation maintenance:
//   uklid_instalace_z_webu()                 the --uklid-instalaci-z-webu switch (exit code, always 0)
//   prestehuj_data(app, priprav_node)        the data-folder move on the engine start thread
//   stav_stehovani(stav), zkus_stehovani_znovu(stav, spust)
//   druh_instalace(), tvar_instalace(), muze_spravovat()
#include "installation/instalace.h"
#include "installation/prikazy_stehovani.h"
#include "installation/stehovani.h"
#include "installation/uklid_webu/uklid_instalace.h"
