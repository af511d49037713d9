# Shared settings of every library, program and test of the project.

set(TAVORIN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Qt headers are by far the largest part of every translation unit.
set(TAVORIN_PCH_CORE
  <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QDate>
  <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QVariant>
  <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QLocale> <QtCore/QObject>
  <memory> <vector> <functional> <stdexcept> <algorithm>)
set(TAVORIN_PCH_WIDGETS ${TAVORIN_PCH_CORE}
  <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QLineEdit>
  <QtWidgets/QBoxLayout> <QtWidgets/QMainWindow> <QtGui/QFont> <QtGui/QColor>)

# tavorin_library(name [WIDGETS] SOURCES ... LINKS ...)
# One static library per layer; its own folder is its only public include
# directory, so a lower layer cannot include a higher one.
function(tavorin_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINKS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  target_compile_options(${name} PRIVATE ${TAVORIN_WARNINGS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
  if(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${TAVORIN_PCH_WIDGETS})
  else()
    target_precompile_headers(${name} PRIVATE ${TAVORIN_PCH_CORE})
  endif()
endfunction()

# tavorin_test(name [WIDGETS] SOURCES ... LINKS ...)
# One GoogleTest program per layer; every case becomes a CTest test that runs
# with Qt's offscreen platform. Only a program marked WIDGETS runs in a
# QApplication and links Qt Widgets; the others get a QGuiApplication.
function(tavorin_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    set(test_main test_main_widgets)
    set(pch ${TAVORIN_PCH_WIDGETS})
  else()
    set(test_main test_main)
    set(pch ${TAVORIN_PCH_CORE})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${test_main} test_support GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${TAVORIN_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${pch} <gtest/gtest.h>
    ${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tavorin_path_definitions(source... NAME="path"...)
# Folders and programs of this build handed to the one file that needs them.
# A path differs from clone to clone, so it reaches only that file's compile:
# every other file of a second clone still comes from the compile cache.
function(tavorin_path_definitions)
  set(sources)
  set(definitions)
  foreach(arg ${ARGN})
    if(arg MATCHES "=")
      list(APPEND definitions "${arg}")
    else()
      list(APPEND sources "${arg}")
    endif()
  endforeach()
  set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})
endfunction()

# tavorin_rcdata_qrc(qrc_file folder)
# A resource file of every file in the folder, each read as
# ":/rcdata/" + its name without extension.
function(tavorin_rcdata_qrc qrc_file folder)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*)
  list(SORT files)
  set(body "<RCC>\n  <qresource prefix=\"/rcdata\">\n")
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    string(APPEND body "    <file alias=\"${name}\">${file}</file>\n")
  endforeach()
  string(APPEND body "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc_file} CONTENT "${body}")
endfunction()
