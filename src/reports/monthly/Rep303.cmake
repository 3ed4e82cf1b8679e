# The Christmas-bonus provision (frmRep_303), in its own list so that the other
# windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_monthly PRIVATE
  BonusReports.cpp BonusReports.h BonusProvision.cpp BonusProvision.h
  frmRep_303.cpp frmRep_303.h frmRep_303_Run.cpp)
