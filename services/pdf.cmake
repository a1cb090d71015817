# ---- Saving a page as PDF, printing PDF bytes, the clipboard picture -----------------------
pkg_check_modules(PDF_GTK_UNIX_PRINT REQUIRED IMPORTED_TARGET gtk+-unix-print-3.0)
pkg_check_modules(PDF_POPPLER REQUIRED IMPORTED_TARGET poppler-glib)

add_library(services_pdf
  ${CMAKE_CURRENT_LIST_DIR}/src/pdf/ulozeni_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pdf/tisk_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pdf/tisk_listu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pdf/tiskarna_souboru.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/soubory/schranka.cpp
)
target_include_directories(services_pdf PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(services_pdf
  PUBLIC framework nlohmann_json::nlohmann_json
  PRIVATE PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::PDF_GTK_UNIX_PRINT PkgConfig::GMODULE)
# Poppler's headers only: the program opens the library by its soname when it first prints a PDF.
target_include_directories(services_pdf PRIVATE ${PDF_POPPLER_INCLUDE_DIRS})
find_library(PDF_POPPLER_GLIB_SO poppler-glib HINTS ${PDF_POPPLER_LIBRARY_DIRS} REQUIRED)
file(REAL_PATH ${PDF_POPPLER_GLIB_SO} PDF_POPPLER_GLIB_SKUTECNA)
get_filename_component(PDF_POPPLER_GLIB_JMENO ${PDF_POPPLER_GLIB_SKUTECNA} NAME)
string(REGEX MATCH "^libpoppler-glib\\.so\\.[0-9]+" PDF_POPPLER_GLIB_SONAME ${PDF_POPPLER_GLIB_JMENO})
if(NOT PDF_POPPLER_GLIB_SONAME)
  message(FATAL_ERROR "no soname found for ${PDF_POPPLER_GLIB_SO}")
endif()
target_compile_definitions(services_pdf PRIVATE KORVELIN_POPPLER_GLIB="${PDF_POPPLER_GLIB_SONAME}")

# The phone-only commands as the dispatcher answers them, and the print job read from a call.
korvelin_add_test(services_pdf_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/soubory_prikazy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/pdf_volani_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/pdf_fixtures.cpp
  LIBS services_pdf shell framework_testing PkgConfig::GTK3 PkgConfig::PDF_POPPLER)

# Real windows under the test display: the print window, the print dialog, the clipboard.
korvelin_add_test(services_pdf_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/pdf_fixtures.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/pdf_ulozeni_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/pdf_tisk_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/soubory_schranka_test.cpp
  LIBS services_pdf shell framework_testing PkgConfig::GTK3 PkgConfig::PDF_GTK_UNIX_PRINT PkgConfig::PDF_POPPLER
  LABEL windows)
# GTK's file printer under a translated name (GTK's Czech messages; the C.UTF-8 locale lets
# LANGUAGE choose them).
add_test(NAME services_pdf_cesky
  COMMAND services_pdf_window_tests --gtest_filter=UlozeniPdf.TheFilePrinterIsFoundUnderATranslatedName)
set_tests_properties(services_pdf_cesky PROPERTIES
  ENVIRONMENT "LC_ALL=C.UTF-8;LANGUAGE=cs" LABELS windows TIMEOUT 300 RESOURCE_LOCK korvelin_program
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
# ---- end of PDF --------------------------------------------------------------------------
