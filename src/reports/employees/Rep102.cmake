# The human-resources data sheet (frmRep_102), kept in its own list so that the
# other windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_employees PRIVATE
  Rep102Data.h Rep102Layout.cpp Rep102Selection.cpp Rep102Row.cpp Rep102Assessment.cpp
  Rep102Sheet.h Rep102Sheet.cpp Rep102Run.cpp
  frmRep_102.h frmRep_102.cpp frmRep_102_Run.cpp)
