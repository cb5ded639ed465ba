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

-- A number as a bigint key: NULL when it has a fraction or lies beyond
-- bigint, where it equals no key.
CREATE OR REPLACE FUNCTION velta_ora.whole_key(n numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT CASE WHEN n = trunc(n) AND abs(n) <= 9223372036854775807 THEN n::bigint END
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

-- TO_CHAR(date, model), element by element as the embedded home prints it:
-- Portuguese names of months and days (padded to the longest unless FM),
-- FM switching the padding off and on for the rest of the model. Written
-- out rather than left to the server's to_char, whose names follow the
-- server's locale and whose FM acts on one element only.
CREATE OR REPLACE FUNCTION velta_ora.to_char_date(d timestamp, model text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  month_names CONSTANT text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO',
                                       'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
  month_abbreviations CONSTANT text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET',
                                               'OUT', 'NOV', 'DEZ'];
  day_names CONSTANT text[] := ARRAY['SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
                                     'SEXTA-FEIRA', 'SÁBADO', 'DOMINGO'];
  day_abbreviations CONSTANT text[] := ARRAY['SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB', 'DOM'];
  -- Longer spellings first: MONTH before MON before MM, HH24 before HH.
  elements CONSTANT text[] := ARRAY['HH24', 'HH12', 'HH', 'YYYY', 'YY', 'MONTH', 'MON', 'MM', 'MI', 'DAY', 'DD',
                                    'DY', 'SS', 'A.M.', 'P.M.', 'AM', 'PM', 'FM'];
  fill boolean := false;
  result text := '';
  i integer := 1;
  closing integer;
  c text;
  e text;
  spelling text;
  number_value integer;
  width integer;
  name_value text;
  name_width integer;
BEGIN
  WHILE i <= length(model) LOOP
    c := substr(model, i, 1);
    IF c = '"' THEN
      closing := strpos(substr(model, i + 1), '"');
      IF closing = 0 THEN
        RAISE EXCEPTION USING ERRCODE = '22007', MESSAGE = 'ORA-01821: formato de data não reconhecido';
      END IF;
      result := result || substr(model, i + 1, closing - 1);
      i := i + closing + 1;
      CONTINUE;
    END IF;
    IF c ~ '^[[:space:]/,.;:-]$' THEN
      result := result || c;
      i := i + 1;
      CONTINUE;
    END IF;
    spelling := NULL;
    FOREACH e IN ARRAY elements LOOP
      IF upper(substr(model, i, length(e))) = e THEN
        spelling := substr(model, i, length(e));
        EXIT;
      END IF;
    END LOOP;
    IF spelling IS NULL THEN
      RAISE EXCEPTION USING ERRCODE = '22007', MESSAGE = 'ORA-01821: formato de data não reconhecido';
    END IF;
    i := i + length(e);
    number_value := NULL;
    name_value := NULL;
    name_width := 0;
    CASE e
      WHEN 'DD' THEN number_value := extract(day FROM d); width := 2;
      WHEN 'MM' THEN number_value := extract(month FROM d); width := 2;
      WHEN 'YYYY' THEN number_value := extract(year FROM d); width := 4;
      WHEN 'YY' THEN number_value := extract(year FROM d)::integer % 100; width := 2;
      WHEN 'HH24' THEN number_value := extract(hour FROM d); width := 2;
      WHEN 'HH12', 'HH' THEN number_value := (extract(hour FROM d)::integer + 11) % 12 + 1; width := 2;
      WHEN 'MI' THEN number_value := extract(minute FROM d); width := 2;
      WHEN 'SS' THEN number_value := floor(extract(second FROM d)); width := 2;
      WHEN 'MONTH' THEN name_value := month_names[extract(month FROM d)::integer]; name_width := 9;
      WHEN 'MON' THEN name_value := month_abbreviations[extract(month FROM d)::integer];
      WHEN 'DAY' THEN name_value := day_names[extract(isodow FROM d)::integer]; name_width := 13;
      WHEN 'DY' THEN name_value := day_abbreviations[extract(isodow FROM d)::integer];
      WHEN 'FM' THEN fill := NOT fill;
      ELSE -- the meridian, dotted or not
        name_value := CASE WHEN extract(hour FROM d) < 12 THEN 'AM' ELSE 'PM' END;
        IF strpos(e, '.') > 0 THEN
          name_value := substr(name_value, 1, 1) || '.' || substr(name_value, 2, 1) || '.';
        END IF;
    END CASE;
    IF number_value IS NOT NULL THEN
      result := result || CASE WHEN fill THEN number_value::text ELSE lpad(number_value::text, width, '0') END;
    ELSIF name_value IS NOT NULL THEN
      -- The case of the model's spelling: MONTH, Month, month. Accented
      -- capitals are lowered by hand, whatever the server's locale.
      IF substr(spelling, 1, 1) <> upper(substr(spelling, 1, 1)) THEN
        name_value := translate(lower(name_value), 'ÇÁ', 'çá');
      ELSIF length(spelling) > 1 AND substr(spelling, 2, 1) <> upper(substr(spelling, 2, 1)) THEN
        name_value := substr(name_value, 1, 1) || translate(lower(substr(name_value, 2)), 'ÇÁ', 'çá');
      END IF;
      IF NOT fill AND name_width > 0 THEN
        name_value := rpad(name_value, name_width);
      END IF;
      result := result || name_value;
    END IF;
  END LOOP;
  RETURN NULLIF(result, '');
END $f$;

-- SYSDATE: the desktop's wall clock in whole seconds. The session itself
-- runs in UTC so that no conversion of a text to a date can be moved by
-- daylight saving; logon keeps the desktop's zone in velta.time_zone.
CREATE OR REPLACE FUNCTION velta_ora.sysdate() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
  SELECT date_trunc('second', now() AT TIME ZONE COALESCE(NULLIF(current_setting('velta.time_zone', true), ''), 'UTC'))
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

CREATE OR REPLACE FUNCTION velta_ora.invalid_year(t text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22008',
    MESSAGE = 'ORA-01841: o ano (completo) deve estar entre -4713 e +9999, e não ser 0';
END $f$;

-- TO_DATE(text): the session's 'DD/MM/YYYY', optionally with ' HH24:MI' or
-- ' HH24:MI:SS'. The year 0 does not exist (the server would read it as 1 BC).
CREATE OR REPLACE FUNCTION velta_ora.to_date(t text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) = '' THEN NULL
    WHEN btrim(t) ~ '^[0-9]{1,2}/[0-9]{1,2}/0{1,4}( |$)' THEN velta_ora.invalid_year(t)
    WHEN btrim(t) ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{1,4}$'
      THEN to_date(btrim(t), 'DD/MM/YYYY')::timestamp
    WHEN btrim(t) ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{1,4} +[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?$'
      THEN to_date(split_part(btrim(t), ' ', 1), 'DD/MM/YYYY')::timestamp
           + CAST(regexp_replace(btrim(t), '^\S+\s+', '') AS time)
    ELSE velta_ora.invalid_date(t) END
$f$;

-- The server parses a model only into a time stamp with a zone: read in UTC
-- and turned back in UTC, the fields stay as written even where the
-- desktop's zone skips an hour.
CREATE OR REPLACE FUNCTION velta_ora.to_date(t text, model text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE SET timezone TO 'UTC' AS $f$
  SELECT CASE WHEN btrim(t) = '' THEN NULL
    ELSE CAST(to_timestamp(t, model) AT TIME ZONE 'UTC' AS timestamp(0)) END
$f$;

-- TRUNC(date, model) for a model given at run time.
CREATE OR REPLACE FUNCTION velta_ora.trunc_date(d timestamp, model text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT date_trunc(CASE upper(btrim(model))
    WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month'
    WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year'
    ELSE 'day' END, d)
$f$;

CREATE OR REPLACE FUNCTION velta_ora.invalid_date_model(model text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22007', MESSAGE = 'ORA-01821: formato de data não reconhecido';
END $f$;

-- ROUND(date, model): half a day, the 16th of a month and the 1st of July
-- round up.
CREATE OR REPLACE FUNCTION velta_ora.round_date(d timestamp, model text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN upper(btrim(model)) IN ('DD', 'DDD', 'J') THEN date_trunc('day', d + interval '12 hours')
    WHEN upper(btrim(model)) IN ('MM', 'MON', 'MONTH', 'RM')
      THEN date_trunc('month', d) + CASE WHEN extract(day FROM d) >= 16 THEN interval '1 month' ELSE interval '0' END
    WHEN upper(btrim(model)) IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y')
      THEN date_trunc('year', d) + CASE WHEN extract(month FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END
    ELSE velta_ora.invalid_date_model(model) END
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
