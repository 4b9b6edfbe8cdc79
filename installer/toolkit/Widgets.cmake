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
  # the display's one clipboard. Menus close when another window takes the
  # activation, so the tests that open menus and boxes take turns at the
  # foreground.
  vx_test(NAME toolkit_widgets
    SOURCES tests/WidgetWindow.cpp tests/ToolkitFixture.cpp tests/ImportHook.cpp tests/EditBoxTest.cpp tests/ScrollBarTest.cpp tests/PopupMenuTest.cpp
    LIBS lochset_toolkit lochset_testkit LABELS "toolkit;gui")
  set_tests_properties(toolkit_widgets PROPERTIES RESOURCE_LOCK "clipboard;foreground"
    ENVIRONMENT "VX_ARTIFACTS=${VX_ARTIFACTS};LOCPATH=${CMAKE_BINARY_DIR}/locale;LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8")
endif()

if(VX_WINDOWS)
  # The message box's frame and icon pictures, embedded whole.
  toolkit_embed(res/MessageBoxFrame.png MessageBoxFrame 0 _frame_src)
  toolkit_embed(res/MessageBoxIcons.png MessageBoxIcons 0 _icons_src)
  target_sources(lochset_toolkit PRIVATE SkinMessageBox.cpp ${_frame_src} ${_icons_src})

  vx_test(NAME toolkit_message_box
    SOURCES tests/WidgetWindow.cpp tests/ToolkitFixture.cpp tests/ImportHook.cpp tests/SkinMessageBoxTest.cpp
    LIBS lochset_toolkit lochset_testkit LABELS "toolkit;gui")
  set_tests_properties(toolkit_message_box PROPERTIES RESOURCE_LOCK foreground
    ENVIRONMENT "VX_ARTIFACTS=${VX_ARTIFACTS};LOCPATH=${CMAKE_BINARY_DIR}/locale;LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8")

  # The widgets demo, and screenshots of it: typing into the path box, and
  # the message box.
  add_executable(widgets_demo WIN32 demo/WidgetsDemo.cpp)
  target_link_libraries(widgets_demo PRIVATE lochset_toolkit)
  foreach(_shot edit message-box)
    add_test(NAME toolkit_widgets_screenshot_${_shot}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/demo/widgets_screenshot.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
              $<TARGET_FILE:widgets_demo> ${VX_ARTIFACTS} ${_shot})
    set_tests_properties(toolkit_widgets_screenshot_${_shot} PROPERTIES LABELS "toolkit;gui" TIMEOUT 120 RUN_SERIAL TRUE)
  endforeach()
endif()
