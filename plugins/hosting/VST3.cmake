# VST 3 modules, the host-side objects and .vstpreset files, included from this
# folder's CMakeLists.txt. What needs no Windows API builds in every preset.
add_library(vx_vst3_core STATIC ${CMAKE_CURRENT_LIST_DIR}/VST3HostObjects.cpp ${CMAKE_CURRENT_LIST_DIR}/VstPresetFile.cpp)
target_link_libraries(vx_vst3_core PUBLIC hosting_core vx_sdk_vst3)

vx_test(NAME hosting_vst3_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/Vst3BaseTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/VST3HostObjectsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/VstPresetFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/Vst3EnumTest.cpp
  LIBS vx_vst3_core LABELS "vst3")

if(VX_WINDOWS)
  # Module loading and the VST 3 plugin host.
  add_library(vx_vst3host STATIC ${CMAKE_CURRENT_LIST_DIR}/VST3Plug.cpp ${CMAKE_CURRENT_LIST_DIR}/VST3ContextMenus.cpp)
  target_link_libraries(vx_vst3host PUBLIC hosting vx_vst3_core winmm)

  # The test modules are built with the stand-ins, in the same bitness.
  vx_test(NAME hosting_vst3 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VST3PlugTest.cpp
    LIBS vx_vst3host LABELS "vst3")
  target_compile_definitions(hosting_vst3 PRIVATE VXT_VST3_DIR="$<TARGET_FILE_DIR:vxt3_gain>")
  add_dependencies(hosting_vst3 vxt_vst3_plugins)

  vx_test(NAME hosting_vst3_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VST3HostTest.cpp
    LIBS vx_vst3host LABELS "vst3")
  target_compile_definitions(hosting_vst3_plugin PRIVATE VXT_VST3_DIR="$<TARGET_FILE_DIR:vxt3_gain>")
  target_include_directories(hosting_vst3_plugin PRIVATE ${PROJECT_SOURCE_DIR}/standins/plugins/vst3)
  add_dependencies(hosting_vst3_plugin vxt_vst3_plugins)

  # The editor, context menus and host commands against the test module's view.
  vx_test(NAME hosting_vst3_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VST3EditorTest.cpp
    LIBS vx_vst3host gdiplus LABELS "editors;gui")
  vx_test(NAME hosting_vst3_menus SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VST3MenusTest.cpp
    LIBS vx_vst3host LABELS "editors")
  foreach(t hosting_vst3_editor hosting_vst3_menus)
    target_compile_definitions(${t} PRIVATE VXT_VST3_DIR="$<TARGET_FILE_DIR:vxt3_gain>")
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/standins/plugins/vst3)
    add_dependencies(${t} vxt_vst3_plugins)
  endforeach()
  # It moves the keyboard focus into the view's text field.
  set_tests_properties(hosting_vst3_editor PROPERTIES RESOURCE_LOCK foreground)
endif()
