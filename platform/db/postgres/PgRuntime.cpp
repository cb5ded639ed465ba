// The helper functions that the emitted SQL calls where PostgreSQL has no
// native form of an Oracle function. Written in SQL so that the planner can
// inline them; plpgsql only where an error must be raised.

#include "PgConnection.h"

namespace db::postgres {

// Returns the whole script as one string, and the order of its statements matters. The schema
// comes first because the functions are created in it. PostgreSQL normally checks a LANGUAGE sql
// body at creation, so number_overflow, number_range, exponent_number and to_number(text) must
// stay in that order. A plpgsql body looks up its calls when it runs, so invalid_date can call
// date_error, defined further down. The last GRANT reaches just the functions that exist by then,
// so new ones go above it. CREATE OR REPLACE lets the script run again, but it cannot change a
// return type or rename a parameter.
QString runtimeSql()
{
    // The raw literal passes backslashes such as '\1' and '\S' to the server unchanged; the text
    // must not contain its closing delimiter, nor a function body the $f$ tag. The helpers that
    // raise errors still declare numeric or timestamp, so that a call fits a CASE branch or a
    // RETURN. STRICT functions give NULL for any NULL argument without running their body.
    // Example: to_number('1.234,5', '9G999D99') counts four integer and two fraction slots, skips
    // '.' as the group separator, takes ',' as the decimal one and casts '1234.5'. Likewise
    // substr('ABCDE', -2) starts at 5 - 2 + 1 = 4 and returns 'DE'.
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
  RETURN velta_ora.date_error('01861', 'literal não corresponde à string de formato');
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

-- A number format model as Oracle reads it: FM first, then digits (9, 0),
-- one decimal separator (D or '.'), group separators (G or ',') after a
-- digit and before the decimal one, S first or last, MI last, one '$'.
-- Anything else, or no digit at all, is ORA-01481. The emitter wraps a
-- literal model in it, so that the planner checks it once per statement.
CREATE OR REPLACE FUNCTION velta_ora.number_model(model text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  m text := upper(model);
  first integer := 1;
  i integer;
  c text;
  any_digit boolean := false;
  integer_slots integer := 0;
  has_decimal boolean := false;
  has_sign boolean := false;
  has_dollar boolean := false;
  valid boolean := true;
BEGIN
  IF left(m, 2) = 'FM' THEN
    first := 3;
  END IF;
  i := first;
  WHILE valid AND i <= length(m) LOOP
    c := substr(m, i, 1);
    IF c IN ('9', '0') THEN
      any_digit := true;
      IF NOT has_decimal THEN integer_slots := integer_slots + 1; END IF;
    ELSIF c IN ('D', '.') THEN
      valid := NOT has_decimal;
      has_decimal := true;
    ELSIF c IN ('G', ',') THEN
      valid := NOT has_decimal AND integer_slots > 0;
    ELSIF c = 'S' AND NOT has_sign AND (i = first OR i = length(m)) THEN
      has_sign := true;
    ELSIF c = 'M' AND NOT has_sign AND i = length(m) - 1 AND substr(m, i + 1, 1) = 'I' THEN
      has_sign := true;
      i := i + 1;
    ELSIF c = '$' AND NOT has_dollar THEN
      has_dollar := true;
    ELSE
      valid := false;
    END IF;
    i := i + 1;
  END LOOP;
  IF NOT valid OR NOT any_digit THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'ORA-01481: modelo de formato de número inválido';
  END IF;
  RETURN model;
END $f$;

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

-- TO_CHAR(n, model) for any model, '$' included: the server would print it
-- before the sign, Oracle prints it before the digits. The emitter calls
-- to_char_num itself for a constant model without '$'.
CREATE OR REPLACE FUNCTION velta_ora.to_char_model(n numeric, model text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN strpos(model, '$') = 0 THEN velta_ora.to_char_num(n, model)
    WHEN strpos(r, '#') > 0 THEN r || '#'
    ELSE regexp_replace(r, '([0-9.,])', '$\1') END
  FROM (SELECT velta_ora.to_char_num(n, replace(model, '$', '')) AS r) s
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
        PERFORM velta_ora.invalid_date_model(model);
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
      PERFORM velta_ora.invalid_date_model(model);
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

-- NUMBER ends below 1E126 (ORA-01426) and is zero under 1E-130.
CREATE OR REPLACE FUNCTION velta_ora.number_overflow(n numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22003', MESSAGE = 'ORA-01426: estouro numérico';
END $f$;

CREATE OR REPLACE FUNCTION velta_ora.number_range(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE WHEN abs(n) >= 1e126 THEN velta_ora.number_overflow(n) WHEN abs(n) < 1e-130 THEN 0 ELSE n END
$f$;

-- A number written with an exponent ('1,5E-7'), kept to NUMBER's range.
CREATE OR REPLACE FUNCTION velta_ora.exponent_number(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) ~ '^[+-]?([0-9]+,?[0-9]*|,[0-9]+)[eE][+-]?[0-9]+$'
      THEN velta_ora.number_range(replace(btrim(t), ',', '.')::numeric)
    ELSE velta_ora.invalid_number(t) END
$f$;

-- TO_NUMBER(text): blanks around, a sign, digits with ',' as the decimal
-- separator, an optional exponent; blanks only are NULL. The exponent is
-- left to a function of its own: this one's cost per row is the common case's.
CREATE OR REPLACE FUNCTION velta_ora.to_number(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) = '' THEN NULL
    WHEN btrim(t) ~ '^[+-]?([0-9]+,?[0-9]*|,[0-9]+)$' THEN replace(btrim(t), ',', '.')::numeric
    ELSE velta_ora.exponent_number(t) END
$f$;

-- TO_NUMBER(text, model): the sign where the model has it, '$' when the
-- model has one, digits no more than the model's on either side of its
-- decimal separator, group separators only between digits.
CREATE OR REPLACE FUNCTION velta_ora.to_number(t text, model text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  m text := upper(velta_ora.number_model(model));
  s text := btrim(t, E' \t\n\r\f\v');
  sign_at_end boolean := m ~ '(S|MI)$' AND m !~ '^(FM)?S';
  negative boolean := false;
  integer_slots integer := 0;
  fraction_slots integer := 0;
  decimal_char text;
  group_chars text := '';
  integer_digits text := '';
  fraction_digits text := '';
  after_decimal boolean := false;
  c text;
  i integer;
BEGIN
  IF s = '' THEN
    RETURN NULL;
  END IF;
  FOR i IN 1..length(m) LOOP
    c := substr(m, i, 1);
    IF c IN ('9', '0') THEN
      IF decimal_char IS NULL THEN integer_slots := integer_slots + 1; ELSE fraction_slots := fraction_slots + 1; END IF;
    ELSIF c IN ('D', '.') THEN
      decimal_char := CASE c WHEN 'D' THEN ',' ELSE '.' END;
    ELSIF c IN ('G', ',') THEN
      group_chars := group_chars || CASE c WHEN 'G' THEN '.' ELSE ',' END;
    END IF;
  END LOOP;
  IF sign_at_end THEN
    IF right(s, 1) = '-' OR (right(s, 1) = '+' AND m ~ 'S$') THEN
      negative := right(s, 1) = '-';
      s := left(s, -1);
    END IF;
  ELSIF left(s, 1) IN ('-', '+') THEN
    negative := left(s, 1) = '-';
    s := substr(s, 2);
  END IF;
  IF strpos(m, '$') > 0 THEN
    IF left(s, 1) <> '$' THEN
      RETURN velta_ora.invalid_number(t);
    END IF;
    s := substr(s, 2);
  END IF;
  FOR i IN 1..length(s) LOOP
    c := substr(s, i, 1);
    IF c BETWEEN '0' AND '9' THEN
      IF after_decimal THEN fraction_digits := fraction_digits || c; ELSE integer_digits := integer_digits || c; END IF;
    ELSIF c = decimal_char AND NOT after_decimal THEN
      after_decimal := true;
    ELSIF NOT after_decimal AND strpos(group_chars, c) > 0 AND integer_digits <> '' THEN
      CONTINUE;
    ELSE
      RETURN velta_ora.invalid_number(t);
    END IF;
  END LOOP;
  IF length(integer_digits) > integer_slots OR length(fraction_digits) > fraction_slots
     OR (integer_digits = '' AND fraction_digits = '') THEN
    RETURN velta_ora.invalid_number(t);
  END IF;
  RETURN (CASE WHEN negative THEN '-' ELSE '' END || COALESCE(NULLIF(integer_digits, ''), '0')
          || CASE WHEN fraction_digits <> '' THEN '.' || fraction_digits ELSE '' END)::numeric;
END $f$;

CREATE OR REPLACE FUNCTION velta_ora.invalid_year(t text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22008',
    MESSAGE = 'ORA-01841: o ano (completo) deve estar entre -4713 e +9999, e não ser 0';
END $f$;

CREATE OR REPLACE FUNCTION velta_ora.date_out_of_range(d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RETURN velta_ora.invalid_year(NULL);
END $f$;

-- A date a DATE holds: from 01/01/0001 to the last second of 31/12/9999.
-- Neither STRICT nor calling anything less than IMMUTABLE, so that the
-- planner inlines it into the statement.
CREATE OR REPLACE FUNCTION velta_ora.date_in_range(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT CASE WHEN d < TIMESTAMP '10000-01-01' AND d >= TIMESTAMP '0001-01-01' THEN d
    WHEN d IS NOT NULL THEN velta_ora.date_out_of_range(d) END
$f$;

CREATE OR REPLACE FUNCTION velta_ora.date_error(code text, message text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RAISE EXCEPTION USING ERRCODE = '22007', MESSAGE = 'ORA-' || code || ': ' || message;
END $f$;

-- The first of `names` written at `pos` of `s` (its place in the list), or
-- NULL: the month and day names TO_DATE reads.
CREATE OR REPLACE FUNCTION velta_ora.name_at(s text, pos integer, names text[]) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT min(j) FROM generate_subscripts(names, 1) AS j WHERE substr(s, pos, length(names[j])) = names[j]
$f$;

-- TO_DATE(text, model) element by element, as strict as Oracle: the
-- elements TO_CHAR prints, Portuguese names, any run of separators for a
-- separator of the model, defaults (this month, this year, day 1) for what
-- the text leaves out, and nothing after the date.
CREATE OR REPLACE FUNCTION velta_ora.parse_date(t text, model text) RETURNS timestamp
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  month_names CONSTANT text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO',
                                       'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO',
                                       'JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET',
                                       'OUT', 'NOV', 'DEZ'];
  day_names CONSTANT text[] := ARRAY['SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
                                     'SEXTA-FEIRA', 'SÁBADO', 'DOMINGO', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB', 'DOM'];
  elements CONSTANT text[] := ARRAY['HH24', 'HH12', 'HH', 'YYYY', 'YY', 'MONTH', 'MON', 'MM', 'MI', 'DAY', 'DD',
                                    'DY', 'SS', 'A.M.', 'P.M.', 'AM', 'PM', 'FM'];
  separators CONSTANT text := '^[[:space:]/,.;:-]$';
  -- Accented small letters are raised by hand, whatever the server's locale.
  s text := translate(upper(t), 'çá', 'ÇÁ');
  n integer := length(t);
  pos integer := 1;
  i integer := 1;
  closing integer;
  c text;
  e text;
  found text;
  k integer;
  digits integer;
  value integer;
  year_value integer;
  month_value integer;
  day_value integer;
  hour_value integer := 0;
  minute_value integer := 0;
  second_value integer := 0;
  twelve_hour boolean := false;
  pm boolean := false;
BEGIN
  IF btrim(t) = '' THEN
    RETURN NULL;
  END IF;
  WHILE pos <= n AND substr(s, pos, 1) ~ '^[[:space:]]$' LOOP pos := pos + 1; END LOOP;
  WHILE i <= length(model) LOOP
    c := substr(model, i, 1);
    IF c = '"' THEN
      closing := strpos(substr(model, i + 1), '"');
      IF closing = 0 THEN
        RETURN velta_ora.invalid_date_model(model);
      END IF;
      e := '"';
      found := substr(model, i + 1, closing - 1);
      i := i + closing + 1;
    ELSIF c ~ separators THEN
      e := ',';
      i := i + 1;
    ELSE
      e := NULL;
      FOREACH found IN ARRAY elements LOOP
        IF upper(substr(model, i, length(found))) = found THEN
          e := found;
          EXIT;
        END IF;
      END LOOP;
      IF e IS NULL THEN
        RETURN velta_ora.invalid_date_model(model);
      END IF;
      i := i + length(e);
    END IF;
    -- The text may stop early; the rest of the model takes defaults, but
    -- is still read for its spelling.
    CONTINUE WHEN pos > n;
    IF e IN ('HH24', 'HH12', 'HH', 'YYYY', 'YY', 'MM', 'MI', 'DD', 'SS') THEN
      WHILE pos <= n AND substr(s, pos, 1) ~ '^[[:space:]]$' LOOP pos := pos + 1; END LOOP;
      digits := CASE WHEN e = 'YYYY' THEN 4 ELSE 2 END;
      found := substring(substr(s, pos, digits) FROM '^[0-9]+');
      IF found IS NULL THEN
        RETURN velta_ora.date_error('01858', 'foi encontrado um caractere não numérico onde se esperava um numérico');
      END IF;
      pos := pos + length(found);
      value := found::integer;
    END IF;
    CASE e
      WHEN 'DD' THEN
        day_value := value;
        IF value < 1 OR value > 31 THEN
          RETURN velta_ora.date_error('01847', 'dia do mês deve estar entre 1 e o último dia do mês');
        END IF;
      WHEN 'MM' THEN
        month_value := value;
        IF value < 1 OR value > 12 THEN
          RETURN velta_ora.date_error('01843', 'mês inválido');
        END IF;
      WHEN 'YYYY' THEN
        year_value := value;
        IF value = 0 THEN
          RETURN velta_ora.invalid_year(t);
        END IF;
      WHEN 'YY' THEN year_value := extract(year FROM current_date)::integer / 100 * 100 + value;
      WHEN 'HH24' THEN
        hour_value := value;
        IF value > 23 THEN
          RETURN velta_ora.date_error('01850', 'a hora deve estar entre 0 e 23');
        END IF;
      WHEN 'HH12', 'HH' THEN
        hour_value := value;
        twelve_hour := true;
        IF value < 1 OR value > 12 THEN
          RETURN velta_ora.date_error('01849', 'a hora deve estar entre 1 e 12');
        END IF;
      WHEN 'MI' THEN
        minute_value := value;
        IF value > 59 THEN
          RETURN velta_ora.date_error('01851', 'os minutos devem estar entre 0 e 59');
        END IF;
      WHEN 'SS' THEN
        second_value := value;
        IF value > 59 THEN
          RETURN velta_ora.date_error('01852', 'os segundos devem estar entre 0 e 59');
        END IF;
      WHEN 'A.M.', 'P.M.', 'AM', 'PM' THEN
        found := NULL;
        FOREACH c IN ARRAY ARRAY['A.M.', 'P.M.', 'AM', 'PM'] LOOP
          IF substr(s, pos, length(c)) = c THEN
            found := c;
            EXIT;
          END IF;
        END LOOP;
        IF found IS NULL THEN
          RETURN velta_ora.date_error('01855', 'AM/A.M. ou PM/P.M. obrigatório');
        END IF;
        pm := left(found, 1) = 'P';
        pos := pos + length(found);
      WHEN 'MONTH', 'MON' THEN
        k := velta_ora.name_at(s, pos, month_names);
        IF k IS NULL THEN
          RETURN velta_ora.date_error('01843', 'mês inválido');
        END IF;
        month_value := (k - 1) % 12 + 1;
        pos := pos + length(month_names[k]);
      WHEN 'DAY', 'DY' THEN
        -- The week day is read for its spelling, not checked against the date.
        k := velta_ora.name_at(s, pos, day_names);
        IF k IS NULL THEN
          RETURN velta_ora.date_error('01846', 'não é um dia da semana válido');
        END IF;
        pos := pos + length(day_names[k]);
      WHEN 'FM' THEN NULL;
      WHEN '"' THEN
        IF substr(s, pos, length(found)) <> upper(found) THEN
          RETURN velta_ora.invalid_date(t);
        END IF;
        pos := pos + length(found);
      ELSE -- a separator: any run of them, or none before a digit
        IF substr(s, pos, 1) ~ separators THEN
          WHILE pos <= n AND substr(s, pos, 1) ~ separators LOOP pos := pos + 1; END LOOP;
        ELSIF substr(s, pos, 1) !~ '^[0-9]$' THEN
          RETURN velta_ora.invalid_date(t);
        END IF;
    END CASE;
  END LOOP;
  WHILE pos <= n AND substr(s, pos, 1) ~ '^[[:space:]]$' LOOP pos := pos + 1; END LOOP;
  IF pos <= n THEN
    RETURN velta_ora.date_error('01830', 'a máscara de formato de data termina antes de converter toda a string de entrada');
  END IF;
  year_value := COALESCE(year_value, extract(year FROM current_date)::integer);
  month_value := COALESCE(month_value, extract(month FROM current_date)::integer);
  day_value := COALESCE(day_value, 1);
  IF day_value > extract(day FROM make_date(year_value, month_value, 1) + interval '1 month - 1 day') THEN
    RETURN velta_ora.date_error('01839', 'data não válida para o mês especificado');
  END IF;
  IF twelve_hour THEN
    hour_value := hour_value % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
  END IF;
  RETURN make_timestamp(year_value, month_value, day_value, hour_value, minute_value, second_value);
END $f$;

-- TO_DATE(text): the session's 'DD/MM/YYYY', optionally with ' HH24:MI' or
-- ' HH24:MI:SS'. A text the server reads as it is (every day and month in
-- range, no 29/02, no year 0) takes the short way; any other goes through
-- the element by element reading, which raises Oracle's errors.
CREATE OR REPLACE FUNCTION velta_ora.to_date(t text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN btrim(t) !~ '^((0?[1-9]|1[0-9]|2[0-8])/(0?[1-9]|1[0-2])|(29|30)/(0?[13-9]|1[0-2])|31/(0?[13578]|1[02]))/(?!0{1,4}( |$))[0-9]{1,4}( +([01]?[0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?)?$'
      THEN velta_ora.parse_date(t, 'DD/MM/YYYY HH24:MI:SS')
    WHEN strpos(btrim(t), ' ') = 0 THEN to_date(btrim(t), 'DD/MM/YYYY')::timestamp
    ELSE to_date(split_part(btrim(t), ' ', 1), 'DD/MM/YYYY')::timestamp
         + CAST(regexp_replace(btrim(t), '^\S+\s+', '') AS time) END
$f$;

CREATE OR REPLACE FUNCTION velta_ora.to_date(t text, model text) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $f$
  SELECT velta_ora.parse_date(t, model)
$f$;

CREATE OR REPLACE FUNCTION velta_ora.invalid_date_model(model text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
  RETURN velta_ora.date_error('01821', 'formato de data não reconhecido');
END $f$;

-- TRUNC(date, model) for a model given at run time.
CREATE OR REPLACE FUNCTION velta_ora.trunc_date(d timestamp, model text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT CASE
    WHEN upper(btrim(model)) IN ('DD', 'DDD', 'J') THEN date_trunc('day', d)
    WHEN upper(btrim(model)) IN ('MM', 'MON', 'MONTH', 'RM') THEN date_trunc('month', d)
    WHEN upper(btrim(model)) IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN date_trunc('year', d)
    ELSE velta_ora.invalid_date_model(model) END
$f$;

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
  IF trunc(occurrence) < 1 THEN
    RAISE EXCEPTION USING ERRCODE = '22023',
      MESSAGE = format('ORA-01428: argumento ''%s'' está fora do intervalo', trunc(occurrence));
  END IF;
  IF pos = 0 THEN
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

-- The pattern of LIKE ... ESCAPE, checked as Oracle does: the escape is one
-- character, and within the pattern it stands before '%', '_' or itself.
CREATE OR REPLACE FUNCTION velta_ora.like_pattern(pattern text, escape text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
  i integer := 1;
BEGIN
  IF length(escape) <> 1 THEN
    RAISE EXCEPTION USING ERRCODE = '22025',
      MESSAGE = 'ORA-01425: caractere de escape deve ser uma string de caracteres de comprimento 1';
  END IF;
  WHILE i <= length(pattern) LOOP
    IF substr(pattern, i, 1) = escape THEN
      IF substr(pattern, i + 1, 1) NOT IN ('%', '_', escape) THEN
        RAISE EXCEPTION USING ERRCODE = '22025',
          MESSAGE = 'ORA-01424: caractere ausente ou ilegal após o caractere de escape';
      END IF;
      i := i + 1;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN pattern;
END $f$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA velta_ora TO PUBLIC;
)SQL");
}

} // namespace db::postgres
