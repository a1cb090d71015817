#pragma once
// The seven values the shell and the engine supervision share for the whole run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/child_process.h"
#include "framework/result.h"

namespace app_lib {

struct EngineChild {
  std::mutex mutex;
  std::shared_ptr<framework::Child> child;  // empty until the first start
};

struct EnginePort {
  std::atomic<uint16_t> value{0};
};

struct KlicMotoru {
  explicit KlicMotoru(std::string k) : value(std::move(k)) {}
  const std::string value;
};

struct ShuttingDown {
  std::atomic<bool> value{false};
};

struct EngineSkoncil {
  std::atomic<bool> value{false};
};

struct EngineRestarts {
  std::atomic<uint8_t> value{0};
};

// Status of the data-folder move.
enum class Stehovani { bezi, hotovo, obe, selhalo };

// The move's outcome code for data found in both places, left where they are.
inline constexpr int kKodNaObouMistech = 4;

struct StavStehovani {
  std::mutex mutex;
  Stehovani stav = Stehovani::bezi;
  std::string chyba;  // with selhalo only

  void nastav(Stehovani novy, std::string chyba_textu = {});
  // What the engine start thread stores after a move: an error → selhalo with its text,
  // kKodNaObouMistech → obe, any other code → hotovo.
  void uloz_vysledek(const framework::Result<int>& vysledek);
};

}  // namespace app_lib
