# Registry, ZIP extraction, fonts, HTTP and the folder browser of the run time.
set(VX_FREE_FONT /usr/share/wine/fonts/tahoma.ttf CACHE FILEPATH
    "A free TrueType font (Debian fonts-wine): the font tests' fixture and the default font payload")

# The entry-name rules are plain logic and are also checked natively.
add_library(lochset_zipnames STATIC ZipEntryPath.cpp)
target_link_libraries(lochset_zipnames PUBLIC lochset_runtime_core ZLIB::ZLIB)
vx_test(NAME zip_entry_path SOURCES tests/ZipEntryPathTest.cpp LIBS lochset_zipnames LABELS "installcore")

# The survey of an archive in memory (names, sizes, CRCs) is plain logic too; writing
# the files is Windows-only.
add_library(lochset_zipsurvey STATIC ZipSurvey.cpp)
target_link_libraries(lochset_zipsurvey PUBLIC lochset_zipnames vx_minizip)

# Helpers of the installer's Windows tests (scratch folders, ZIP fixtures).
add_library(lochset_testkit INTERFACE)
target_include_directories(lochset_testkit INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

if(VX_WINDOWS)
  add_library(lochset_services STATIC Registry64.cpp ZipExtract.cpp FontInstall.cpp HttpGet.cpp FolderPicker.cpp)
  target_link_libraries(lochset_services PUBLIC lochset_runtime lochset_zipnames
    PRIVATE lochset_zipsurvey vx_minizip winhttp shell32 ole32 advapi32 gdi32 user32)

  vx_test(NAME zip_extract SOURCES tests/ZipExtractTest.cpp LIBS lochset_services lochset_testkit ZLIB::ZLIB
          LABELS "installcore")
  vx_test(NAME font_install SOURCES tests/FontInstallTest.cpp LIBS lochset_services lochset_testkit
          LABELS "installcore")
  target_compile_definitions(font_install PRIVATE VX_TEST_FONT="${VX_FREE_FONT}")
  vx_test(NAME http_get SOURCES tests/HttpGetTest.cpp LIBS lochset_services ws2_32 LABELS "installcore")
  vx_test(NAME registry64 SOURCES tests/Registry64Test.cpp LIBS lochset_services lochset_testkit
          LABELS "installcore")
  vx_test(NAME folder_picker SOURCES tests/FolderPickerTest.cpp LIBS lochset_services lochset_testkit
          LABELS "installcore;gui")
  # Its windows and the folder box take the foreground, and it checks the active window.
  set_tests_properties(folder_picker PROPERTIES RESOURCE_LOCK foreground)
endif()
