#pragma once
// The database checkpoint before a move (the runtime beside the program folds mail.db-wal into
// mail.db) and the move's log line writer.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/child_process.h"
#include "framework/result.h"

namespace installation {

inline constexpr const char* kSkriptSrovnani =
    "const{DatabaseSync}=require('node:sqlite');const d=new DatabaseSync(process.env.KORVELIN_DB);"
    "d.exec('PRAGMA busy_timeout=3000');const r=d.prepare('PRAGMA wal_checkpoint(TRUNCATE)').get();"
    "d.close();if(r&&r.busy)process.exit(3);";

// A hung runtime must not hold the move (and so the engine) for ever.
inline constexpr std::chrono::seconds kLimitSrovnani{60};

using PripravaNode = std::function<framework::Result<framework::Command>()>;
using SpustDoKonce = std::function<framework::Result<framework::Output>(const framework::Command&)>;

framework::Result<void> srovnej_databazi(const PripravaNode& priprav, const SpustDoKonce& spust,
                                         const std::filesystem::path& databaze);

// The lines of the runtime's standard error worth reporting: no blank lines, no
// "ExperimentalWarning" and no "--trace-warnings" hint; each trimmed.
std::vector<std::string> odfiltruj_varovani(std::string_view standardni_chyba);

// "[stěhování] " + message into the log file.
void zapis_stehovani(const std::filesystem::path& protokol, std::string_view zprava);

// Runs a command to its end with standard input empty and both outputs captured; one still
// running after `limit` is killed and reported as an error.
framework::Result<framework::Output> spust_do_konce(const framework::Command& prikaz, std::chrono::milliseconds limit);

}  // namespace installation
