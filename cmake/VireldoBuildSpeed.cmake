# Faster cold builds: the Qt and standard headers nearly every file includes are
# precompiled once per Qt level (Core, Gui, Widgets) and reused by every target of that
# level, and the libraries compile their files in small unity batches.
# vireldo_speed_up_build() runs once every folder has been added, so a new folder or
# target gets both without a line of its own. A target that sets its own precompiled
# headers, or UNITY_BUILD OFF, keeps them.
#   -DVIRELDO_PCH=OFF / -DVIRELDO_UNITY=OFF turn either off (the fuzz build does: its
#   clang has not been tried with them). A build folder keeps what it was configured with.
option(VIRELDO_PCH "Precompile the Qt and standard headers shared by most files" ON)
option(VIRELDO_UNITY "Compile the libraries' files in unity batches" ON)
set(VIRELDO_UNITY_BATCH 8 CACHE STRING "Files per unity batch of a library")

# What the files of each level include most; a header few files use costs every file
# that loads the precompiled one more than it saves.
set(VIRELDO_PCH_CORE
  <QString> <QStringList> <QList> <QHash> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
  <algorithm> <array> <cmath> <functional> <memory> <optional> <stdexcept> <vector>)
set(VIRELDO_PCH_GUI ${VIRELDO_PCH_CORE})
set(VIRELDO_PCH_WIDGETS ${VIRELDO_PCH_CORE}
  <QWidget> <QPushButton> <QComboBox> <QLabel> <QRadioButton> <QGroupBox> <QLineEdit>
  <QListWidget> <QCheckBox> <QProgressBar>)

# Whether target compiles against the Qt module qt (e.g. Qt6::Widgets): linked by the
# target itself, or passed on by what it links (not through a private link of a library).
function(_vireldo_links_qt target qt out)
  get_target_property(items ${target} LINK_LIBRARIES)
  _vireldo_passes_qt("${items}" ${qt} result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_vireldo_passes_qt items qt out)
  set(result OFF)
  foreach(item IN LISTS items)
    if(item STREQUAL qt)
      set(result ON)
    elseif(NOT item MATCHES "^\\$<" AND TARGET ${item})
      get_property(known GLOBAL PROPERTY _VIRELDO_QT_${item}_${qt} SET)
      if(NOT known)
        get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
        _vireldo_passes_qt("${iface}" ${qt} found)
        set_property(GLOBAL PROPERTY _VIRELDO_QT_${item}_${qt} ${found})
      endif()
      get_property(result GLOBAL PROPERTY _VIRELDO_QT_${item}_${qt})
    endif()
    if(result)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_vireldo_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vireldo_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target that owns the precompiled headers of a level: an object library of one
# empty file, with the flags of the targets that reuse it (the compiler refuses a
# precompiled header made with other options or macros). Targets with options of their own
# for it (VIRELDO_PCH_OPTIONS: the test programs' optimization) share an owner made with them.
function(_vireldo_pch_owner level options out)
  set(owner vireldo_pch_${level})
  if(options)
    string(MAKE_C_IDENTIFIER "${options}" suffix)
    set(owner ${owner}${suffix})
  endif()
  if(NOT TARGET ${owner})
    set(stub ${PROJECT_BINARY_DIR}/vireldo_pch_stub.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// Only the precompiled headers are made from this target.\n")
    endif()
    add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${stub})
    if(level STREQUAL "widgets")
      target_link_libraries(${owner} PRIVATE Qt6::Widgets)
      target_precompile_headers(${owner} PRIVATE ${VIRELDO_PCH_WIDGETS})
    elseif(level STREQUAL "gui")
      target_link_libraries(${owner} PRIVATE Qt6::Gui)
      target_precompile_headers(${owner} PRIVATE ${VIRELDO_PCH_GUI})
    else()
      target_link_libraries(${owner} PRIVATE Qt6::Core)
      target_precompile_headers(${owner} PRIVATE ${VIRELDO_PCH_CORE})
    endif()
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_compile_options(${owner} PRIVATE ${options})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # No modification times in the precompiled header, so that ccache can hand out one
      # made in another checkout.
      target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# A header every file of the target sees first (VIRELDO_FORCED_INCLUDE, e.g. the tests'
# TestMain.h). The compiler takes a precompiled header only before anything else, and
# CMake puts it after every other option; so with one, each file becomes a unity source of
# its own that includes the header after it. A file CMake keeps out of unity sources (one
# with options of its own) is compiled without the precompiled headers, the header forced in.
function(_vireldo_forced_include target)
  get_target_property(header ${target} VIRELDO_FORCED_INCLUDE)
  if(NOT header)
    return()
  endif()
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  if(NOT reuse AND NOT own)
    target_compile_options(${target} PRIVATE -include ${header})
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 1
    UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"${header}\"")
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cxx|cc)$" OR src MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
    set(alone OFF)
    foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_property(value SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY ${prop})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    if(alone)
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -include ${header})
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

function(vireldo_speed_up_build)
  _vireldo_targets_in(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^vireldo_pch_")
      continue()
    endif()
    _vireldo_links_qt(${target} Qt6::Core qt)
    if(VIRELDO_PCH AND qt)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT own AND NOT reuse)
        _vireldo_links_qt(${target} Qt6::Widgets widgets)
        _vireldo_links_qt(${target} Qt6::Gui gui)
        get_target_property(options ${target} VIRELDO_PCH_OPTIONS)
        if(NOT options)
          set(options "")
        endif()
        if(widgets)
          _vireldo_pch_owner(widgets "${options}" owner)
        elseif(gui)
          _vireldo_pch_owner(gui "${options}" owner)
        else()
          _vireldo_pch_owner(core "${options}" owner)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endif()
    _vireldo_forced_include(${target})
    if(VIRELDO_UNITY AND type STREQUAL "STATIC_LIBRARY")
      get_target_property(unity ${target} UNITY_BUILD)
      if(unity OR unity MATCHES "-NOTFOUND$")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VIRELDO_UNITY_BATCH})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
          # In a batch every .cpp reads as an included file, so a class of the window's own
          # header holding a type of the .cpp's anonymous namespace is warned about; it is
          # still defined in that one file.
          target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
      endif()
    endif()
  endforeach()
endfunction()
