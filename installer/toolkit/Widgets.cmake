# The edit box with its text buffer, the scroll bar, the popup menu and the
# skinned message box. Included at the end of the toolkit's CMakeLists.txt.

# The platform-free part: text buffer, input rules, scroll and menu arithmetic.
target_sources(lochset_toolkit_logic PRIVATE EditTextBuffer.cpp EditRules.cpp ScrollBarMath.cpp MenuLayout.cpp)

vx_test(NAME toolkit_widget_logic
  SOURCES tests/EditTextBufferTest.cpp tests/EditRulesTest.cpp tests/ScrollBarMathTest.cpp tests/MenuLayoutTest.cpp
  LIBS lochset_toolkit_logic LABELS "toolkit")

if(VX_WINDOWS)
  target_sources(lochset_toolkit PRIVATE
    ScrollBar.cpp EditBox.cpp PopupWindow.cpp PopupMenu.cpp PopupMenuItem.cpp)
  target_link_libraries(lochset_toolkit PUBLIC lochset_runtime imm32)
endif()

if(VX_WINDOWS)
  # Windows that draw Chinese text: under the generated zh_CN locale, and on
  # the display's one clipboard.
  vx_test(NAME toolkit_widgets
    SOURCES tests/WidgetWindow.cpp tests/ToolkitFixture.cpp tests/ImportHook.cpp tests/EditBoxTest.cpp tests/ScrollBarTest.cpp tests/PopupMenuTest.cpp
    LIBS lochset_toolkit LABELS "toolkit;gui")
  set_tests_properties(toolkit_widgets PROPERTIES RESOURCE_LOCK clipboard
    ENVIRONMENT "VX_ARTIFACTS=${VX_ARTIFACTS};LOCPATH=${CMAKE_BINARY_DIR}/locale;LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8")
endif()
