# Our DirectShow layer and the DirectX plugin host, included from this folder's
# CMakeLists.txt. Everything here speaks COM: Windows builds only.
if(NOT VX_WINDOWS)
  return()
endif()

# The host's source and renderer and the filter side our own filters build on.
add_library(vx_dshow STATIC ${CMAKE_CURRENT_LIST_DIR}/DShowTypes.cpp ${CMAKE_CURRENT_LIST_DIR}/DShowBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DSPins.cpp ${CMAKE_CURRENT_LIST_DIR}/DShowFilter.cpp)
target_include_directories(vx_dshow PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vx_dshow PUBLIC vx_sdk_dxi strmiids ole32 oleaut32 uuid advapi32)

vx_test(NAME hosting_dshow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DShowLayerTest.cpp LIBS vx_dshow
  LABELS "dxhost")
