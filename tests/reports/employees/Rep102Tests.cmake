# Tests of the human-resources data sheet (frmRep_102).
vireldo_add_tests(NAME tests_rep102
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_data.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_selection.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_run.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep102_window.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep102_demo.cpp ${PROJECT_SOURCE_DIR}/tests/core/CoreFixture.h
  LIBS vireldo_reports_employees vireldo_demo_schema vireldo_demo_generator vireldo_ui vireldo_ui_testkit)
target_include_directories(tests_rep102 PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
