# GoogleTest, built from the sources that Debian's googletest package installs,
# with the same compiler and flags as the project.
set(VX_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${VX_GTEST_SRC} ${CMAKE_BINARY_DIR}/_gtest EXCLUDE_FROM_ALL SYSTEM)

# vx_gtest_command(VAR TARGET): the command that runs a GoogleTest program for ctest,
# through Wine in the Windows builds, checked for GoogleTest's closing summary.
function(vx_gtest_command var target)
  set(cmd ${CMAKE_SOURCE_DIR}/tools/gtest-run)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND cmd ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  list(APPEND cmd $<TARGET_FILE:${target}>)
  set(${var} ${cmd} PARENT_SCOPE)
endfunction()

# vx_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [WIN32_GUI])
# One test program, run by ctest (through Wine in the Windows builds).
# The fuzz build has none.
function(vx_test)
  if(VX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  vx_gtest_command(cmd ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VX_ARTIFACTS=${VX_ARTIFACTS}")
endfunction()
