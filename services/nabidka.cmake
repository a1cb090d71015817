# Text context menu with spelling suggestions, and the screen colour picker.
pkg_check_modules(ENCHANT REQUIRED IMPORTED_TARGET enchant-2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

add_library(services_nabidka
  src/nabidka_textu/nabidka_textu.cpp
  src/nabidka_textu/polozky.cpp
  src/nabidka_textu/pravopis.cpp
)
target_include_directories(services_nabidka PUBLIC include)
target_link_libraries(services_nabidka
  PUBLIC framework nlohmann_json::nlohmann_json
  PRIVATE PkgConfig::ENCHANT PkgConfig::GTK3 PkgConfig::WEBKIT)

korvelin_add_test(services_nabidka_tests
  SOURCES tests/nabidka_polozky_test.cpp tests/pravopis_test.cpp
  LIBS services_nabidka)

korvelin_add_test(services_nabidka_okno_tests
  SOURCES tests/nabidka_okno_test.cpp tests/nabidka_schranka_test.cpp
  LIBS services_nabidka framework_testing PkgConfig::GTK3 PkgConfig::WEBKIT
  LABEL windows)

add_library(services_kapatko src/kapatko/kapatko.cpp)
target_include_directories(services_kapatko PUBLIC include)
target_link_libraries(services_kapatko PUBLIC framework nlohmann_json::nlohmann_json PRIVATE PkgConfig::X11)

korvelin_add_test(services_kapatko_tests
  SOURCES tests/kapatko_znacka_test.cpp
  LIBS services_kapatko)

korvelin_add_test(services_kapatko_obrazovka_tests
  SOURCES tests/kapatko_obrazovka_test.cpp tests/kapatko_stranka_test.cpp
  LIBS services_kapatko framework_testing PkgConfig::X11
  LABEL windows)
