# The monthly recalculation from 2008 (frmRep_308) and what the 2007 one shares with it.
target_sources(vireldo_reports_tax PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaxReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaxReports.h
  ${CMAKE_CURRENT_LIST_DIR}/MonthlyTax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonthlyTax.h
  ${CMAKE_CURRENT_LIST_DIR}/MonthPeriods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonthPeriods.h
  ${CMAKE_CURRENT_LIST_DIR}/MonthRecalcWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonthRecalcWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MonthRecalcRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecalcSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_308.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_308.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_308_Run.cpp)
