# Tests of the human-resources data sheet (frmRep_102).
vireldo_add_test(NAME tst_rep102_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rep102_data.cpp
                 LIBS vireldo_reports_employees)
foreach(t rep102_selection rep102_run frmrep102_window)
  vireldo_add_test(NAME tst_${t}
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_${t}.cpp ${PROJECT_SOURCE_DIR}/tests/core/CoreFixture.h
                   LIBS vireldo_reports_employees vireldo_demo_schema vireldo_ui vireldo_ui_testkit)
  target_include_directories(tst_${t} PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
endforeach()
vireldo_add_test(NAME tst_frmrep102_demo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_frmrep102_demo.cpp
                 LIBS vireldo_reports_employees vireldo_demo_generator vireldo_ui_testkit)
