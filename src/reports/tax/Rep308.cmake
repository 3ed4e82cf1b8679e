# The monthly recalculation from 2008 (frmRep_308) and what the 2007 one shares with it.
target_sources(vireldo_reports_tax PRIVATE
  TaxReports.cpp TaxReports.h MonthlyTax.cpp MonthlyTax.h MonthPeriods.cpp MonthPeriods.h
  MonthRecalcWindow.cpp MonthRecalcWindow.h MonthRecalcRun.cpp RecalcSheet.h
  frmRep_308.cpp frmRep_308.h frmRep_308_Run.cpp)
