# Plays SCRIPT through HOST against LIBRARY on a fresh demo database in WORK.
# OPEN_ARGS: the options given to `open` (default "--user ana --language 2 --company 3").
# SETUP: a file of statements, one a line (blank lines and lines starting with # skipped), run
#   through `korva-host sql --file` before the script plays.
# DATED: the script's @TODAY@ and @START@ become the server's date and the date 30 days before it
#   (dd/mm/yyyy), read from the database, so a script can name the list's default period.
# SHOTS: the folder that the script's @SHOTS@ names (the build folder's screenshots).
# PICTURE: WIDTHxHEIGHT, the size of the window the script's `screenshot` lines take; after a clean
#   run each of those pictures is checked by CHECK_PICTURE (that size, not blank).
# LOOK: the folder that the script's @LOOK@ names (the build folder's screens), where `look` writes.
# LOOKS: the looks (CLASS.MODE, comma-separated) the script must take: each LOOK/CLASS.MODE.json
#   must be written by the run; KNOWN is the file of findings accepted (KORVA_LOOK_KNOWN).
# AFTER: a CMake script included after a clean run (WORK set), for checks of the files written.
# PDF: a file (relative to WORK) the script prints to; after a clean run PDFFONTS lists the fonts
#   it embeds, and each must be embedded and have a name that PDF_FONTS (a regex) matches.
# TEMPLATE: a demo database made once for the run (MAKE_TEMPLATE makes it and plays nothing);
#   each script plays on a copy of it, as it would on a fresh `init --demo` of the same day.
# SERVER: the name of the demo's template database on the test cluster (KORVA_TEST_PG): the
#   script plays on a database of its own made from it (FLOW names it), dropped after the run, as
#   the login role of its --user; PSQL makes and drops the databases. MAKE_TEMPLATE there makes the
#   template and a login role for each of USERS (comma-separated), with the rights of the host's
#   users (the roles korva_user and korva_consulta; the test libraries make tables of their own
#   in KORVA_FIN, as any user may on the stand-in). Without a cluster the script is skipped.
if(SERVER)
  set(base "$ENV{KORVA_TEST_PG}")
  if(base STREQUAL "")
    message(STATUS "no PostgreSQL cluster (KORVA_TEST_PG): skipped")
    return()
  endif()
  if(NOT base MATCHES "[?&]host=([^&]+)")
    message(FATAL_ERROR "KORVA_TEST_PG names no socket folder (host=): ${base}")
  endif()
  set(socket "${CMAKE_MATCH_1}")
  set(admin korva)
  if(base MATCHES "^postgresql://([A-Za-z0-9_]+)@")
    set(admin "${CMAKE_MATCH_1}")
  endif()
  function(server_sql database sql)
    execute_process(COMMAND ${PSQL} -XqAt -v ON_ERROR_STOP=1 -d "postgresql://${admin}@/${database}?host=${socket}"
                            -c "${sql}" RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the server refused (${rc}): ${sql}\n${err}")
    endif()
  endfunction()
  if(MAKE_TEMPLATE)
    server_sql(postgres "DROP DATABASE IF EXISTS ${SERVER} WITH (FORCE)")
    server_sql(postgres "CREATE DATABASE ${SERVER}")
    execute_process(COMMAND ${HOST} init --db "postgresql://${admin}@/${SERVER}?host=${socket}" --demo RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "korva-host init failed (${rc})")
    endif()
    # The cluster's roles are shared by every test, and the other tests' logins of the same names
    # are superusers: so are these, whoever makes them first. The host's own rights come from its
    # tables (KORVA.USUARIO), as on the stand-in.
    string(REPLACE "," ";" users "${USERS}")
    foreach(user IN LISTS users)
      if(NOT user STREQUAL admin)
        server_sql(${SERVER} "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '${user}') THEN CREATE ROLE ${user} LOGIN SUPERUSER; END IF; END $$; GRANT korva_user, korva_consulta TO ${user}; GRANT CREATE ON SCHEMA korva_fin TO ${user}")
      endif()
      # A table a test library makes is open to the two roles, as the schema's own tables are.
      server_sql(${SERVER} "ALTER DEFAULT PRIVILEGES FOR ROLE ${user} IN SCHEMA korva_fin GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO korva_user; ALTER DEFAULT PRIVILEGES FOR ROLE ${user} IN SCHEMA korva_fin GRANT SELECT ON TABLES TO korva_consulta")
    endforeach()
    return()
  endif()
endif()
if(MAKE_TEMPLATE)
  file(REMOVE ${TEMPLATE})
  get_filename_component(folder ${TEMPLATE} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${HOST} init --db ${TEMPLATE} --demo RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "korva-host init failed (${rc})")
  endif()
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(database ${WORK}/host.db)
# The server's database of the script goes when the script has played, or failed to start.
macro(drop_flow_database)
  if(SERVER)
    server_sql(postgres "DROP DATABASE IF EXISTS ${flow_db} WITH (FORCE)")
  endif()
endmacro()
if(SERVER)
  set(flow_db korva_flow_${FLOW})
  server_sql(postgres "DROP DATABASE IF EXISTS ${flow_db} WITH (FORCE)")
  server_sql(postgres "CREATE DATABASE ${flow_db} TEMPLATE ${SERVER}")
  set(database "postgresql://${admin}@/${flow_db}?host=${socket}")
elseif(TEMPLATE AND EXISTS ${TEMPLATE})
  file(COPY_FILE ${TEMPLATE} ${WORK}/host.db)
else()
  execute_process(COMMAND ${HOST} init --db ${WORK}/host.db --demo RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "korva-host init failed (${rc})")
  endif()
endif()

# The setup's statements and the date's query run in one korva-host process, on one connection.
if(SETUP OR DATED)
  set(sql_args)
  if(SETUP)
    list(APPEND sql_args --file ${SETUP})
  endif()
  if(DATED)
    list(APPEND sql_args "SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') T, TO_CHAR(TRUNC(SYSDATE) - 30, 'DD/MM/YYYY') S FROM DUAL")
  endif()
  execute_process(COMMAND ${HOST} sql --db ${database} ${sql_args}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    drop_flow_database()
    message(FATAL_ERROR "the setup failed (${rc}):\n${err}")
  endif()
  if(DATED)
    # The query's row is the last line printed.
    if(NOT out MATCHES "([0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9])\t([0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9])\n$")
      drop_flow_database()
      message(FATAL_ERROR "cannot read the server's date: ${out}")
    endif()
    set(TODAY "${CMAKE_MATCH_1}")
    set(START "${CMAKE_MATCH_2}")
  endif()
endif()
# What the engines word each their own way: @NOT_NULL_BANCO_NOME@, the database's own text for a
# bank saved without a name (as a script writes it in double quotes); @CHAVE_EM_USO@, the error
# form's message for a key changed under rows that name it (the stand-in cannot tell those rows
# from a missing parent, the server can).
if(SERVER)
  set(NOT_NULL_BANCO_NOME [[ORA-01400: cannot insert NULL into (\"KORVA_FIN\".\"BANCO\".\"NOME\")]])
  set(CHAVE_EM_USO "Exclusão não permitida: existem registros que dependem deste.")
else()
  set(NOT_NULL_BANCO_NOME "NOT NULL constraint failed: KORVA_FIN__BANCO.NOME")
  set(CHAVE_EM_USO "Operação não permitida: o registro faz referência a um cadastro inexistente ou é usado por outros registros.")
endif()
# @SCRIPTS@: the folder the script comes from, for the files a script attaches.
get_filename_component(SCRIPTS ${SCRIPT} DIRECTORY)
get_filename_component(base ${SCRIPT} NAME)
set(script ${WORK}/${base})
configure_file(${SCRIPT} ${script} @ONLY)
# The fragments a script includes (named relative to its folder) take the same substitutions and
# go beside it.
set(pending ${script})
while(pending)
  list(POP_FRONT pending current)
  file(STRINGS ${current} includes REGEX "^[ \t]*include[ \t]" ENCODING UTF-8)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*include[ \t]+" "" name "${line}")
    string(STRIP "${name}" name)
    if(NOT EXISTS ${WORK}/${name})
      configure_file(${SCRIPTS}/${name} ${WORK}/${name} @ONLY)
      list(APPEND pending ${WORK}/${name})
    endif()
  endforeach()
endwhile()

# The pictures the script takes; an old one must not pass for a new one.
file(STRINGS ${script} shots REGEX "^screenshot " ENCODING UTF-8)
if(shots AND NOT PICTURE)
  message(FATAL_ERROR "the script takes a screenshot: give its window's size (PICTURE)")
endif()
set(pictures)
foreach(line IN LISTS shots)
  string(REGEX REPLACE "^screenshot +" "" shot "${line}")
  get_filename_component(shot "${shot}" ABSOLUTE BASE_DIR ${WORK})
  file(REMOVE ${shot})
  list(APPEND pictures ${shot})
endforeach()

if(PDF)
  file(REMOVE ${WORK}/${PDF})
endif()

if(LOOKS)
  string(REPLACE "," ";" looks "${LOOKS}")
  foreach(look IN LISTS looks)
    file(REMOVE ${LOOK}/${look}.json ${LOOK}/${look}.png)
  endforeach()
  set(ENV{KORVA_LOOK_KNOWN} ${KNOWN})
endif()

if(NOT OPEN_ARGS)
  set(OPEN_ARGS "--user ana --language 2 --company 3")
endif()
separate_arguments(open_args UNIX_COMMAND "${OPEN_ARGS}")
if(SERVER)
  # The server's session user is the login user: --user becomes the URI's.
  list(FIND open_args --user at)
  if(at GREATER_EQUAL 0)
    math(EXPR next "${at} + 1")
    list(GET open_args ${next} user)
    list(REMOVE_AT open_args ${next} ${at})
    set(database "postgresql://${user}@/${flow_db}?host=${socket}")
  endif()
endif()
execute_process(COMMAND ${HOST} open --db ${database} ${open_args}
                        --library ${LIBRARY} --script ${script}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
drop_flow_database()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${rc})")
endif()

foreach(look IN LISTS looks)
  if(NOT EXISTS ${LOOK}/${look}.json)
    message(FATAL_ERROR "the script did not reach ${look} (no look @LOOK@/${look})")
  endif()
endforeach()

if(AFTER)
  include(${AFTER})
endif()

string(REPLACE "x" ";" size "${PICTURE}")
foreach(shot IN LISTS pictures)
  execute_process(COMMAND ${CHECK_PICTURE} ${shot} ${size} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the screenshot does not show the window: ${err}")
  endif()
endforeach()

if(PDF)
  if(NOT EXISTS ${WORK}/${PDF})
    message(FATAL_ERROR "the script wrote no ${PDF}")
  endif()
  execute_process(COMMAND ${PDFFONTS} ${WORK}/${PDF} OUTPUT_VARIABLE listed RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdffonts cannot read ${PDF} (${rc}): ${err}")
  endif()
  string(REPLACE "\n" ";" lines "${listed}")
  # Two heading lines, then one a font: name, type, encoding, emb, sub, uni, object and generation.
  list(SUBLIST lines 2 -1 fonts)
  set(count 0)
  foreach(line IN LISTS fonts)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([^ ]+) .* (yes|no) +(yes|no) +(yes|no) +[0-9]+ +[0-9]+ *$")
      message(FATAL_ERROR "pdffonts gave a line not understood: ${line}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(embedded "${CMAKE_MATCH_2}")
    if(NOT name MATCHES "${PDF_FONTS}")
      message(FATAL_ERROR "${PDF} embeds the font ${name}, which is not the face expected (${PDF_FONTS}):\n${listed}")
    endif()
    if(NOT embedded STREQUAL "yes")
      message(FATAL_ERROR "${PDF} uses the font ${name} without embedding it:\n${listed}")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${PDF} embeds no font:\n${listed}")
  endif()
  message(STATUS "${PDF} embeds:\n${listed}")
endif()
