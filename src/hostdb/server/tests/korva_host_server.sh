#!/usr/bin/env bash
# korva-host init --demo and sql against a database of its own on the test cluster.
set -euo pipefail
host=$1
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
echo ok
