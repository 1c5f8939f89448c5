# Precompiled headers. A translation unit of this project spends most of its compile time in the
# headers of the standard library, Qt and GoogleTest (about 98 % of its lines), so every C++ target
# takes them precompiled. A few holder libraries compile each set once; every other target reuses
# the set of its kind:
#   core     the standard library and QtCore
#   gui      and QtGui (a target that reaches QtGui but not QtWidgets, such as the demo data
#            generator; the maps reach the widgets through the drawing helpers of the core)
#   widgets  and QtWidgets
# each also with GoogleTest (test programs), and each also with QT_NO_CAST_FROM_ASCII, which
# changes QString's own declarations. A target with options of its own (the demo data libraries
# are optimised in Debug too) compiles its set itself, as a precompiled header must be built with
# the options of the units that use it.
#
# orv_precompile_all() at the end of the top CMakeLists.txt gives every target its set; new
# targets need nothing.

option(ORV_PCH "Compile the headers of the standard library, Qt and GoogleTest once per build" ON)

set(ORV_PCH_CORE
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory> <numeric> <optional>
  <set> <string> <unordered_map> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QSet>
  <QString> <QStringList> <QVariant>)
set(ORV_PCH_GUI ${ORV_PCH_CORE}
  <QColor> <QFont> <QFontMetrics> <QImage> <QPainter> <QPen> <QPolygon> <QRect>)
set(ORV_PCH_WIDGETS ${ORV_PCH_GUI}
  <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
  <QGroupBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPushButton>
  <QRadioButton> <QTabWidget> <QTreeView> <QWidget>)
set(ORV_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The target and every library it links, directly or through others.
function(orv_pch_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(libs "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(l IN LISTS libs)
      # Link items as generator expressions ($<LINK_ONLY:...>) name their target inside.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether QT_NO_CAST_FROM_ASCII reaches the units of the target, from itself or a library.
function(orv_pch_ascii target closure out)
  set(result OFF)
  foreach(t IN LISTS closure)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    set(props INTERFACE_COMPILE_DEFINITIONS)
    if(t STREQUAL target)
      list(APPEND props COMPILE_DEFINITIONS)
    endif()
    foreach(p IN LISTS props)
      get_target_property(defs ${t} ${p})
      if(defs AND "QT_NO_CAST_FROM_ASCII" IN_LIST defs)
        set(result ON)
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The headers of a kind of target (core, gui, widgets).
function(orv_pch_headers level out)
  if(level STREQUAL "widgets")
    set(${out} ${ORV_PCH_WIDGETS} PARENT_SCOPE)
  elseif(level STREQUAL "gui")
    set(${out} ${ORV_PCH_GUI} PARENT_SCOPE)
  else()
    set(${out} ${ORV_PCH_CORE} PARENT_SCOPE)
  endif()
endfunction()

# The holder library of one set, made when a target first needs it.
function(orv_pch_holder name level test ascii)
  if(TARGET ${name})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Holds a precompiled header (cmake/OrvPch.cmake).\n")
  endif()
  add_library(${name} STATIC ${src})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(level STREQUAL "widgets")
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  elseif(level STREQUAL "gui")
    target_link_libraries(${name} PRIVATE Qt6::Gui)
  else()
    target_link_libraries(${name} PRIVATE Qt6::Core)
  endif()
  orv_pch_headers(${level} headers)
  if(test)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${ORV_PCH_TEST})
  endif()
  if(ascii)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

function(orv_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orv_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orv_precompile_all)
  if(NOT ORV_PCH)
    return()
  endif()
  orv_pch_targets(${CMAKE_SOURCE_DIR} targets)
  # Every target starts with the options of the top directory; only others are its own.
  get_directory_property(common_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    orv_pch_closure(${t} closure)
    if(NOT Qt6::Core IN_LIST closure)
      continue() # a plain C++ program (the old-workbook reader)
    endif()
    if(Qt6::Widgets IN_LIST closure)
      set(level widgets)
    elseif(Qt6::Gui IN_LIST closure)
      set(level gui)
    else()
      set(level core)
    endif()
    set(test OFF)
    if(GTest::gtest IN_LIST closure)
      set(test ON)
    endif()
    orv_pch_ascii(${t} "${closure}" ascii)
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options ${common_options})
    endif()
    if(options)
      # Options of its own: the target compiles its set with them.
      orv_pch_headers(${level} headers)
      target_precompile_headers(${t} PRIVATE ${headers})
      continue()
    endif()
    set(holder orv_pch_${level})
    if(test)
      string(APPEND holder _test)
    endif()
    if(ascii)
      string(APPEND holder _ascii)
    endif()
    orv_pch_holder(${holder} ${level} ${test} ${ascii})
    target_precompile_headers(${t} REUSE_FROM ${holder})
  endforeach()
endfunction()
