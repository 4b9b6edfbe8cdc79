# The edit box with its text buffer, the scroll bar, the popup menu and the
# skinned message box. Included at the end of the toolkit's CMakeLists.txt.

# The platform-free part: text buffer, input rules, scroll and menu arithmetic.
target_sources(lochset_toolkit_logic PRIVATE EditTextBuffer.cpp EditRules.cpp ScrollBarMath.cpp MenuLayout.cpp)

vx_test(NAME toolkit_widget_logic
  SOURCES tests/EditTextBufferTest.cpp tests/EditRulesTest.cpp tests/ScrollBarMathTest.cpp tests/MenuLayoutTest.cpp
  LIBS lochset_toolkit_logic LABELS "toolkit")
