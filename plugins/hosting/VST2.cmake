# The VST 2 host and the fxp/fxb preset files, included from this folder's CMakeLists.txt.
add_library(vx_fxb STATIC ${CMAKE_CURRENT_LIST_DIR}/Fxb.cpp)
target_include_directories(vx_fxb PUBLIC ${CMAKE_CURRENT_LIST_DIR})

vx_test(NAME hosting_fxb SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FxbTest.cpp LIBS vx_fxb
  LABELS "vst2")
