#pragma once
// The door between the program and the OCR module (korvelin-ocr.so), which carries Tesseract,
// Leptonica and Poppler so that a start that reads no text does not load them. Both sides are
// built together from one tree, so the table holds the functions of services/ocr.h as they are.
#include <filesystem>

#include "services/ocr.h"

namespace services::ocr {

struct FunkceModulu {
  decltype(&services::ocr_jazyky) jazyky;
  decltype(&services::ocr_pocet_stran) pocet_stran;
  decltype(&services::ocr_precti) precti;
};

inline constexpr const char* kJmenoModulu = "korvelin-ocr.so";
inline constexpr const char* kVstupModulu = "korvelin_ocr_funkce";

// Opens the module in `adresar` (the program's own directory) and stays open for good.
framework::Result<const FunkceModulu*> otevri_modul(const std::filesystem::path& adresar);

}  // namespace services::ocr

extern "C" const services::ocr::FunkceModulu* korvelin_ocr_funkce();
