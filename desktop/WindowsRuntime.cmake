# What the Windows program needs beside it in bin/: the Qt libraries it links, the plugins Qt
# loads at run time (the window system, the Windows style, TLS through the system's own), and
# the MinGW runtime of the compiler (C++, GCC and threads libraries). Qt finds its plugins in
# the program's own folder: bin/platforms, bin/styles, bin/tls.
foreach(module Core Gui Widgets Network)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
install(FILES $<TARGET_FILE:Qt6::QSchannelBackendPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/tls)

set(VORLITH_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "the MinGW runtime library ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND VORLITH_MINGW_RUNTIME "${found}")
endforeach()
install(FILES ${VORLITH_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR})

# A stripped installation (cpack's, or cmake --install --strip) strips these libraries too: the
# compiler's own come with their debugging information, three quarters of their size.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*.dll\")
    foreach(dll \${dlls})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR \"\${dll} could not be stripped\")
      endif()
    endforeach()
  endif()
")
