target_sources(korva_hostdb PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/compensacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custo_titulo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbms_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/erro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_fin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_fis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korva_mat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recibo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titulo_pagar.cpp
)
