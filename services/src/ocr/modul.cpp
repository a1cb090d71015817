// The entry of the OCR module: the only symbol it exports.
#include "modul.h"

extern "C" __attribute__((visibility("default"))) const services::ocr::FunkceModulu* korvelin_ocr_funkce() {
  static const services::ocr::FunkceModulu funkce{services::ocr_jazyky, services::ocr_pocet_stran,
                                                   services::ocr_precti};
  return &funkce;
}
