#pragma once
// Text recognition (OCR) of PDF and picture files: the bodies of the commands ocr_jazyky,
// ocr_pocet_stran and ocr_precti. Every function here is thread-safe: calls share nothing,
// so the shell may run any of them on any thread, several at once.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/result.h"

namespace services {

// Name of the event that carries each page record to the pages.
inline constexpr const char* kUdalostOcrStrana = "ocr-strana";

// The installed recognition languages as language tags ("cs", "en", "zh-Hans", …), in the
// order Tesseract lists its data; an empty array when none is installed.
framework::Result<nlohmann::json> ocr_jazyky();

// Page count of a PDF (the path ends in ".pdf", any case); 1 for any other path, which is
// not even opened.
framework::Result<uint32_t> ocr_pocet_stran(const std::string& cesta);

// Recognises the pages od..od+pocet-1 of a PDF (od 0 counts as 1), or a picture as page 1.
// `emit` gets each {strana, text} record as soon as the page is read, always before this
// returns; the answer is the array of those records. Blocks the calling thread for the
// whole job, so the shell runs it on the blocking pool.
framework::Result<nlohmann::json> ocr_precti(const std::string& cesta, uint32_t od, uint32_t pocet,
                                             std::function<void(const nlohmann::json& strana)> emit);

}  // namespace services
