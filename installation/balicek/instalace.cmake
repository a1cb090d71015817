# What `cmake --install` puts where: the program and everything it finds beside its own file under
# lib/korvelin, a launcher in bin, and the desktop's menu entry, icons, metadata and manual page.
# installation/balicek/sestav_deb.sh makes the Debian package from this tree.

set(KORVELIN_SLOZKA lib/korvelin)
set(KORVELIN_BALICEK ${CMAKE_SOURCE_DIR}/installation/balicek)

install(TARGETS korvelin RUNTIME DESTINATION ${KORVELIN_SLOZKA})
install(TARGETS korvelin_ocr LIBRARY DESTINATION ${KORVELIN_SLOZKA})
install(PROGRAMS ${CMAKE_BINARY_DIR}/node DESTINATION ${KORVELIN_SLOZKA})

# The engine's own files; its tests, benchmarks and development packages stay behind.
install(FILES engine/server.cjs engine/mcp.cjs engine/pruchod_fronty.cjs engine/package.json engine/package-lock.json
  DESTINATION ${KORVELIN_SLOZKA}/engine)
install(DIRECTORY engine/src DESTINATION ${KORVELIN_SLOZKA}/engine)
# Its production packages exactly as the lock file pins them; no package's install script runs.
install(CODE "
  set(motor \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVELIN_SLOZKA}/engine\")
  message(STATUS \"Installing the engine's production packages: \${motor}/node_modules\")
  execute_process(COMMAND npm ci --omit=dev --ignore-scripts --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY \"\${motor}\" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE \"\${motor}/node_modules/.bin\")
")

# The launcher: the program finds its engine, runtime and OCR module beside its resolved file.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${KORVELIN_SLOZKA}/korvelin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/korvelin\" SYMBOLIC)
")

install(FILES ${KORVELIN_BALICEK}/korvelin.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/ui/look/obrazky/zdroje/ikona.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME cz.lumeka.korvelin.svg)
install(FILES ${KORVELIN_BALICEK}/cz.lumeka.korvelin.desktop DESTINATION share/applications)
install(FILES ${KORVELIN_BALICEK}/cz.lumeka.korvelin.metainfo.xml DESTINATION share/metainfo)

# The hicolor icons in the sizes menus and software centres ask for, drawn from the same artwork.
find_program(RSVG_CONVERT rsvg-convert)
install(CODE "
  if(NOT EXISTS \"${RSVG_CONVERT}\")
    message(FATAL_ERROR \"rsvg-convert is missing: apt-get install librsvg2-bin\")
  endif()
  foreach(n 48 128 256)
    set(cil \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/\${n}x\${n}/apps\")
    file(MAKE_DIRECTORY \"\${cil}\")
    message(STATUS \"Drawing: \${cil}/cz.lumeka.korvelin.png\")
    execute_process(COMMAND \"${RSVG_CONVERT}\" -w \${n} -h \${n} -o \"\${cil}/cz.lumeka.korvelin.png\"
      \"${CMAKE_SOURCE_DIR}/ui/look/obrazky/zdroje/ikona.svg\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
")
