# The monthly recalculation under the 2007 rules (frmRep_507).
target_sources(vireldo_reports_tax PRIVATE frmRep_507.cpp frmRep_507.h frmRep_507_Run.cpp)
