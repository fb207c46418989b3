# Plays SCRIPT through HOST against LIBRARY on a fresh demo database in WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${HOST} init --db ${WORK}/host.db --demo RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "korva-host init failed (${rc})")
endif()
execute_process(COMMAND ${HOST} open --db ${WORK}/host.db --user ana --language 2 --company 3
                        --library ${LIBRARY} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${rc})")
endif()
