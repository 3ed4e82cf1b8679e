# The voucher-card load (frmRep_205), kept in its own list so that the other
# windows of this folder can change theirs without touching it.
target_sources(vireldo_reports_period PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Rep205Load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rep205Load.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_205.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_205.h
  ${CMAKE_CURRENT_LIST_DIR}/frmRep_205_Run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoucherCardReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoucherCardReports.h)
