#pragma once
// The data-folder move from the roaming to the local application-data folder, run on the engine
// start thread before the engine starts.
#include <functional>

#include "framework/app.h"
#include "framework/paths.h"
#include "framework/result.h"
#include "installation/slovnik_stehovani.h"
#include "installation/soubory.h"
#include "installation/srovnani_databaze.h"
#include "common/stav_aplikace.h"

namespace installation {

// Result codes of the move.
inline constexpr int kPrejmenovano = 0;
inline constexpr int kZkopirovano = 1;
inline constexpr int kNeniCoStehovat = 2;
inline constexpr int kNaObouMistech = app_lib::kKodNaObouMistech;

// Folds the database journal into mail.db; an error text does not stop the move.
using SrovnaniDatabaze = std::function<framework::Result<void>(const fs::path& databaze)>;

framework::Result<int> proved_stehovani(Soubory& soubory, const fs::path& old, const fs::path& nova,
                                        const SrovnaniDatabaze& srovnej, const ZapisStehovani& zapis);

// The folders from the path resolver, the log into engine.log in the new folder.
framework::Result<int> prestehuj_data(const framework::PathResolver& cesty, Soubory& soubory,
                                      const SrovnaniDatabaze& srovnej);

// The move as the engine start thread runs it, with the runtime beside the program for the
// checkpoint.
framework::Result<int> prestehuj_data(const framework::App& app, const PripravaNode& priprav_node);

}  // namespace installation
