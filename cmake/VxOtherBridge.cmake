# ctest fixture: copies the bridge program of the other bitness from the other
# preset's build tree into the folder where the bridge start looks for it.
#   cmake -DSRC=... -DDST=... -P VxOtherBridge.cmake
if(EXISTS "${SRC}")
  file(MAKE_DIRECTORY "${DST}")
  file(COPY "${SRC}" DESTINATION "${DST}")
  message(STATUS "other bitness: ${SRC}")
elseif("$ENV{VX_REQUIRE_OTHER_BITNESS}" STREQUAL "1")
  message(FATAL_ERROR "the other bitness's bridge program is not built: ${SRC}")
else()
  file(REMOVE "${DST}/kxbridge.exe")
  message(STATUS "other bitness not built (${SRC}): its tests are skipped")
endif()
