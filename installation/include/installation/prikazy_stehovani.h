#pragma once
// The page's view of the data-folder move: its status and the retry after a failure.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/app.h"
#include "framework/result.h"
#include "common/stav_aplikace.h"

namespace installation {

struct ZpravaStehovani {
  std::string stav;                  // "bezi", "hotovo", "obe", "selhalo"
  std::optional<std::string> chyba;  // with "selhalo" only
};

// Body of `stav_stehovani`.
ZpravaStehovani stav_stehovani(app_lib::StavStehovani& stav);
// {"stav":…,"chyba":…}: members in this order, no white space.
std::string preved_zpravu_na_json(const ZpravaStehovani& zprava);
// The same as a JSON value that keeps the member order.
nlohmann::ordered_json zprava_jako_json(const ZpravaStehovani& zprava);

// Body of `zkus_stehovani_znovu`: only from `selhalo`, which becomes `bezi` before `spust` starts
// a new engine start thread (outside the lock). Returns whether it started one.
bool zkus_stehovani_znovu(app_lib::StavStehovani& stav, const std::function<void()>& spust);

}  // namespace installation
