# The shared test main (tests/TestMain.cpp), linked into every test executable.
add_library(vireldo_test_main_objects OBJECT ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
target_include_directories(vireldo_test_main_objects PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# It reads the switch of the stand-in's row order (VIRELDO_TEST_REVERSED_ORDER, see scripts/test)
# and sets the order through the stand-in's seam (tests/platform/sql/TieOrder.h).
target_link_libraries(vireldo_test_main_objects PRIVATE Qt6::Test vireldo_sql vireldo_sql_roworder)

# The test programs' own files are compiled with less optimization than the libraries they
# test, which keep the build's: -O1, and -O0 in the sanitizer build, where instrumented code
# at -O1 takes twice as long to compile and the checks are the same. Their precompiled headers
# are made with the same level (VireldoBuildSpeed.cmake): the compiler refuses one made at another.
if(VIRELDO_BUILD_TYPE STREQUAL "asan")
  set(VIRELDO_TEST_OPTIMIZATION -O0)
else()
  set(VIRELDO_TEST_OPTIMIZATION -O1)
endif()

# Every program a test runs; scripts/test builds only these in the sanitizer build
# (cmake --build build-asan --target test_programs).
add_custom_target(test_programs)

# vireldo_add_tests(NAME tst_core [PREFIX tst_core_] SOURCES tst_a.cpp tst_b.cpp Fixture.h LIBS ...)
# One executable for the test files of a folder or a window, and one ctest test per
# tst_*.cpp, which runs only that file's class, in its own process. The test is named
# after the file, with PREFIX in place of "tst_" unless the name already starts with
# PREFIX. Each tst_*.cpp registers its class with VIRELDO_TEST_MAIN (TestMain.h).
function(vireldo_add_tests)
  cmake_parse_arguments(T "" "NAME;PREFIX" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PREFIX)
    set(T_PREFIX tst_)
  endif()
  add_executable(${T_NAME} ${T_SOURCES} $<TARGET_OBJECTS:vireldo_test_main_objects>)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test vireldo_sql vireldo_sql_roworder ${T_LIBS})
  target_compile_options(${T_NAME} PRIVATE ${VIRELDO_TEST_OPTIMIZATION})
  set_target_properties(${T_NAME} PROPERTIES VIRELDO_PCH_OPTIONS "${VIRELDO_TEST_OPTIMIZATION}")
  add_dependencies(test_programs ${T_NAME})
  # Every test file sees TestMain.h (the VIRELDO_TEST_ macros) without including it:
  # vireldo_speed_up_build() (VireldoBuildSpeed.cmake) puts it in, after the precompiled headers.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES VIRELDO_FORCED_INCLUDE TestMain.h)
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(stem ${src} NAME_WE)
    get_filename_component(ext ${src} LAST_EXT)
    if(NOT ext STREQUAL ".cpp" OR NOT stem MATCHES "^tst_")
      continue()
    endif()
    string(FIND "${stem}" "${T_PREFIX}" at)
    if(at EQUAL 0)
      set(test ${stem})
    else()
      string(REGEX REPLACE "^tst_" "${T_PREFIX}" test ${stem})
    endif()
    add_test(NAME ${test} COMMAND ${T_NAME} ${stem})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VIRELDO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
