# The Christmas-bonus provision (frmRep_303), in its own list so that the other
# windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_monthly PRIVATE
  BonusReports.cpp BonusReports.h BonusProvision.cpp BonusProvision.h
  frmRep_303.cpp frmRep_303.h frmRep_303_Run.cpp)
# The benefit tables are read as the anniversary report reads them.
target_link_libraries(vireldo_reports_monthly PUBLIC vireldo_reports_employees)
