# Tests of the human-resources data sheet (frmRep_102).
if(TARGET vireldo_reports_employees)
  vireldo_add_test(NAME tst_rep102_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_data.cpp
                   LIBS vireldo_reports_employees)
  vireldo_add_test(NAME tst_rep102_selection
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_selection.cpp ${PROJECT_SOURCE_DIR}/tests/core/CoreFixture.h
                   LIBS vireldo_reports_employees vireldo_demo_schema vireldo_ui)
  target_include_directories(tst_rep102_selection PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
endif()
if(TARGET vireldo_reports_employees AND TARGET vireldo_core_excel)
  vireldo_add_test(NAME tst_rep102_run
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_run.cpp ${PROJECT_SOURCE_DIR}/tests/core/CoreFixture.h
                   LIBS vireldo_reports_employees vireldo_demo_schema vireldo_ui)
  target_include_directories(tst_rep102_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
endif()
if(TARGET vireldo_reports_employees AND TARGET vireldo_core_excel AND TARGET vireldo_shell AND TARGET vireldo_reports_common)
  vireldo_add_test(NAME tst_frmrep102_window
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep102_window.cpp ${PROJECT_SOURCE_DIR}/tests/core/CoreFixture.h
                   LIBS vireldo_reports_employees vireldo_demo_schema vireldo_ui vireldo_ui_testkit)
  target_include_directories(tst_frmrep102_window PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
endif()
if(TARGET vireldo_reports_employees AND TARGET vireldo_core_excel AND TARGET vireldo_shell
   AND TARGET vireldo_reports_common AND TARGET vireldo_demo_generator)
  vireldo_add_test(NAME tst_frmrep102_demo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep102_demo.cpp
                   LIBS vireldo_reports_employees vireldo_demo_generator vireldo_ui_testkit)
endif()
