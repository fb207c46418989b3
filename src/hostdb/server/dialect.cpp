// The Oracle functions and operators the server's dialect target calls (sql_rewriter.h, Dialect):
// schema korva_sql, first on every session's search path, so that its operators win over
// PostgreSQL's own for the same operand types (date arithmetic in days, exact integer division).
// Each function keeps the host's results; the functions that use operators fix their own search
// path, so that they read PostgreSQL's operators as PostgreSQL defines them. The one-call
// functions keep the session's path, so that the server can inline them into a query.
#include "hostdb/server/dialect.h"

namespace hostdb::server {

const char* dialectScript() {
    return R"SQL(
SET check_function_bodies = off;
CREATE SCHEMA IF NOT EXISTS korva_sql;

CREATE OR REPLACE VIEW korva_sql.dual AS SELECT CAST('X' AS varchar(1)) AS dummy;

-- SYSDATE: the server's clock to the second, or the fixed clock a test sets (korva.clock).
CREATE OR REPLACE FUNCTION korva_sql.ora_sysdate() RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(CAST(NULLIF(current_setting('korva.clock', true), '') AS timestamp(0)),
                  CAST(date_trunc('second', statement_timestamp()) AS timestamp(0)))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_user() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(CAST(session_user AS text)) $$;

-- Date arithmetic in days; a date minus a date is a number of days.
CREATE OR REPLACE FUNCTION korva_sql.ora_date_plus(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CAST(d + make_interval(secs => CAST(round(n * 86400) AS double precision)) AS timestamp(0))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_plus_date(n numeric, d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT korva_sql.ora_date_plus(d, n) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_date_minus(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT korva_sql.ora_date_plus(d, -n) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CAST(extract(epoch FROM a - b) AS numeric) / 86400
$$;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                  WHERE n.nspname = 'korva_sql') THEN
    CREATE OPERATOR korva_sql.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = korva_sql.ora_date_plus);
    CREATE OPERATOR korva_sql.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = korva_sql.ora_plus_date);
    CREATE OPERATOR korva_sql.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = korva_sql.ora_date_minus);
    CREATE OPERATOR korva_sql.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = korva_sql.ora_date_diff);
    -- Oracle has no integer division: 7 / 2 is 3.5.
    CREATE FUNCTION korva_sql.ora_div(a bigint, b bigint) RETURNS numeric
      LANGUAGE sql IMMUTABLE AS 'SELECT CAST(a AS numeric) OPERATOR(pg_catalog./) CAST(b AS numeric)';
    CREATE OPERATOR korva_sql./ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = korva_sql.ora_div);
    CREATE FUNCTION korva_sql.ora_div4(a integer, b integer) RETURNS numeric
      LANGUAGE sql IMMUTABLE AS 'SELECT CAST(a AS numeric) OPERATOR(pg_catalog./) CAST(b AS numeric)';
    CREATE OPERATOR korva_sql./ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = korva_sql.ora_div4);
    CREATE FUNCTION korva_sql.ora_div48(a integer, b bigint) RETURNS numeric
      LANGUAGE sql IMMUTABLE AS 'SELECT CAST(a AS numeric) OPERATOR(pg_catalog./) CAST(b AS numeric)';
    CREATE OPERATOR korva_sql./ (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = korva_sql.ora_div48);
    CREATE FUNCTION korva_sql.ora_div84(a bigint, b integer) RETURNS numeric
      LANGUAGE sql IMMUTABLE AS 'SELECT CAST(a AS numeric) OPERATOR(pg_catalog./) CAST(b AS numeric)';
    CREATE OPERATOR korva_sql./ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = korva_sql.ora_div84);
  END IF;
END $$;

-- A value as text, as Oracle writes it where it wants text (||): a number without trailing
-- zeros and with the session's decimal character, a date in the session's date format.
CREATE OR REPLACE FUNCTION korva_sql.ora_text(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_text(v numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT replace(regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.'), '.',
                 COALESCE(NULLIF(current_setting('korva.decimal', true), ''), ','))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_text(v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT korva_sql.ora_to_char(v, COALESCE(NULLIF(current_setting('korva.date_format', true), ''), 'DD/MM/RR'))
$$;
-- UPPER and LOWER of a number take it as text first, as Oracle converts it (a lookup's search
-- over a column of codes).
CREATE OR REPLACE FUNCTION korva_sql.upper(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pg_catalog.upper(korva_sql.ora_text(v)) $$;
CREATE OR REPLACE FUNCTION korva_sql.lower(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pg_catalog.lower(korva_sql.ora_text(v)) $$;

-- Oracle's date format models as PostgreSQL's: RR and RRRR read and write like YY and YYYY.
CREATE OR REPLACE FUNCTION korva_sql.ora_date_model(f text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT replace(replace(upper(f), 'RRRR', 'YYYY'), 'RR', 'YY')
$$;
-- Oracle's number models as PostgreSQL's, with the session's numeric characters for G and D.
CREATE OR REPLACE FUNCTION korva_sql.ora_number_text(s text, f text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN upper(f) ~ '[DG]'
              THEN translate(s, '.,', COALESCE(NULLIF(current_setting('korva.decimal', true), ''), ',')
                                   || COALESCE(NULLIF(current_setting('korva.group', true), ''), '.'))
              ELSE s END
$$;

CREATE OR REPLACE FUNCTION korva_sql.ora_to_char(v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_text(v) $$;
-- Names of months and days in Portuguese, and FM as Oracle reads it (a switch for the rest of
-- the model, where PostgreSQL's applies to one element): the model is read element by element.
-- So is a model with a letter or digit that is no element (ORA-01821, where the server would
-- write it as it stands). Any other model is PostgreSQL's own to_char.
CREATE OR REPLACE FUNCTION korva_sql.ora_to_char(v timestamp, f text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN f ~* '(MON|DAY|DY|FM)'
                OR regexp_replace(upper(f), '"[^"]*"|HH24|HH12|YYYY|RRRR|HH|MI|SS|YYY|DDD|A\.M\.|P\.M\.|YY|RR|MM|DD|AM|PM|Y|D|J',
                                  '', 'g') ~ '[[:alnum:]]'
              THEN korva_sql.ora_date_text(v, f)
              ELSE NULLIF(to_char(v, korva_sql.ora_date_model(f)), '') END
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_date_text(v timestamp, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  months text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO', 'SETEMBRO',
                         'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
  short_months text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
  days text[] := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA', 'SEXTA-FEIRA',
                       'SÁBADO'];
  short_days text[] := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
  elements text[] := ARRAY['HH24', 'HH12', 'SYYYY', 'YYYY', 'RRRR', 'MONTH', 'HH', 'MI', 'SS', 'YYY', 'DDD', 'DAY',
                           'MON', 'A.M.', 'P.M.', 'YY', 'RR', 'MM', 'DD', 'DY', 'AM', 'PM', 'FM', 'Y', 'D', 'J'];
  fm boolean := false;
  out text := '';
  i integer := 1;
  n integer := length(f);
  el text;
  written text;
  e text;
  q integer;
  hour12 integer;
  wd integer;
BEGIN
  IF v IS NULL OR f IS NULL THEN RETURN NULL; END IF;
  hour12 := CAST(extract(hour FROM v) AS integer) % 12;
  IF hour12 = 0 THEN hour12 := 12; END IF;
  wd := CAST(extract(dow FROM v) AS integer);
  WHILE i <= n LOOP
    IF substr(f, i, 1) = '"' THEN
      q := strpos(substr(f, i + 1), '"');
      IF q = 0 THEN RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = 'KR821'; END IF;
      out := out || substr(f, i + 1, q - 1);
      i := i + q + 1;
      CONTINUE;
    END IF;
    el := NULL;
    FOREACH e IN ARRAY elements LOOP
      IF upper(substr(f, i, length(e))) = e THEN el := e; EXIT; END IF;
    END LOOP;
    IF el IS NULL THEN
      IF substr(f, i, 1) ~ '[A-Za-z0-9]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = 'KR821';
      END IF;
      out := out || substr(f, i, 1);
      i := i + 1;
      CONTINUE;
    END IF;
    written := substr(f, i, length(el));
    i := i + length(el);
    IF el = 'FM' THEN fm := NOT fm; CONTINUE; END IF;
    IF el IN ('MONTH', 'MON', 'DAY', 'DY') THEN
      e := CASE el WHEN 'MONTH' THEN months[extract(month FROM v)] WHEN 'MON' THEN short_months[extract(month FROM v)]
                   WHEN 'DAY' THEN days[wd + 1] ELSE short_days[wd + 1] END;
      IF substr(written, 1, 1) !~ '[A-Z]' THEN e := lower(e);
      ELSIF substr(written, 2, 1) !~ '[A-Z]' THEN e := substr(e, 1, 1) || lower(substr(e, 2));
      END IF;
      IF NOT fm AND el = 'MONTH' THEN e := rpad(e, 9); END IF;
      IF NOT fm AND el = 'DAY' THEN e := rpad(e, 13); END IF;
      out := out || e;
      CONTINUE;
    END IF;
    IF el IN ('AM', 'PM') THEN out := out || CASE WHEN extract(hour FROM v) < 12 THEN 'AM' ELSE 'PM' END; CONTINUE; END IF;
    IF el IN ('A.M.', 'P.M.') THEN
      out := out || CASE WHEN extract(hour FROM v) < 12 THEN 'A.M.' ELSE 'P.M.' END;
      CONTINUE;
    END IF;
    e := CASE el
      WHEN 'HH24' THEN to_char(v, 'HH24') WHEN 'HH12' THEN lpad(CAST(hour12 AS text), 2, '0')
      WHEN 'HH' THEN lpad(CAST(hour12 AS text), 2, '0') WHEN 'MI' THEN to_char(v, 'MI') WHEN 'SS' THEN to_char(v, 'SS')
      WHEN 'SYYYY' THEN to_char(v, 'YYYY') WHEN 'YYYY' THEN to_char(v, 'YYYY') WHEN 'RRRR' THEN to_char(v, 'YYYY')
      WHEN 'YYY' THEN to_char(v, 'YYY') WHEN 'YY' THEN to_char(v, 'YY') WHEN 'RR' THEN to_char(v, 'YY')
      WHEN 'Y' THEN to_char(v, 'Y') WHEN 'MM' THEN to_char(v, 'MM') WHEN 'DD' THEN to_char(v, 'DD')
      WHEN 'DDD' THEN to_char(v, 'DDD') WHEN 'D' THEN CAST(wd + 1 AS text) ELSE to_char(v, 'J') END;
    IF fm THEN e := COALESCE(NULLIF(ltrim(e, '0'), ''), '0'); END IF;
    out := out || e;
  END LOOP;
  RETURN NULLIF(out, '');
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_char(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_text(v) $$;
-- Volatile, so that the server does not raise it while folding a branch not taken.
CREATE OR REPLACE FUNCTION korva_sql.ora_invalid_number() RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = 'KR722';
END $$;
-- A number wider than its model is all '#', one more than the model's places (the sign's); an
-- infinity or NaN (which the host's numbers cannot hold) is no number.
CREATE OR REPLACE FUNCTION korva_sql.ora_to_char(v numeric, f text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN abs(v) > CAST('1.7976931348623157e308' AS numeric) THEN korva_sql.ora_invalid_number()
              WHEN strpos(r, '#') > 0 THEN repeat('#', length(regexp_replace(f, 'fm', '', 'gi')) + 1)
              ELSE NULLIF(korva_sql.ora_number_text(r, f), '') END
    FROM (SELECT to_char(v, f) AS r) t
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_char(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
-- TO_CHAR of a text with a model: the text is the number it writes (a date model wants a date).
-- Named apart, so that a parameter's call keeps choosing between the number and date forms.
CREATE OR REPLACE FUNCTION korva_sql.ora_to_char_text(v text, f text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN v IS NULL OR f IS NULL THEN NULL
              WHEN regexp_replace(f, '^fm', '', 'i') ~ '^[90GgDd.,]*[90][90GgDd.,]*$'
              THEN korva_sql.ora_to_char(korva_sql.ora_to_number(v), f)
              ELSE korva_sql.ora_invalid_number() END
$$;

-- TO_DATE without a model reads the session's date format; the time of the text is kept.
-- The text's fields are read as the model's: more fields than the model has is ORA-01830 (the
-- server would leave them unread), and a field out of range is the host's error for it.
CREATE OR REPLACE FUNCTION korva_sql.ora_to_date(v text, f text) RETURNS timestamp
LANGUAGE plpgsql STABLE SET search_path = pg_catalog SET timezone = 'UTC' AS $$
DECLARE
  fields text[];
  model text[];
  m integer;
BEGIN
  IF v IS NULL OR f IS NULL THEN RETURN NULL; END IF;
  fields := array_remove(regexp_split_to_array(v, '[^[:alnum:]]+'), '');
  model := array_remove(regexp_split_to_array(regexp_replace(upper(f), '"[^"]*"|FM', ' ', 'g'), '[^[:alnum:]]+'), '');
  IF coalesce(array_length(fields, 1), 0) > coalesce(array_length(model, 1), 0) THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string' USING ERRCODE = 'KR830';
  END IF;
  RETURN CAST(to_timestamp(v, korva_sql.ora_date_model(f)) AS timestamp(0));
EXCEPTION WHEN datetime_field_overflow THEN
  m := array_position(model, 'MM');
  IF m IS NOT NULL AND fields[m] ~ '^[0-9]+$' AND CAST(fields[m] AS numeric) NOT BETWEEN 1 AND 12 THEN
    RAISE EXCEPTION 'ORA-01843: not a valid month' USING ERRCODE = 'KR843';
  END IF;
  IF array_position(model, 'DD') IS NOT NULL THEN
    RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month' USING ERRCODE = 'KR847';
  END IF;
  RAISE;
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_date(v text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT korva_sql.ora_to_date(v, COALESCE(NULLIF(current_setting('korva.date_format', true), ''), 'DD/MM/RR'))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_date(v timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- A text where a number goes is the number it writes (ORA-01722 when it is none), as the host
-- converts it: in arithmetic, compared with a number, in SUM and AVG.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                  WHERE n.nspname = 'korva_sql' AND o.oprleft = 'text'::regtype) THEN
    CREATE FUNCTION korva_sql.ora_text_plus(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.+) b';
    CREATE FUNCTION korva_sql.ora_plus_text(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.+) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_plus);
    CREATE OPERATOR korva_sql.+ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_plus_text);
    CREATE FUNCTION korva_sql.ora_text_minus(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.-) b';
    CREATE FUNCTION korva_sql.ora_minus_text(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.-) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.- (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_minus);
    CREATE OPERATOR korva_sql.- (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_minus_text);
    CREATE FUNCTION korva_sql.ora_text_times(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.*) b';
    CREATE FUNCTION korva_sql.ora_times_text(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.*) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.* (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_times);
    CREATE OPERATOR korva_sql.* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_times_text);
    CREATE FUNCTION korva_sql.ora_text_div(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog./) b';
    CREATE FUNCTION korva_sql.ora_div_text(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog./) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql./ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_div);
    CREATE OPERATOR korva_sql./ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_div_text);
    CREATE FUNCTION korva_sql.ora_text_eq(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.=) b';
    CREATE FUNCTION korva_sql.ora_eq_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.=) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_eq);
    CREATE OPERATOR korva_sql.= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_eq_text);
    CREATE FUNCTION korva_sql.ora_text_ne(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.<>) b';
    CREATE FUNCTION korva_sql.ora_ne_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.<>) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_ne);
    CREATE OPERATOR korva_sql.<> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_ne_text);
    CREATE FUNCTION korva_sql.ora_text_lt(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.<) b';
    CREATE FUNCTION korva_sql.ora_lt_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.<) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.< (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_lt);
    CREATE OPERATOR korva_sql.< (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_lt_text);
    CREATE FUNCTION korva_sql.ora_text_gt(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.>) b';
    CREATE FUNCTION korva_sql.ora_gt_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.>) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_gt);
    CREATE OPERATOR korva_sql.> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_gt_text);
    CREATE FUNCTION korva_sql.ora_text_le(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.<=) b';
    CREATE FUNCTION korva_sql.ora_le_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.<=) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.<= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_le);
    CREATE OPERATOR korva_sql.<= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_le_text);
    CREATE FUNCTION korva_sql.ora_text_ge(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT korva_sql.ora_to_number(a) OPERATOR(pg_catalog.>=) b';
    CREATE FUNCTION korva_sql.ora_ge_text(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE
      AS 'SELECT a OPERATOR(pg_catalog.>=) korva_sql.ora_to_number(b)';
    CREATE OPERATOR korva_sql.>= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = korva_sql.ora_text_ge);
    CREATE OPERATOR korva_sql.>= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = korva_sql.ora_ge_text);
    CREATE FUNCTION korva_sql.ora_negate_text(a text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT OPERATOR(pg_catalog.-) korva_sql.ora_to_number(a)';
    CREATE OPERATOR korva_sql.- (RIGHTARG = text, FUNCTION = korva_sql.ora_negate_text);
    CREATE FUNCTION korva_sql.ora_sum_text(s numeric, v text) RETURNS numeric LANGUAGE sql STABLE
      AS 'SELECT CASE WHEN v IS NULL THEN s ELSE COALESCE(s, 0) OPERATOR(pg_catalog.+) korva_sql.ora_to_number(v) END';
    CREATE AGGREGATE korva_sql.sum(text) (SFUNC = korva_sql.ora_sum_text, STYPE = numeric);
    CREATE FUNCTION korva_sql.ora_avg_text(s numeric[], v text) RETURNS numeric[] LANGUAGE sql STABLE
      AS 'SELECT CASE WHEN v IS NULL THEN s ELSE ARRAY[s[1] OPERATOR(pg_catalog.+) korva_sql.ora_to_number(v),
                                                   s[2] OPERATOR(pg_catalog.+) 1] END';
    CREATE FUNCTION korva_sql.ora_avg_end(s numeric[]) RETURNS numeric LANGUAGE sql IMMUTABLE
      AS 'SELECT CASE WHEN s[2] OPERATOR(pg_catalog.>) 0 THEN s[1] OPERATOR(pg_catalog./) s[2] END';
    CREATE AGGREGATE korva_sql.avg(text) (SFUNC = korva_sql.ora_avg_text, STYPE = numeric[],
                                          FINALFUNC = korva_sql.ora_avg_end, INITCOND = '{0,0}');
  END IF;
END $$;

-- GREATEST and LEAST are null when a value is (PostgreSQL's own leave the nulls out).
CREATE OR REPLACE FUNCTION korva_sql.ora_greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NULL THEN (SELECT max(x) FROM unnest(v) x) END
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_least(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NULL THEN (SELECT min(x) FROM unnest(v) x) END
$$;

-- REPLACE without a replacement removes the text.
CREATE OR REPLACE FUNCTION korva_sql.replace(s text, t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(pg_catalog.replace(s, t, ''), '') $$;

-- NEXTVAL: a sequence named without its schema is the host's sequence of that name (as its public
-- synonyms name them); one that is missing fails as the host's.
CREATE OR REPLACE FUNCTION korva_sql.ora_nextval(name text) RETURNS bigint
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
DECLARE
  s regclass := to_regclass(name);
BEGIN
  IF s IS NULL AND position('.' IN name) = 0 THEN
    SELECT c.oid INTO s FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind = 'S' AND c.relname = lower(name) AND n.nspname LIKE 'korva%'
     ORDER BY n.nspname LIMIT 1;
  END IF;
  IF s IS NULL OR NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = s AND relkind = 'S') THEN
    RAISE EXCEPTION 'ORA-02289: sequence does not exist';
  END IF;
  RETURN nextval(s);
END $$;

-- TO_NUMBER of a text reads the session's decimal character (ORA-01722 for no number, and for
-- an infinity, NaN or a number beyond the host's range, which the server's numeric would take).
CREATE OR REPLACE FUNCTION korva_sql.ora_to_number(v text) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  r numeric := CAST(translate(v, COALESCE(NULLIF(current_setting('korva.decimal', true), ''), ','), '.') AS numeric);
BEGIN
  IF r = 'NaN' OR abs(r) > CAST('1.7976931348623157e308' AS numeric) THEN
    RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = 'KR722';
  END IF;
  RETURN r;
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_number(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_to_number(v text, f text) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT to_number(korva_sql.ora_number_text(v, f), f)
$$;

-- TRUNC and ROUND of numbers and dates.
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v, CAST(trunc(n) AS integer)) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_round(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(v) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_round(v numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(v, CAST(trunc(n) AS integer)) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_date_unit(f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
  CASE upper(btrim(f))
    -- D, DY and DAY (the week's first day) are ora_trunc's own; 'day' keeps a folded call valid.
    WHEN 'DD', 'DDD', 'J', 'D', 'DY', 'DAY' THEN RETURN 'day';
    WHEN 'MM', 'MON', 'MONTH', 'RM' THEN RETURN 'month';
    WHEN 'YYYY', 'SYYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYEAR', 'RRRR', 'RR' THEN RETURN 'year';
    WHEN 'Q' THEN RETURN 'quarter';
    WHEN 'HH', 'HH12', 'HH24' THEN RETURN 'hour';
    WHEN 'MI' THEN RETURN 'minute';
    WHEN 'IW' THEN RETURN 'week';
    ELSE RAISE EXCEPTION 'ORA-01899: bad precision specifier' USING ERRCODE = 'KR899';
  END CASE;
END $$;
-- A date the calendar of the host holds (years 1 to 9999), or its error.
CREATE OR REPLACE FUNCTION korva_sql.ora_checked_date(d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF d < CAST('0001-01-01' AS timestamp) OR d >= CAST('10000-01-01' AS timestamp) THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0' USING ERRCODE = 'KR841';
  END IF;
  RETURN d;
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', v) $$;
-- The week starts on Sunday, as in the host's territory.
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v timestamp, f text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN upper(btrim(f)) IN ('D', 'DY', 'DAY')
              THEN korva_sql.ora_checked_date(date_trunc('day', v) - make_interval(days => CAST(extract(dow FROM v) AS integer)))
              ELSE date_trunc(korva_sql.ora_date_unit(f), v) END
$$;
-- TRUNC of a parameter the text leaves untyped (the server reads it as text): the library
-- truncates bound dates only.
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_trunc(CAST(v AS timestamp)) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_trunc(v text, f text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_trunc(CAST(v AS timestamp), f) $$;
-- ROUND of a date: the nearest day (noon goes up), month (the 16th goes up), year (July goes up).
CREATE OR REPLACE FUNCTION korva_sql.ora_round(v timestamp, f text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE u text := korva_sql.ora_date_unit(f);
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF upper(btrim(f)) IN ('D', 'DY', 'DAY') THEN
    RAISE EXCEPTION 'ROUND of a date to ''%'' is not supported by the host database', upper(btrim(f));
  END IF;
  IF u = 'day' THEN RETURN date_trunc('day', v + interval '12 hours'); END IF;
  IF u = 'month' THEN
    RETURN date_trunc('month', v) + CASE WHEN extract(day FROM v) >= 16 THEN interval '1 month' ELSE interval '0' END;
  END IF;
  IF u = 'year' THEN
    RETURN date_trunc('year', v) + CASE WHEN extract(month FROM v) >= 7 THEN interval '1 year' ELSE interval '0' END;
  END IF;
  IF u = 'hour' THEN RETURN date_trunc('hour', v + interval '30 minutes'); END IF;
  IF u = 'minute' THEN RETURN date_trunc('minute', v + interval '30 seconds'); END IF;
  RAISE EXCEPTION 'ORA-01899: bad precision specifier' USING ERRCODE = 'KR899';
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_round(v timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT korva_sql.ora_round(v, 'DD') $$;

-- SUBSTR: position 0 is 1, a negative position counts from the end; nothing is null.
CREATE OR REPLACE FUNCTION korva_sql.ora_substr(s text, p numeric, n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  len integer := length(s);
  start integer := CAST(trunc(p) AS integer);
BEGIN
  IF s IS NULL OR p IS NULL OR n IS NULL OR n < 1 THEN RETURN NULL; END IF;
  IF start = 0 THEN start := 1; END IF;
  IF start < 0 THEN
    start := len + start + 1;
    IF start < 1 THEN RETURN NULL; END IF;
  END IF;
  RETURN NULLIF(substr(s, start, CAST(trunc(n) AS integer)), '');
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_substr(s text, p numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT korva_sql.ora_substr(s, p, CAST(GREATEST(length(s), 1) AS numeric))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_substr(s numeric, p numeric, n numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_substr(korva_sql.ora_text(s), p, n) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_substr(s numeric, p numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_substr(korva_sql.ora_text(s), p) $$;

-- INSTR(s, t, from, nth): a negative start searches backwards from that place.
CREATE OR REPLACE FUNCTION korva_sql.ora_instr(s text, t text, p numeric DEFAULT 1, nth numeric DEFAULT 1)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  start integer := CAST(trunc(p) AS integer);
  k integer := CAST(trunc(nth) AS integer);
  len integer := length(s);
  tl integer := length(t);
  pos integer;
  found integer := 0;
BEGIN
  IF s IS NULL OR t IS NULL OR p IS NULL OR nth IS NULL THEN RETURN NULL; END IF;
  IF k < 1 THEN RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', nth USING ERRCODE = 'KR428'; END IF;
  IF start = 0 THEN RETURN 0; END IF;
  IF start > 0 THEN
    pos := start;
    WHILE pos + tl - 1 <= len LOOP
      IF substr(s, pos, tl) = t THEN
        found := found + 1;
        IF found = k THEN RETURN pos; END IF;
      END IF;
      pos := pos + 1;
    END LOOP;
  ELSE
    pos := len + start + 1;
    IF pos + tl - 1 > len THEN pos := len - tl + 1; END IF;
    WHILE pos >= 1 LOOP
      IF substr(s, pos, tl) = t THEN
        found := found + 1;
        IF found = k THEN RETURN pos; END IF;
      END IF;
      pos := pos - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_instr(s numeric, t text, p numeric DEFAULT 1, nth numeric DEFAULT 1)
RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_instr(korva_sql.ora_text(s), t, p, nth) $$;

-- A text a statement builds holds at most 4000 bytes, as the host's VARCHAR2: ORA-01489 where it
-- would be longer (unless an operand already was, a CLOB's); padding stops there instead.
CREATE OR REPLACE FUNCTION korva_sql.ora_text_too_long() RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long' USING ERRCODE = 'KR489';
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_numeric_overflow() RETURNS numeric
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION 'ORA-01426: numeric overflow' USING ERRCODE = 'KR426';
END $$;
-- The longest start of a text, cut at a character, that a text of the host holds.
CREATE OR REPLACE FUNCTION korva_sql.ora_cut_text(s text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  excess integer := octet_length(s) - 4000;
BEGIN
  IF excess <= 0 THEN RETURN s; END IF;
  s := left(s, 4000);
  excess := octet_length(s) - 4000;
  -- A character takes at most 4 bytes: removing excess / 4 characters never removes too many.
  WHILE excess > 0 LOOP
    s := left(s, length(s) - GREATEST(1, (excess + 3) OPERATOR(pg_catalog./) 4));
    excess := octet_length(s) - 4000;
  END LOOP;
  RETURN s;
END $$;
-- Oracle's ||: a null operand counts as empty text, and empty text is null.
CREATE OR REPLACE FUNCTION korva_sql.ora_concat(VARIADIC v text[]) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r text := array_to_string(v, '');
BEGIN
  IF octet_length(r) > 4000 AND NOT EXISTS (SELECT 1 FROM unnest(v) x WHERE octet_length(x) > 4000) THEN
    RETURN korva_sql.ora_text_too_long();
  END IF;
  RETURN NULLIF(r, '');
END $$;
-- An integer argument (a width, a code): the whole part, within the host's 32-bit integers.
CREATE OR REPLACE FUNCTION korva_sql.ora_integer(n numeric) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN trunc(n) BETWEEN -2147483648 AND 2147483647 THEN CAST(trunc(n) AS integer)
              ELSE CAST(korva_sql.ora_numeric_overflow() AS integer) END
$$;
-- LPAD and RPAD: a width below 1, an empty text or pad gives null; a longer text is cut to the
-- width; the result stops at the longest text the host holds.
CREATE OR REPLACE FUNCTION korva_sql.ora_pad(s text, n numeric, pad text, on_left boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  w integer;
  len integer;
  fill integer;
BEGIN
  IF s IS NULL OR n IS NULL OR pad IS NULL OR s = '' OR pad = '' THEN RETURN NULL; END IF;
  w := korva_sql.ora_integer(n);
  IF w < 1 THEN RETURN NULL; END IF;
  len := length(s);
  IF len >= w THEN RETURN korva_sql.ora_cut_text(substr(s, 1, w)); END IF;
  -- 4000 characters of padding hold at least the 4000 bytes kept.
  fill := LEAST(w - len, 4000);
  IF on_left THEN RETURN korva_sql.ora_cut_text(rpad('', fill, pad) || s); END IF;
  RETURN korva_sql.ora_cut_text(s || rpad('', fill, pad));
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT korva_sql.ora_pad(s, n, pad, true) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_lpad(s numeric, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_pad(korva_sql.ora_text(s), n, pad, true) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT korva_sql.ora_pad(s, n, pad, false) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_rpad(s numeric, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_pad(korva_sql.ora_text(s), n, pad, false) $$;

-- REPLACE: a null or empty search leaves the text, a null replacement removes what is found; the
-- result may not be longer than the host's texts (nor than a longer text it was given).
CREATE OR REPLACE FUNCTION korva_sql.ora_replace(s text, f text, t text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r text;
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF f IS NULL OR f = '' THEN RETURN s; END IF;
  r := replace(s, f, COALESCE(t, ''));
  IF octet_length(r) > GREATEST(4000, octet_length(s)) THEN RETURN korva_sql.ora_text_too_long(); END IF;
  RETURN NULLIF(r, '');
END $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_replace(s numeric, f text, t text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_replace(korva_sql.ora_text(s), f, t) $$;

-- CHR: a character by its code point; anything that is no character's is refused.
CREATE OR REPLACE FUNCTION korva_sql.ora_chr(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n IS NULL THEN NULL
              WHEN trunc(n) BETWEEN 0 AND 1114111 AND trunc(n) NOT BETWEEN 55296 AND 57343
              THEN chr(CAST(trunc(n) AS integer))
              ELSE CAST(korva_sql.ora_numeric_overflow() AS text) END
$$;

CREATE OR REPLACE FUNCTION korva_sql.ora_length(s text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT length(s) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_length(s numeric) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_length(korva_sql.ora_text(s)) $$;
-- A BLOB's length is its bytes'.
CREATE OR REPLACE FUNCTION korva_sql.ora_length(s bytea) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT octet_length(s) $$;

-- TRIM, LTRIM and RTRIM of a text or a number (as || writes it); blanks only is null.
CREATE OR REPLACE FUNCTION korva_sql.ora_trim(s text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT NULLIF(btrim(s), '') $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_trim(s numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_trim(korva_sql.ora_text(s)) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_ltrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT NULLIF(ltrim(s, chars), '') $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_ltrim(s numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_ltrim(korva_sql.ora_text(s), chars) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_rtrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT NULLIF(rtrim(s, chars), '') $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_rtrim(s numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_rtrim(korva_sql.ora_text(s), chars) $$;

-- ADD_MONTHS: from the last day of a month to the last day of the other; the time is kept.
CREATE OR REPLACE FUNCTION korva_sql.ora_last_day(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d))
$$;
CREATE OR REPLACE FUNCTION korva_sql.ora_add_months(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN d = korva_sql.ora_last_day(d)
              THEN korva_sql.ora_last_day(d + make_interval(months => CAST(trunc(n) AS integer)))
              ELSE d + make_interval(months => CAST(trunc(n) AS integer)) END
$$;
-- MONTHS_BETWEEN: whole months when the days of month match or both are last days, else the
-- difference of the days over 31.
CREATE OR REPLACE FUNCTION korva_sql.ora_months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE
    WHEN extract(day FROM a) = extract(day FROM b)
      OR (a = korva_sql.ora_last_day(a) AND b = korva_sql.ora_last_day(b)
          OR date_trunc('day', a) = date_trunc('day', korva_sql.ora_last_day(a))
             AND date_trunc('day', b) = date_trunc('day', korva_sql.ora_last_day(b)))
    THEN CAST((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
              AS numeric)
    ELSE CAST((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
              AS numeric)
         + (CAST(extract(day FROM a) - extract(day FROM b) AS numeric)
            + CAST(extract(epoch FROM (a - date_trunc('day', a))) - extract(epoch FROM (b - date_trunc('day', b)))
                   AS numeric) / 86400) / 31
  END
$$;
-- LISTAGG: the host's text values hold at most 4000 bytes; empty text is null.
CREATE OR REPLACE FUNCTION korva_sql.ora_listagg(v text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
  IF octet_length(v) > 4000 THEN
    RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long' USING ERRCODE = 'KR489';
  END IF;
  RETURN NULLIF(v, '');
END $$;
-- LISTAGG (DISTINCT ...): the values in the group's order, the first of equal ones kept.
CREATE OR REPLACE FUNCTION korva_sql.ora_listagg_distinct(vs text[], sep text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT korva_sql.ora_listagg(string_agg(v, COALESCE(sep, '') ORDER BY n))
    FROM (SELECT v, min(n) AS n FROM unnest(vs) WITH ORDINALITY AS u(v, n) WHERE v IS NOT NULL GROUP BY v) d
$$;
-- NVL, NVL2 and DECODE give the type of their first value, the others converted to it as the
-- host converts them (ora_like(v, model): v as model's type; model is never evaluated, these
-- calls being inlined). Values of one type, or of types the server joins itself, stay as they are.
CREATE OR REPLACE FUNCTION korva_sql.ora_like(v anycompatible, model anycompatible) RETURNS anycompatible
LANGUAGE sql STABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_like(v numeric, model text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_text(v) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_like(v timestamp, model text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_text(v) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_like(v text, model numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_to_number(v) $$;
CREATE OR REPLACE FUNCTION korva_sql.ora_like(v text, model timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT korva_sql.ora_to_date(v) $$;
RESET check_function_bodies;
)SQL";
}

const char* packagesScript() {
    return R"SQL(
SET check_function_bodies = off;
-- Whether the session's user may see the company (KORVA.USUARIO_EMPRESA).
CREATE OR REPLACE FUNCTION korva.permissao_empresa(empresa numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario_empresa u
                            WHERE u.usuario = korva_sql.ora_user() AND u.codigo_empresa = empresa)
              THEN 1 ELSE 0 END
$$;
RESET check_function_bodies;
)SQL";
}

}  // namespace hostdb::server
