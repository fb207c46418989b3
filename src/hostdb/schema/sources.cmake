target_sources(korva_hostdb PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/catalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/column_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/create.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_contract_titles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_payables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_receipts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_acad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_fin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_fis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_ger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_mat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_rh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_ven.cpp
)
