# The monthly recalculation under the 2007 rules (frmRep_507).
target_sources(vireldo_reports_tax PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_507.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_507.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_507_Run.cpp)
