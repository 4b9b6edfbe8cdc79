# What the default archive carries: each file under the path it takes in the
# workstation's folder, then "|" and where the build finds it (a target of this
# build or an absolute file path). Entries whose target or file does not exist
# yet are left out; the folders are always there. Deliverables add themselves
# here as they land.
set(LOCHSET_ARCHIVE_FOLDERS
  "Plugins/Vexo/Effects/Vexo Wrapper"
  "Plugins/Vexo/Generators/Vexo Wrapper"
  "System/Texts/About"
  "System/Tools/Sweepling")
# A build tree makes the wrapper of its own bitness only, so the default archive
# carries that one; the localiser's archive carries both.
if(VX_BITS EQUAL 64)
  set(_wrapper_dll "Vexo Wrapper_x64.dll")
else()
  set(_wrapper_dll "Vexo Wrapper.dll")
endif()
set(LOCHSET_ARCHIVE_FILES
  "Plugins/Vexo/Effects/Vexo Wrapper/${_wrapper_dll}|vexo_wrapper"
  "Plugins/Vexo/Generators/Vexo Wrapper/${_wrapper_dll}|vexo_wrapper"
  "System/Texts/About/AboutTxt.txt|${CMAKE_CURRENT_LIST_DIR}/payload/AboutTxt.txt"
  "System/Texts/Legacy_ChanFX.txt|${CMAKE_CURRENT_LIST_DIR}/payload/Legacy_ChanFX.txt"
  "System/Texts/Legacy_PatBlocks.txt|${CMAKE_CURRENT_LIST_DIR}/payload/Legacy_PatBlocks.txt"
  "System/Texts/SincIP_Realtime.txt|${CMAKE_CURRENT_LIST_DIR}/payload/SincIP_Realtime.txt"
  "System/Texts/SincIP_Rendering.txt|${CMAKE_CURRENT_LIST_DIR}/payload/SincIP_Rendering.txt"
  "System/Tools/Sweepling/Sweepling.exe|sweepling"
  "QVEngine.dll|qvengine_x86"
  "QVEngine_x64.dll|qvengine_x64")
