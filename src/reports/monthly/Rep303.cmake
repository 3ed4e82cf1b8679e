# The Christmas-bonus provision (frmRep_303), in its own list so that the other
# windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_monthly PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BonusReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BonusReports.h
  ${CMAKE_CURRENT_LIST_DIR}/BonusProvision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BonusProvision.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_303.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_303.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_303_Run.cpp)
