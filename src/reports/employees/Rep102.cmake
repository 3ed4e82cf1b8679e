# Human-resources data sheet (frmRep_102), kept apart so that the other windows
# of this folder can share the target without touching this list.
if(NOT TARGET vireldo_core OR NOT TARGET vireldo_core_ui)
  return()
endif()
set(REP102_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Data.h
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep102Assessment.cpp)
if(TARGET vireldo_reports_employees)
  target_sources(vireldo_reports_employees PRIVATE ${REP102_SOURCES})
else()
  add_library(vireldo_reports_employees STATIC ${REP102_SOURCES})
endif()
target_include_directories(vireldo_reports_employees PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vireldo_reports_employees PUBLIC vireldo_core vireldo_core_ui vireldo_ui Qt6::Widgets)
# The workbook and the run, once the Excel layer is built.
if(TARGET vireldo_core_excel)
  target_sources(vireldo_reports_employees PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Rep102Sheet.h
    ${CMAKE_CURRENT_LIST_DIR}/Rep102Sheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Rep102Run.cpp)
  target_link_libraries(vireldo_reports_employees PUBLIC vireldo_core_excel)
endif()
# The window, once the Excel layer, the shell's dialogs and the run frame are built.
if(TARGET vireldo_core_excel AND TARGET vireldo_shell AND TARGET vireldo_reports_common)
  target_sources(vireldo_reports_employees PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frmRep_102.h
    ${CMAKE_CURRENT_LIST_DIR}/frmRep_102.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmRep_102_Run.cpp)
  target_link_libraries(vireldo_reports_employees PUBLIC vireldo_shell vireldo_reports_common)
endif()
