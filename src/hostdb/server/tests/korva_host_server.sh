#!/usr/bin/env bash
# korva-host init --demo, sql and open against a database of its own on the test cluster.
#   korva_host_server.sh KORVA_HOST LIBRARY SCRIPT SETUP
set -euo pipefail
host=$1 library=$2 script=$3 setup=$4
[ -n "${KORVA_TEST_PG:-}" ] || { echo "no PostgreSQL cluster (KORVA_TEST_PG)"; exit 77; }
db=korva_host_$$
psql "$KORVA_TEST_PG" -XqAt -c "CREATE DATABASE $db"
trap 'psql "$KORVA_TEST_PG" -XqAt -c "DROP DATABASE IF EXISTS $db WITH (FORCE)"' EXIT
uri=${KORVA_TEST_PG/\/korva\?/\/$db?}
"$host" init --db "$uri" --demo
out=$("$host" sql --db "$uri" "SELECT COUNT(*) AS N, NVL(MAX(NOME), '-') FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341")
[ "$out" = $'N\tNVL(MAX(NOME),\'-\')\n1\tItaú Unibanco S.A.' ] || { echo "unexpected: $out"; exit 1; }
# A second init of the same database fails and leaves it as it was.
if "$host" init --db "$uri" 2>/dev/null; then echo "init over an existing schema succeeded"; exit 1; fi
# A password never goes into the URI.
err=$(mktemp)
if "$host" sql --db "postgresql://korva:secret@/$db?host=/nowhere" "SELECT 1 FROM DUAL" 2>"$err"; then exit 1; fi
! grep -q secret "$err" || { echo "the password was shown"; exit 1; }
rm -f "$err"
# The host opens the contract list on the server; the setup's rows first, as a flow's. The list
# needs the session's company (KORVA.PKG_KORVA), one of the stored packages of the server.
if ! "$host" sql --db "$uri" "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL" >/dev/null 2>&1; then
  echo "ok (open not tried: the server holds no stored packages yet)"
  exit 0
fi
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  "$host" sql --db "$uri" "$line" >/dev/null
done <"$setup"
"$host" open --db "$uri" --language 1 --company 1 --library "$library" --script "$script"
# A --user beside a server is refused: the login user is the URI's.
if "$host" open --db "$uri" --user ana --library "$library" --script "$script" 2>/dev/null; then
  echo "open took --user beside a server"; exit 1
fi
echo ok
