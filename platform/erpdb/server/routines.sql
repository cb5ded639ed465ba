-- The ERP's package routines and session helpers on the PostgreSQL server,
-- with the same rules as the embedded database's C++ routines (Pkg*.cpp).
--
-- Naming: Oracle's OWNER.PACKAGE.NAME is owner.package__name, a standalone
-- OWNER.NAME is owner.name; procedures return void. Numbers are numeric,
-- dates timestamp, texts text.
--
-- The routines of a title are SQL functions of one statement each (STABLE,
-- PARALLEL SAFE), declared as a set of at most one row: the driver calls such
-- a routine as a scalar subquery, and the server inlines its statement into
-- the calling one, so that a title's amounts cost a few index probes of one
-- plan instead of a function call per row. Inlining asks for the caller's
-- rights and no settings of their own: they read the tables with the rights
-- and row limits of the caller's role, which holds every table they read,
-- and name every table by its schema. None calls another of them (a
-- nested call would not be inlined); each part of a routine is computed once per call
-- behind OFFSET 0, which keeps the planner from copying it, with its
-- sub-selects, into every place that uses it. A key argument is compared as
-- the key columns hold it (velta.chave_inteira), so that the probes use the
-- keys' indexes under the row policies.
-- "Up to the date" means before the first moment after the date's day.
-- Amounts are rounded to cents half away from zero. An unknown title or a
-- NULL argument gives NULL.

-- The session's user as Oracle's USER names it: upper case.
CREATE FUNCTION velta.ora_user() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT upper(session_user::text) $$;

-- A key given as a number, as the key columns hold it (bigint), so that the
-- comparison with the column can use its index; a number with a fraction
-- or beyond the keys' range matches no key (NULL). Inlined by the planner.
CREATE FUNCTION velta.chave_inteira(n numeric) RETURNS bigint
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN n = trunc(n) AND abs(n) < 1000000000000000000 THEN n::bigint END $$;

-- Raises an application error (ORA-2nnnn) from inside an expression; STABLE
-- as the routines that call it (it reads and writes nothing). A parallel
-- worker raises it as well as the session does.
CREATE FUNCTION velta.erro_aplicacao(codigo integer, texto text) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    AS $$ BEGIN RAISE EXCEPTION USING MESSAGE = format('ORA-%s: %s', lpad(codigo::text, 5, '0'), texto); END $$;

------------------------------------------------------------------------------
-- Roles enabled with a password (SET ROLE ... IDENTIFIED BY ...)
------------------------------------------------------------------------------

-- A session that has given a role's password holds a temporary table made
-- by velta.habilita_papel with the rights of the database's owner: the login
-- can neither make one under that owner nor drop it, and it ends with the
-- session.
CREATE FUNCTION velta.papel_habilitado(papel text) RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class c
                    WHERE c.oid = pg_catalog.to_regclass('pg_temp.velta_papel_' || pg_catalog.lower(papel))
                      AND c.relowner = (SELECT o.relowner FROM pg_catalog.pg_class o
                                         WHERE o.oid = 'velta.papel_banco'::pg_catalog.regclass))
    $$;

-- True for the administrator's login, which sees every row: the only login
-- that may write the companies of the users. Parallel safe, as the row
-- policies that call it must be for a statement to use parallel workers:
-- a worker runs with the session's login.
CREATE FUNCTION velta.sem_limite() RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT has_table_privilege(session_user, 'velta.empresa_usuario', 'INSERT') $$;

-- velta.habilita_papel(papel, senha): what SET ROLE papel IDENTIFIED BY senha
-- checks before the role is set. The password is compared with its crypt()
-- hash in velta.papel_banco; the login must have been granted the role. A
-- granted role stays enabled for the rest of the session.
CREATE FUNCTION velta.habilita_papel(papel text, senha text) RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    nome   text := upper(papel);
    guarda text;
BEGIN
    SELECT p.senha_hash INTO guarda FROM velta.papel_banco p WHERE p.papel = nome;
    IF guarda IS NULL OR NOT pg_has_role(session_user, lower(nome), 'MEMBER') THEN
        RAISE EXCEPTION USING MESSAGE = format('ORA-01919: a atribuição ''%s'' não existe', nome);
    END IF;
    IF senha IS NULL OR public.crypt(senha, guarda) <> guarda THEN
        RAISE EXCEPTION USING MESSAGE = format('ORA-01979: senha ausente ou inválida para a atribuição ''%s''', nome);
    END IF;
    IF NOT velta.papel_habilitado(nome) THEN
        EXECUTE format('CREATE TEMP TABLE %I () ON COMMIT PRESERVE ROWS', 'velta_papel_' || lower(nome));
    END IF;
END $$;

------------------------------------------------------------------------------
-- VELTA: session routines
------------------------------------------------------------------------------

-- VELTA.SET_NLS_PARAMETERS: the session's date style (day first) and a fixed
-- time zone are set at logon; the call keeps the date style as the ERP's
-- programs expect it.
CREATE FUNCTION velta.set_nls_parameters() RETURNS void
    LANGUAGE sql VOLATILE
    AS $$ SELECT set_config('datestyle', 'ISO, DMY', false) $$;

-- VELTA.PKG_VELTA.SET_EMPRESA(n): company n becomes the session's current
-- company (NULL clears it); not checked, as on the ERP's server.
CREATE FUNCTION velta.pkg_velta__set_empresa(empresa numeric) RETURNS void
    LANGUAGE sql VOLATILE
    AS $$ SELECT set_config('velta.empresa', coalesce(empresa::text, ''), false) $$;

-- VELTA.PKG_VELTA.GET_EMPRESA: the session's current company, NULL before any
-- SET_EMPRESA.
CREATE FUNCTION velta.pkg_velta__get_empresa() RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT nullif(current_setting('velta.empresa', true), '')::numeric $$;

-- velta.visualiza_fornecedor_favorecid: 1 when the system parameter
-- VISUALIZA_FORNECEDOR_FAVORECIDO is '1' or 'S', else 0.
CREATE FUNCTION velta.visualiza_fornecedor_favorecid() RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN upper(btrim((SELECT p.valor FROM velta.parametro_sistema p
                                   WHERE p.nome_parametro = 'VISUALIZA_FORNECEDOR_FAVORECIDO'),
                                 E' \t\n\r')) IN ('1', 'S') THEN 1::numeric ELSE 0::numeric END
    $$;

-- velta.pkg_erro.mensagem_erro(texto): the first "ORA-nnnnn" of the text
-- decides: an application error (20000-20999) gives its own text after the
-- code, up to the error stack's next "ORA-" line, trimmed; a code listed in
-- velta.mensagem_erro gives that message; anything else the raw text.
CREATE FUNCTION velta.pkg_erro__mensagem_erro(texto text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE
        WHEN nullif(texto, '') IS NULL THEN NULL
        WHEN substring(texto FROM 'ORA-(\d{5})') IS NULL THEN texto
        WHEN substring(texto FROM 'ORA-(\d{5})')::integer BETWEEN 20000 AND 20999 THEN
            nullif(btrim(split_part(substring(texto FROM 'ORA-\d{5}:?(.*)$'), E'\nORA-', 1), E' \t\n\r\f\v'), '')
        ELSE coalesce((SELECT m.mensagem FROM velta.mensagem_erro m
                        WHERE m.codigo_erro = 'ORA-' || substring(texto FROM 'ORA-(\d{5})')), texto)
    END
    $$;

------------------------------------------------------------------------------
-- VELTA_FIN.PKG_TITULO_PAGAR: the amounts of one payable title at a date
------------------------------------------------------------------------------

-- The open value of title t at `data`, as the amount routines below compute
-- it (each routine is one statement of its own: a routine calling another
-- would be planned anew at every call):
--   greatest(0, round(t.valor - t.abatimento - <principal settled>, 2))
-- where the principal settled is VALOR_BRUTO of the title's payments and
-- invoice payments up to the date.

-- VALOR_ABERTO: face value - abatement - principal settled up to the date,
-- never below zero.
CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_aberto(titulo numeric, em timestamp) RETURNS SETOF numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT greatest(0, round(t.valor - t.abatimento
               - coalesce((SELECT sum(p.valor_bruto) FROM velta_fin.pagamento_titulo p
                            WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                              AND p.data < date_trunc('day', em) + interval '1 day'), 0)
               - coalesce((SELECT sum(f.valor_bruto) FROM velta_fin.pagamento_fatura f
                            WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                              AND f.data < date_trunc('day', em) + interval '1 day'), 0), 2))
      FROM velta_fin.titulo_pagar t
     WHERE t.sequencial_titulo_pagar = velta.chave_inteira(titulo) AND em IS NOT NULL
    $$;

-- VALOR_ATUALIZADO, from the open value V at the date D:
--   1. when the title is in an index other than 1 (the Real) and D is after
--      the due date, V is multiplied by quotation(D) / quotation(due date),
--      each the latest quotation on or before that day; without both
--      quotations there is no correction;
--   2. when D is after the due date by n whole days, the corrected value C
--      earns interest C * PERCENTUAL_JUROS_DIA/100 * n and the fine
--      C * PERCENTUAL_MULTA/100.
--   A settled title (V = 0) is worth 0.
CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_atualizado(titulo numeric, em timestamp) RETURNS SETOF numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE
               WHEN a.aberto <= 0 THEN 0::numeric
               WHEN a.atraso <= 0 THEN a.aberto
               ELSE round(c.corrigido + c.corrigido * t.percentual_juros_dia / 100 * a.atraso
                          + c.corrigido * t.percentual_multa / 100, 2)
           END
      FROM velta_fin.titulo_pagar t
     CROSS JOIN LATERAL (
           SELECT greatest(0, round(t.valor - t.abatimento
                      - coalesce((SELECT sum(p.valor_bruto) FROM velta_fin.pagamento_titulo p
                                   WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                     AND p.data < date_trunc('day', em) + interval '1 day'), 0)
                      - coalesce((SELECT sum(f.valor_bruto) FROM velta_fin.pagamento_fatura f
                                   WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                     AND f.data < date_trunc('day', em) + interval '1 day'), 0), 2)) AS aberto,
                  date_trunc('day', em)::date - date_trunc('day', t.data_vencimento)::date AS atraso
            OFFSET 0) a
     CROSS JOIN LATERAL (
           SELECT coalesce(CASE WHEN t.codigo_indice <> 1 AND a.atraso > 0 AND a.aberto > 0 THEN
                    a.aberto * ((SELECT m.valor FROM velta_fin.movimento_indice m
                                  WHERE m.codigo_indice = t.codigo_indice
                                    AND m.data < date_trunc('day', em) + interval '1 day'
                                  ORDER BY m.data DESC LIMIT 1)
                                / nullif((SELECT m.valor FROM velta_fin.movimento_indice m
                                           WHERE m.codigo_indice = t.codigo_indice
                                             AND m.data < date_trunc('day', t.data_vencimento) + interval '1 day'
                                           ORDER BY m.data DESC LIMIT 1), 0))
                  END, a.aberto) AS corrigido
            OFFSET 0) c
     WHERE t.sequencial_titulo_pagar = velta.chave_inteira(titulo) AND em IS NOT NULL
    $$;

-- VALOR_PAGO: the net money paid (VALOR_LIQUIDO of title and invoice
-- payments) up to the date.
CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_pago(titulo numeric, em timestamp) RETURNS SETOF numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT round(coalesce((SELECT sum(p.valor_liquido) FROM velta_fin.pagamento_titulo p
                            WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                              AND p.data < date_trunc('day', em) + interval '1 day'), 0)
               + coalesce((SELECT sum(f.valor_liquido) FROM velta_fin.pagamento_fatura f
                            WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                              AND f.data < date_trunc('day', em) + interval '1 day'), 0), 2)
      FROM velta_fin.titulo_pagar t
     WHERE t.sequencial_titulo_pagar = velta.chave_inteira(titulo) AND em IS NOT NULL
    $$;

-- VALOR_ACRESCIMODESCONTO, third argument 'A' or 'D':
--   'A': VALOR_ATUALIZADO - VALOR_ABERTO (correction, interest and fine);
--   'D': VALOR_DESCONTO, at most the open value, while the title is open and
--        the date's day is not after DATA_LIMITE_DESCONTO;
--   any other letter raises ORA-20001.
CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_acrescimodesconto(titulo numeric, em timestamp, tipo text)
    RETURNS SETOF numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE
               WHEN tipo IS NULL OR tipo NOT IN ('A', 'D') THEN
                   velta.erro_aplicacao(20001, 'Tipo inválido para VALOR_ACRESCIMODESCONTO: '
                                               'informe ''A'' (acréscimo) ou ''D'' (desconto).')
               WHEN t.sequencial_titulo_pagar IS NULL THEN NULL
               WHEN tipo = 'D' THEN
                   CASE WHEN a.aberto > 0 AND t.data_limite_desconto IS NOT NULL
                             AND date_trunc('day', em) <= t.data_limite_desconto
                        THEN least(t.valor_desconto, a.aberto) ELSE 0::numeric END
               WHEN a.aberto <= 0 OR a.atraso <= 0 THEN 0::numeric
               ELSE greatest(0, round(round(c.corrigido + c.corrigido * t.percentual_juros_dia / 100 * a.atraso
                                            + c.corrigido * t.percentual_multa / 100, 2) - a.aberto, 2))
           END
      FROM (SELECT 1) k
      LEFT JOIN velta_fin.titulo_pagar t ON t.sequencial_titulo_pagar = velta.chave_inteira(titulo) AND em IS NOT NULL
     CROSS JOIN LATERAL (
           SELECT greatest(0, round(t.valor - t.abatimento
                      - coalesce((SELECT sum(p.valor_bruto) FROM velta_fin.pagamento_titulo p
                                   WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                     AND p.data < date_trunc('day', em) + interval '1 day'), 0)
                      - coalesce((SELECT sum(f.valor_bruto) FROM velta_fin.pagamento_fatura f
                                   WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                     AND f.data < date_trunc('day', em) + interval '1 day'), 0), 2)) AS aberto,
                  date_trunc('day', em)::date - date_trunc('day', t.data_vencimento)::date AS atraso
            OFFSET 0) a
     CROSS JOIN LATERAL (
           SELECT coalesce(CASE WHEN t.codigo_indice <> 1 AND a.atraso > 0 AND a.aberto > 0 THEN
                    a.aberto * ((SELECT m.valor FROM velta_fin.movimento_indice m
                                  WHERE m.codigo_indice = t.codigo_indice
                                    AND m.data < date_trunc('day', em) + interval '1 day'
                                  ORDER BY m.data DESC LIMIT 1)
                                / nullif((SELECT m.valor FROM velta_fin.movimento_indice m
                                           WHERE m.codigo_indice = t.codigo_indice
                                             AND m.data < date_trunc('day', t.data_vencimento) + interval '1 day'
                                           ORDER BY m.data DESC LIMIT 1), 0))
                  END, a.aberto) AS corrigido
            OFFSET 0) c
     WHERE t.sequencial_titulo_pagar IS NOT NULL OR tipo IS NULL OR tipo NOT IN ('A', 'D')
    $$;

------------------------------------------------------------------------------
-- Texts of one title
------------------------------------------------------------------------------

-- VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(key, item): the
-- remarks of the title's cost lines in the order of their sequence, each
-- trimmed, joined by ' / '; lines without a remark are skipped. item 0 takes
-- every line, item n only line n. No remark gives NULL; cut at 4000 characters.
CREATE FUNCTION velta_fin.pkg_custo_titulo_pagar__concatena_observacao(titulo numeric, item numeric)
    RETURNS SETOF text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT (SELECT left(string_agg(btrim(c.observacao, E' \t\n\r\f\v'), ' / ' ORDER BY c.sequencial_custo), 4000)
              FROM velta_fin.custo_titulo_pagar c
             WHERE c.sequencial_titulo_pagar = velta.chave_inteira(titulo)
               AND btrim(c.observacao, E' \t\n\r\f\v') <> ''
               AND (coalesce(item, 0) = 0 OR c.sequencial_custo = velta.chave_inteira(item)))
    $$;

-- VELTA_FIN.PKG_TITULO_PAGAR_MODALIDADE.CONCATENA_CODIGO_BANCO(key): the
-- banks of the title's payment modes, each once, as three-digit codes in
-- ascending order joined by '/': "237/341". No payment mode gives NULL.
CREATE FUNCTION velta_fin.pkg_titulo_pagar_modalidade__concatena_codigo_banco(titulo numeric) RETURNS SETOF text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT (SELECT string_agg(lpad(b.codigo_banco::text, 3, '0'), '/' ORDER BY b.codigo_banco)
              FROM (SELECT DISTINCT m.codigo_banco FROM velta_fin.titulo_pagar_modalidade m
                     WHERE m.sequencial_titulo_pagar = velta.chave_inteira(titulo)) b)
    $$;

------------------------------------------------------------------------------
-- VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL: inconsistencies of an accounting
-- posting, collected in the session (pg_temp.inconsistencia_pendente, made
-- at logon) and written to VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO.
------------------------------------------------------------------------------

-- registra_inconsistencia(empresa, data, chave, especie, documento,
-- descricao): collects one; the date and the description are required.
CREATE FUNCTION velta_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    empresa numeric, data timestamp, chave numeric, especie text, documento text, descricao text) RETURNS void
    LANGUAGE plpgsql VOLATILE
    AS $$
BEGIN
    IF data IS NULL OR nullif(descricao, '') IS NULL THEN
        RAISE EXCEPTION USING MESSAGE =
            'ORA-01400: não é possível inserir NULL em ("VELTA_FIS"."INCONSISTENCIA_CONTABILIZACAO")';
    END IF;
    INSERT INTO pg_temp.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (empresa, data, chave, nullif(especie, ''), nullif(documento, ''), descricao);
END $$;

-- grava_inconsistencia: appends the collected ones to the table with the
-- session's user, in the order collected; the collection stays.
CREATE FUNCTION velta_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    INSERT INTO velta_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro, usuario)
    SELECT i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro, velta.ora_user()
      FROM pg_temp.inconsistencia_pendente i ORDER BY i.ordem;
END $$;

-- zera_inconsistencia: forgets the collected ones.
CREATE FUNCTION velta_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
    LANGUAGE sql VOLATILE
    AS $$ DELETE FROM pg_temp.inconsistencia_pendente $$;
