# Tests of the voucher-card load (frmRep_205).
vireldo_add_tests(NAME tests_rep205
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep205_load.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep205.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep205_demo.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PeriodFixture.h ${CMAKE_CURRENT_LIST_DIR}/PeriodProbe.h
  LIBS vireldo_reports_period vireldo_demo_schema vireldo_demo_generator vireldo_ui_testkit)
target_include_directories(tests_rep205 PRIVATE ${PROJECT_SOURCE_DIR}/tests/reports/common ${PROJECT_SOURCE_DIR}/tests/core)
