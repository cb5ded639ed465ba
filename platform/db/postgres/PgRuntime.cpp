// The helper functions that the emitted SQL calls where PostgreSQL has no
// native form of an Oracle function. Written in SQL so that the planner can
// inline them; plpgsql only where an error must be raised.

#include "PgConnection.h"

namespace db::postgres {

QString runtimeSql()
{
    return QStringLiteral(R"SQL(
CREATE SCHEMA IF NOT EXISTS velta_ora;
GRANT USAGE ON SCHEMA velta_ora TO PUBLIC;

-- Oracle's errors, raised with their code in the message.
CREATE OR REPLACE FUNCTION velta_ora.invalid_number(t text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22P02', MESSAGE = 'ORA-01722: número inválido';
END $f$;

CREATE OR REPLACE FUNCTION velta_ora.invalid_date(t text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22007', MESSAGE = 'ORA-01861: literal não corresponde à string de formato';
END $f$;

-- USER: the ERP user the session logged on as (set at logon), else the login.
CREATE OR REPLACE FUNCTION velta_ora.session_user() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
  SELECT upper(COALESCE(NULLIF(current_setting('velta.user', true), ''), session_user::text))
$f$;

-- TO_CHAR(n): the shortest exact decimal, ',' as the decimal separator and
-- no zero before it (0.5 -> ',5').
CREATE OR REPLACE FUNCTION velta_ora.num_text(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT regexp_replace(replace(trim_scale(n)::text, '.', ','), '^(-?)0,', '\1,')
$f$;

-- TO_CHAR(n, model). The session runs with lc_numeric C, so D and G print
-- '.' and ','; the ERP's session has them the other way round. A number too
-- wide for the model fills the model's width and the sign's place with '#'.
CREATE OR REPLACE FUNCTION velta_ora.to_char_num(n numeric, model text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN strpos(r, '#') > 0 THEN repeat('#', length(m) - CASE WHEN m LIKE '%MI' THEN 1 ELSE 0 END
                                               + CASE WHEN m LIKE '%S%' OR m LIKE '%MI' THEN 0 ELSE 1 END)
    WHEN m ~ '[DG]' THEN translate(r, '.,', ',.')
    ELSE r END
  FROM (SELECT to_char(n, model) AS r, regexp_replace(upper(model), '^FM', '') AS m) s
$f$;

-- TO_CHAR(date, model): PostgreSQL's models are Oracle's for the ERP's
-- (DD MM YYYY HH24 MI SS); names of months and days are not translated.
CREATE OR REPLACE FUNCTION velta_ora.to_char_date(d timestamp, model text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT NULLIF(to_char(d, model), '')
$f$;

-- TO_NUMBER(text): blanks around, a sign, digits with ',' as the decimal
-- separator, an optional exponent; blanks only are NULL.
CREATE OR REPLACE FUNCTION velta_ora.to_number(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) = '' THEN NULL
    WHEN btrim(t) ~ '^[+-]?([0-9]+,?[0-9]*|,[0-9]+)([eE][+-]?[0-9]+)?$' THEN replace(btrim(t), ',', '.')::numeric
    ELSE velta_ora.invalid_number(t) END
$f$;

CREATE OR REPLACE FUNCTION velta_ora.to_number(t text, model text) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) = '' THEN NULL
    WHEN upper(model) ~ '[DG]' THEN to_number(translate(t, '.,', ',.'), model)
    ELSE to_number(t, model) END
$f$;

-- TO_DATE(text): the session's 'DD/MM/YYYY', optionally with ' HH24:MI' or
-- ' HH24:MI:SS'.
CREATE OR REPLACE FUNCTION velta_ora.to_date(t text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) = '' THEN NULL
    WHEN btrim(t) ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{1,4}$'
      THEN to_date(btrim(t), 'DD/MM/YYYY')::timestamp
    WHEN btrim(t) ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{1,4} +[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?$'
      THEN to_date(split_part(btrim(t), ' ', 1), 'DD/MM/YYYY')::timestamp
           + CAST(regexp_replace(btrim(t), '^\S+\s+', '') AS time)
    ELSE velta_ora.invalid_date(t) END
$f$;

CREATE OR REPLACE FUNCTION velta_ora.to_date(t text, model text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE WHEN btrim(t) = '' THEN NULL
    ELSE CAST(to_timestamp(t, model) AS timestamp(0)) END
$f$;

-- TRUNC(date, model) for a model given at run time.
CREATE OR REPLACE FUNCTION velta_ora.trunc_date(d timestamp, model text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT date_trunc(CASE upper(btrim(model))
    WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month'
    WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year'
    ELSE 'day' END, d)
$f$;

-- SUBSTR(text, position[, length]): position 0 is 1, a negative one counts
-- from the end; no text (NULL) for a length below 1 or a start outside.
CREATE OR REPLACE FUNCTION velta_ora.substr(s text, p numeric, l numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT NULLIF(CASE
    WHEN trunc(l) < 1 THEN NULL
    WHEN trunc(p) >= 0 THEN substr(s, greatest(trunc(p), 1)::integer, trunc(l)::integer)
    WHEN -trunc(p) > length(s) THEN NULL
    ELSE substr(s, (length(s) + trunc(p) + 1)::integer, trunc(l)::integer) END, '')
$f$;

CREATE OR REPLACE FUNCTION velta_ora.substr(s text, p numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT velta_ora.substr(s, p, length(s) + 1)
$f$;

-- INSTR(text, sought, position[, occurrence]); a negative position searches
-- backwards from that place.
CREATE OR REPLACE FUNCTION velta_ora.instr(s text, sought text, p numeric, occurrence numeric DEFAULT 1)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  n integer := length(s);
  m integer := length(sought);
  pos integer := trunc(p);
  found integer := 0;
  i integer;
BEGIN
  IF pos = 0 OR trunc(occurrence) < 1 THEN
    RETURN 0;
  END IF;
  IF pos > 0 THEN
    i := pos;
    WHILE i <= n - m + 1 LOOP
      IF substr(s, i, m) = sought THEN
        found := found + 1;
        IF found = trunc(occurrence) THEN RETURN i; END IF;
      END IF;
      i := i + 1;
    END LOOP;
  ELSE
    i := least(n + pos + 1, n - m + 1);
    WHILE i >= 1 LOOP
      IF substr(s, i, m) = sought THEN
        found := found + 1;
        IF found = trunc(occurrence) THEN RETURN i; END IF;
      END IF;
      i := i - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $f$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA velta_ora TO PUBLIC;
)SQL");
}

} // namespace db::postgres
