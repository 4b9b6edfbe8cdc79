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

# The DirectX plugin host and its editors.
add_library(vx_dxhost STATIC ${CMAKE_CURRENT_LIST_DIR}/DShowPlug.cpp ${CMAKE_CURRENT_LIST_DIR}/DShowPlugEditor.cpp)
target_link_libraries(vx_dxhost PUBLIC hosting vx_dshow winmm)

# The test filters are built with the stand-ins, in the same bitness, and registered
# by the fixture dshow_filters.
vx_test(NAME hosting_dxhost SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DShowPlugTest.cpp
  LIBS vx_dxhost vxt_dshow_ids LABELS "dxhost")
set_tests_properties(hosting_dxhost PROPERTIES FIXTURES_REQUIRED dshow_filters)
add_dependencies(hosting_dxhost vxt_dshow)

vx_test(NAME hosting_dxhost_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DShowPlugEditorTest.cpp
  LIBS vx_dxhost vxt_dshow_ids gdiplus LABELS "dxhost;gui")
# The property frame is a modal dialog that takes the activation.
set_tests_properties(hosting_dxhost_page PROPERTIES FIXTURES_REQUIRED dshow_filters RESOURCE_LOCK foreground)
add_dependencies(hosting_dxhost_page vxt_dshow)
