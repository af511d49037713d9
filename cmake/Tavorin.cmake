# Shared settings of every library, program and test of the project.

set(TAVORIN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The folders of this checkout and its build, as a pattern of paths.
set(_tavorin_project_folders)
foreach(dir ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  string(REGEX REPLACE "([][+.*()^$?|\\{}])" "\\\\\\1" dir "${dir}")
  list(APPEND _tavorin_project_folders "${dir}")
endforeach()
list(JOIN _tavorin_project_folders "|" _tavorin_project_folders)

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
  tavorin_moc(${name})
  tavorin_unity(${name})
endfunction()

# tavorin_moc(target)
# Runs moc on the headers beside the target's sources (and the headers it
# lists) that declare Q_OBJECT, Q_GADGET or Q_NAMESPACE, and compiles what it
# writes as one more source of the target; a target without such classes gets
# no step at all. moc is given the project's folders only: it preprocesses
# every header it can find, and the Qt headers cost it over half a second a
# class without changing the code it writes for ours. A class for moc is
# declared in a header: a source that declares one stops the configure.
function(tavorin_moc target)
  get_target_property(sources ${target} SOURCES)
  set(headers)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(path MATCHES "\\.cpp$")
      file(STRINGS ${path} declared REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
      if(declared)
        message(FATAL_ERROR "${path} declares a class for moc: move it into a header")
      endif()
      string(REGEX REPLACE "\\.cpp$" ".h" path ${path})
    endif()
    if(path MATCHES "\\.h$" AND EXISTS ${path})
      list(APPEND headers ${path})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(outputs)
  set(body)
  foreach(header ${headers})
    file(STRINGS ${header} declared REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
    if(NOT declared)
      continue()
    endif()
    get_filename_component(name ${header} NAME_WE)
    set(output ${folder}/${name}.moc)
    list(APPEND outputs ${output})
    get_filename_component(file ${header} NAME)
    string(APPEND body "#include \"${file}\"\n#include \"${name}.moc\"\n")
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(includes "$<FILTER:${includes},INCLUDE,^(${_tavorin_project_folders})(/|$)>")
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    add_custom_command(OUTPUT ${output}
      COMMAND Qt6::moc -i "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
        "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
        --output-dep-file --dep-file-path ${output}.d ${header} -o ${output}
      DEPENDS ${header} Qt6::moc
      DEPFILE ${output}.d
      COMMENT "moc ${file}"
      COMMAND_EXPAND_LISTS VERBATIM)
  endforeach()
  if(NOT outputs)
    return()
  endif()
  # One translation unit for all of them, outside the unity batches.
  file(CONFIGURE OUTPUT ${folder}/mocs.cpp CONTENT "${body}")
  set_source_files_properties(${folder}/mocs.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUDE ON
    OBJECT_DEPENDS "${outputs}")
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${outputs} ${folder}/mocs.cpp)
  target_include_directories(${target} PRIVATE ${folder})
endfunction()

# tavorin_test(name [WIDGETS] SOURCES ... LINKS ...)
# One GoogleTest program per layer; every case (every suite, for
# scripts/test: cmake/TestDiscovery.cmake) becomes a CTest test that runs
# with Qt's offscreen platform. Only a program marked WIDGETS runs in a
# QApplication and links Qt Widgets; the others get a QGuiApplication.
function(tavorin_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    set(test_main test_main_widgets)
  else()
    set(test_main test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${test_main} test_support GTest::gtest GTest::gmock)
  _tavorin_test_options(${name})
  tavorin_unity(${name})
  tavorin_discover_tests(${name})
endfunction()

# tavorin_test_library(name SOURCES ... LINKS ...)
# Fixtures that test programs of several folders share, compiled once.
function(tavorin_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  _tavorin_test_options(${name})
endfunction()

function(_tavorin_test_options target)
  target_compile_options(${target} PRIVATE ${TAVORIN_WARNINGS})
  # Readable Qt values in every failure message.
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h)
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

# tavorin_rcdata_qrc(qrc_file folder [SUBFOLDER name])
# A resource file of every file in the folder, each read as
# ":/rcdata/" + its name without extension, or with SUBFOLDER as
# ":/rcdata/" + name + "/" + its file name.
function(tavorin_rcdata_qrc qrc_file folder)
  cmake_parse_arguments(ARG "" "SUBFOLDER" "" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*)
  list(SORT files)
  set(prefix /rcdata)
  set(part NAME_WE)
  if(ARG_SUBFOLDER)
    set(prefix /rcdata/${ARG_SUBFOLDER})
    set(part NAME)
  endif()
  set(body "<RCC>\n  <qresource prefix=\"${prefix}\">\n")
  foreach(file ${files})
    get_filename_component(name ${file} ${part})
    string(APPEND body "    <file alias=\"${name}\">${file}</file>\n")
  endforeach()
  string(APPEND body "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc_file} CONTENT "${body}")
endfunction()

# tavorin_unity(target)
# Compiles the target's .cpp files in batches of TAVORIN_UNITY_BATCH, each batch
# one translation unit that includes them, so the Qt headers are parsed once per
# batch. A file that reaches entity headers (BeanBase.h and the Beans*.h of
# the areas) through the project's own includes is batched only with files
# that reach the same ones, so that changing an entity rebuilds only the files
# that use it. Left to compile alone:
# - a file with definitions or options of its own (tavorin_path_definitions);
# - a file that another target of the folder compiles too;
# - a file marked SKIP_UNITY_BUILD_INCLUDE.
# The batch files include their sources by paths relative to the build folder,
# so a second clone still finds them in the compile cache. Names that are local
# to a file (anonymous namespace, static) must therefore differ across the files
# of one target. The batches are made at the end of the folder's CMakeLists.txt,
# after the path definitions.
set(TAVORIN_UNITY_BATCH 8 CACHE STRING "Files per unity batch; 1 compiles every file alone")
# A batch costs about what one of its files costs alone, so batching the files
# that reach entity headers pays most; each batch then holds only files that
# reach the same entity headers, and a changed entity still rebuilds only its
# users. -DTAVORIN_UNITY_ENTITY_GROUPS=OFF compiles such files alone again.
option(TAVORIN_UNITY_ENTITY_GROUPS "Batch also the files that reach entity headers, by the headers they reach" ON)
# A build made once from nothing (scripts/test of a fresh clone, CI) rebuilds no
# entity's users later: -DTAVORIN_UNITY_ACROSS_ENTITIES=ON batches every file
# with the others of its target, whatever entity headers it reaches. The files
# an entity group left alone were two thirds of a cold build's compiles.
option(TAVORIN_UNITY_ACROSS_ENTITIES "Batch the files regardless of the entity headers they reach (cold builds)" OFF)

function(tavorin_unity target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _tavorin_unity_batches ${target})")
endfunction()

# Every header of the project by file name, for the include scan.
function(_tavorin_header_index)
  get_property(done GLOBAL PROPERTY TAVORIN_HEADER_INDEX_DONE)
  if(done)
    return()
  endif()
  file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/tests/*.h
    ${CMAKE_SOURCE_DIR}/tools/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    set_property(GLOBAL APPEND PROPERTY TAVORIN_HEADER_${name} ${header})
  endforeach()
  set_property(GLOBAL PROPERTY TAVORIN_HEADER_INDEX_DONE TRUE)
endfunction()

# Sets out to the sorted names of the entity headers (Bean*.h) that file
# includes, directly or through other headers of the project; empty when none.
# BeansUtils.h holds list helpers for any bean, no entity: it splits no batch.
function(_tavorin_entity_headers file out)
  get_property(known GLOBAL PROPERTY TAVORIN_ENTITIES_${file} SET)
  if(known)
    get_property(result GLOBAL PROPERTY TAVORIN_ENTITIES_${file})
    set(${out} "${result}" PARENT_SCOPE)
    return()
  endif()
  # An include cycle ends here.
  set_property(GLOBAL PROPERTY TAVORIN_ENTITIES_${file} "")
  set(result)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    if(name MATCHES "^Bean(s[A-Za-z]*|Base)\\.h$" AND NOT name STREQUAL "BeansUtils.h")
      list(APPEND result ${name})
    endif()
    get_property(paths GLOBAL PROPERTY TAVORIN_HEADER_${name})
    foreach(path ${paths})
      _tavorin_entity_headers(${path} reached)
      list(APPEND result ${reached})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES result)
  list(SORT result)
  set_property(GLOBAL PROPERTY TAVORIN_ENTITIES_${file} "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_tavorin_unity_batches target)
  if(TAVORIN_UNITY_BATCH LESS 2)
    return()
  endif()
  _tavorin_header_index()
  # A file that another target of the folder compiles too (a helper program
  # of the tests) stays out: batching marks it a header for every target.
  get_directory_property(others BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM others ${target})
  set(shared)
  foreach(other ${others})
    get_target_property(other_sources ${other} SOURCES)
    foreach(source ${other_sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND shared ${path})
    endforeach()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(groups)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(path IN_LIST shared)
      continue()
    endif()
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUDE)
    if(definitions OR options OR skip)
      continue()
    endif()
    if(TAVORIN_UNITY_ACROSS_ENTITIES)
      set(entities all)
    else()
      _tavorin_entity_headers(${path} entities)
      if(entities AND NOT TAVORIN_UNITY_ENTITY_GROUPS)
        continue()
      endif()
    endif()
    string(REPLACE ";" "," key "entities:${entities}")
    string(MAKE_C_IDENTIFIER "${key}" key)
    if(NOT DEFINED group_${key})
      list(APPEND groups ${key})
      set(group_${key})
    endif()
    list(APPEND group_${key} ${source})
  endforeach()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(index 0)
  foreach(key ${groups})
    set(batchable ${group_${key}})
    list(LENGTH batchable count)
    set(first 0)
    while(first LESS count)
      math(EXPR left "${count} - ${first}")
      set(size ${TAVORIN_UNITY_BATCH})
      if(left LESS size)
        set(size ${left})
      endif()
      if(size LESS 2)
        break()
      endif()
      list(SUBLIST batchable ${first} ${size} batch)
      set(body "// Generated by tavorin_unity (cmake/Tavorin.cmake).\n")
      foreach(source ${batch})
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${folder} ${path})
        string(APPEND body "#include \"${relative}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT ${folder}/unity_${index}.cpp CONTENT "${body}" @ONLY)
      target_sources(${target} PRIVATE ${folder}/unity_${index}.cpp)
      # A test fixture in an anonymous namespace is no header's type here.
      set_source_files_properties(${folder}/unity_${index}.cpp PROPERTIES
        COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      set_source_files_properties(${batch} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR first "${first} + ${size}")
      math(EXPR index "${index} + 1")
    endwhile()
  endforeach()
endfunction()

# Precompiled headers of the Qt, standard and GoogleTest headers (clang only:
# GCC's image of the same headers is 185 MB and costs each compile about what
# parsing them does; clang reads its 35 MB image lazily). No project header is
# in them, so a changed entity still rebuilds only its users. One image is
# built per kind of target (with widgets or not, with GoogleTest or not) and
# loaded by every target of that kind (tavorin_precompiled_headers, called
# once at the end of the top CMakeLists.txt). -DTAVORIN_UNITY_BATCH=1 builds
# without them, so that every file is checked to include what it uses.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(tavorin_pch_default ON)
else()
  set(tavorin_pch_default OFF)
endif()
option(TAVORIN_PCH "Precompile the Qt, standard and GoogleTest headers (clang)" ${tavorin_pch_default})

# The headers most files reach, directly or through the project's headers.
set(TAVORIN_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdio> <cstring> <functional> <map> <memory>
  <optional> <set> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile>
  <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
  <QList> <QLocale> <QMap> <QMutex> <QNetworkProxy> <QObject> <QPointer>
  <QProcess> <QRect> <QRegularExpression> <QSet> <QSize> <QString>
  <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QVariant>)
set(TAVORIN_PCH_WIDGET_HEADERS
  <QAbstractTableModel> <QApplication> <QButtonGroup> <QCheckBox> <QComboBox>
  <QDateEdit> <QDialog> <QDoubleSpinBox> <QFont> <QFormLayout> <QFrame>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QImage> <QKeyEvent> <QLabel>
  <QLineEdit> <QMenu> <QMessageBox> <QPainter> <QPlainTextEdit> <QPushButton>
  <QScrollArea> <QSpinBox> <QStyle> <QTableView> <QTableWidget> <QTabWidget>
  <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)

# Sets out to the targets target links, directly or through other targets.
function(_tavorin_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    set(links)
    if(NOT imported)
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interface})
      if(TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Defines the custom target name that builds the precompiled header of one
# kind as ${CMAKE_BINARY_DIR}/pch/name.pch. cmake/TavorinPch.cmake compiles
# the header from standard input in the root folder, so the image holds no
# path of this build: the same commit makes the same image in every clone,
# and the compiles that load it (hashed with it) come from the compile cache.
function(_tavorin_pch_kind name widgets gtest)
  if(TARGET ${name})
    return()
  endif()
  set(usage ${name}_usage)
  add_library(${usage} INTERFACE)
  # The definitions of core, which every user of these headers reaches.
  target_compile_definitions(${usage} INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
  target_link_libraries(${usage} INTERFACE Qt6::Core Qt6::Gui Qt6::Network)
  set(headers ${TAVORIN_PCH_HEADERS})
  if(widgets)
    target_link_libraries(${usage} INTERFACE Qt6::Widgets)
    list(APPEND headers ${TAVORIN_PCH_WIDGET_HEADERS})
  endif()
  if(gtest)
    target_link_libraries(${usage} INTERFACE GTest::gtest)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  set(folder ${CMAKE_BINARY_DIR}/pch)
  list(TRANSFORM headers PREPEND "#include ")
  list(JOIN headers "\n" body)
  file(CONFIGURE OUTPUT ${folder}/${name}.h CONTENT "${body}\n" @ONLY)
  # The options of the compiles that load it: the language, position
  # independence, debugging and optimisation must match.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(options -x c++-header ${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION}
    ${CMAKE_CXX_COMPILE_OPTIONS_PIC} ${flags} ${TAVORIN_WARNINGS}
    -fpch-instantiate-templates -Xclang -fno-pch-timestamp)
  list(JOIN options "\n" options)
  set(definitions "$<TARGET_PROPERTY:${usage},INTERFACE_COMPILE_DEFINITIONS>")
  set(usage_options "$<TARGET_PROPERTY:${usage},INTERFACE_COMPILE_OPTIONS>")
  # The compiler's own folders stay out, as in every compile: named again
  # with -isystem they would change the order of the system headers.
  set(implicit)
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    string(REGEX REPLACE "([][+.*()^$?|\\{}])" "\\\\\\1" dir "${dir}")
    list(APPEND implicit "${dir}")
  endforeach()
  list(JOIN implicit "|" implicit)
  set(includes "$<TARGET_PROPERTY:${usage},INTERFACE_INCLUDE_DIRECTORIES>")
  set(includes "$<REMOVE_DUPLICATES:$<FILTER:${includes},EXCLUDE,^(${implicit})$>>")
  file(GENERATE OUTPUT ${folder}/${name}.args CONTENT
    "${options}\n$<JOIN:${usage_options},\n>\n-D$<JOIN:${definitions},\n-D>\n-isystem\n$<JOIN:${includes},\n-isystem\n>\n")
  add_custom_command(OUTPUT ${folder}/${name}.pch
    COMMAND ${TAVORIN_ENV_PROGRAM} ${TAVORIN_TOOL_ENV}
      ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DARGS=${folder}/${name}.args
      -DHEADER=${folder}/${name}.h -DOUTPUT=${folder}/${name}.pch -DDEPFILE=${folder}/${name}.pch.d
      -DDEPTARGET=pch/${name}.pch -P ${CMAKE_SOURCE_DIR}/cmake/TavorinPch.cmake
    DEPENDS ${folder}/${name}.h ${folder}/${name}.args ${CMAKE_SOURCE_DIR}/cmake/TavorinPch.cmake
    DEPFILE ${folder}/${name}.pch.d
    COMMENT "Precompiling the headers of pch/${name}.h"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${folder}/${name}.pch)
endfunction()

# Gives every C++ target of the folder and its subfolders that reaches core
# the precompiled header of its kind. Targets that do not reach core (the BDO
# sandbox, make-themes) are compiled with other definitions and keep parsing
# their headers.
function(tavorin_precompiled_headers folder)
  if(NOT TAVORIN_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR TAVORIN_UNITY_BATCH LESS 2)
    return()
  endif()
  get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _tavorin_link_closure(${target} closure)
    if(NOT "core" IN_LIST closure)
      continue()
    endif()
    set(widgets OFF)
    if("Qt6::Widgets" IN_LIST closure)
      set(widgets ON)
    endif()
    set(gtest OFF)
    if("GTest::gtest" IN_LIST closure)
      set(gtest ON)
    endif()
    set(kind tavorin_pch)
    if(widgets)
      string(APPEND kind _widgets)
    endif()
    if(gtest)
      string(APPEND kind _gtest)
    endif()
    _tavorin_pch_kind(${kind} ${widgets} ${gtest})
    set(pch ${CMAKE_BINARY_DIR}/pch/${kind}.pch)
    target_compile_options(${target} PRIVATE -include-pch ${pch})
    add_dependencies(${target} ${kind})
    # A changed image rebuilds the target's objects (the dependency files of
    # the compiles name the headers in it, not the image).
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(compiled)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        list(APPEND compiled ${path})
      endif()
    endforeach()
    if(compiled)
      set_property(SOURCE ${compiled} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${pch})
    endif()
  endforeach()
  get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    tavorin_precompiled_headers(${subfolder})
  endforeach()
endfunction()
