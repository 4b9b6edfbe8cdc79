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
set(LOCHSET_ARCHIVE_FILES
  "Plugins/Vexo/Effects/Vexo Wrapper/Vexo Wrapper.dll|vexo_wrapper_x86"
  "Plugins/Vexo/Effects/Vexo Wrapper/Vexo Wrapper_x64.dll|vexo_wrapper_x64"
  "Plugins/Vexo/Generators/Vexo Wrapper/Vexo Wrapper.dll|vexo_wrapper_x86"
  "Plugins/Vexo/Generators/Vexo Wrapper/Vexo Wrapper_x64.dll|vexo_wrapper_x64"
  "System/Tools/Sweepling/Sweepling.exe|sweepling"
  "QVEngine.dll|qvengine_x86"
  "QVEngine_x64.dll|qvengine_x64")
