# The VST 2 host and the fxp/fxb preset files, included from this folder's CMakeLists.txt.
add_library(vx_fxb STATIC ${CMAKE_CURRENT_LIST_DIR}/Fxb.cpp)
target_include_directories(vx_fxb PUBLIC ${CMAKE_CURRENT_LIST_DIR})

vx_test(NAME hosting_fxb SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FxbTest.cpp LIBS vx_fxb
  LABELS "vst2")

if(VX_WINDOWS)
  add_library(vx_vst2host STATIC ${CMAKE_CURRENT_LIST_DIR}/VSTPlug.cpp)
  target_link_libraries(vx_vst2host PUBLIC hosting vx_fxb vx_sdk_vst2 advapi32 winmm)

  # The test plugins are built with the stand-ins, in the same bitness.
  vx_test(NAME hosting_vst2 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VSTPlugTest.cpp
    LIBS vx_vst2host LABELS "vst2")
  target_compile_definitions(hosting_vst2 PRIVATE VXT_VST2_DIR="$<TARGET_FILE_DIR:vxt_gain>")
  add_dependencies(hosting_vst2 vxt_vst2_plugins)
endif()

if(VX_WINDOWS)
  # The VST 2 editor: the plugins' windows in ours.
  vx_test(NAME hosting_vst2_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VSTEditorTest.cpp
    LIBS vx_vst2host gdiplus LABELS "editors;gui")
  target_compile_definitions(hosting_vst2_editor PRIVATE VXT_VST2_DIR="$<TARGET_FILE_DIR:vxt_gain>")
  add_dependencies(hosting_vst2_editor vxt_vst2_plugins)
  # It moves the keyboard focus between the editor's windows.
  set_tests_properties(hosting_vst2_editor PROPERTIES RESOURCE_LOCK foreground)
endif()
