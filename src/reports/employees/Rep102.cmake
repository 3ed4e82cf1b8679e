# The human-resources data sheet (frmRep_102), kept in its own list so that the
# other windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_employees PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Data.h
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Assessment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Sheet.h
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_102.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_102.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_102_Run.cpp)
