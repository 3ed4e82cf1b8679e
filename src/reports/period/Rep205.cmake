# The voucher-card load (frmRep_205), kept in its own list so that the other
# windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_period PRIVATE
  Rep205Load.cpp Rep205Load.h
  frmRep_205.cpp frmRep_205.h frmRep_205_Run.cpp
  VoucherCardReports.cpp VoucherCardReports.h)
