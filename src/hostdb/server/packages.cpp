// The host's stored packages on the server, with the results of the stand-in's C++ functions
// (hostdb/packages): a package's function is SCHEMA.PACKAGE__NAME, a schema's own function
// SCHEMA.NAME, as the server target of the rewriter calls them. Arguments are typed as the
// host's columns are (numeric, text, timestamp), one signature each, so that a parameter the
// statement leaves untyped takes the function's type.
#include "hostdb/server/packages.h"

namespace hostdb::server {

// Supplies the SQL that defines the stored routines of the korva schemas and the view
// korva_sql.all_tab_columns; the literal has static lifetime, so the caller must not free it. The
// schemas, korva_sql included, must exist before the script runs. Body checks are off during
// creation, so a body may name a table or routine that comes later, but a misspelt name then
// surfaces only when the function is called. Thin wrappers share helpers such as valor_no_dia,
// concatena and reparte, so a change there reaches each wrapper. CREATE OR REPLACE permits reruns,
// yet PostgreSQL rejects it when a return type or parameter name changes.
const char* storedPackagesScript() {
    // The raw literal passes regex backslashes to the server unescaped. Routines that use pg_temp
    // tables need those tables in the calling session. In valor_no_dia the weekend shift applies
    // only when the day is a Monday: a title due Saturday owes no late interest on Monday, but on
    // Tuesday it counts three days, from Saturday. In reparte the last row takes total less the
    // amounts already given, so the rows add up to the title's value: 100.00 over three equal
    // weights gives 33.33, 33.33 and 33.34. It returns before the DELETE when the weights sum to
    // zero, which keeps the old rows.
    return R"SQL(
SET check_function_bodies = off;

-- ---- KORVA --------------------------------------------------------------------------------
-- The session's company (1 until one is set).
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(CAST(NULLIF(current_setting('korva.empresa', true), '') AS numeric), 1)
$$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_empresa IS NULL THEN
    RAISE EXCEPTION 'ORA-20001: Empresa não informada.' USING ERRCODE = 'KR001';
  END IF;
  PERFORM set_config('korva.empresa', CAST(trunc(p_empresa) AS text), false);
END $$;

-- A user without a row in KORVA.USUARIO is denied nothing (0); a stored null stays null.
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user())
              THEN (SELECT u.no_insert FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user()) ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user())
              THEN (SELECT u.no_update FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user()) ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user())
              THEN (SELECT u.no_delete FROM korva.usuario u WHERE u.usuario = korva_sql.ora_user()) ELSE 0 END
$$;

-- The host keeps Brazilian separators and Portuguese dates for every session; nothing to set.
CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$ SELECT $$;

-- The text a user is shown for the raw error message (the raw text when nothing better is known).
-- STABLE: a duplicate's key is looked up among the server's own unique keys.
CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_raw text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  m text[];
  rest text;
  marker text;
BEGIN
  IF p_raw IS NULL OR p_raw = '' THEN RETURN NULL; END IF;
  m := regexp_match(p_raw, 'ORA-20[0-9]{3}: ?([^\n]*)');
  IF m IS NOT NULL THEN RETURN m[1]; END IF;

  IF strpos(p_raw, 'UNIQUE constraint failed: ') > 0 THEN
    rest := split_part(substr(p_raw, strpos(p_raw, 'UNIQUE constraint failed: ') + 26), E'\n', 1);
    RETURN 'Registro já cadastrado: já existe um registro com o mesmo valor (' || replace(rest, '__', '.') || ').';
  END IF;
  IF strpos(p_raw, 'ORA-00001') > 0 THEN
    -- A key of this server (its index bears the constraint's name): its columns, as the stand-in
    -- names them; a key it does not hold (another host's) is not named.
    m := regexp_match(p_raw, 'ORA-00001: unique constraint \(([^.()]+)\.([^.()]+)\)');
    IF m IS NOT NULL THEN
      SELECT string_agg(upper(n.nspname) || '.' || upper(t.relname) || '.' || upper(a.attname), ', ' ORDER BY k.ord)
        INTO rest
        FROM pg_class i
        JOIN pg_namespace n ON n.oid = i.relnamespace
        JOIN pg_index x ON x.indexrelid = i.oid AND x.indisunique
        JOIN pg_class t ON t.oid = x.indrelid
        CROSS JOIN LATERAL unnest(CAST(x.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord)
        JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum
       WHERE n.nspname = lower(m[1]) AND i.relname = lower(m[2]);
      IF rest IS NOT NULL THEN
        RETURN 'Registro já cadastrado: já existe um registro com o mesmo valor (' || rest || ').';
      END IF;
    END IF;
    RETURN 'Registro já cadastrado: já existe um registro com o mesmo valor.';
  END IF;

  IF strpos(p_raw, 'FOREIGN KEY constraint failed') > 0 OR strpos(p_raw, 'ORA-02291') > 0 THEN
    RETURN 'Operação não permitida: o registro faz referência a um cadastro inexistente ou é usado por outros registros.';
  END IF;
  IF strpos(p_raw, 'ORA-02292') > 0 THEN
    RETURN 'Exclusão não permitida: existem registros que dependem deste.';
  END IF;

  IF strpos(p_raw, 'NOT NULL constraint failed: ') > 0 THEN
    rest := replace(split_part(substr(p_raw, strpos(p_raw, 'NOT NULL constraint failed: ') + 28), E'\n', 1), '__', '.');
    m := regexp_match(rest, '^(.*)\.([^.]*)$');
    IF m IS NOT NULL THEN RETURN 'O campo ' || m[2] || ' (' || m[1] || ') precisa ser informado.'; END IF;
    RETURN 'O campo ' || rest || ' precisa ser informado.';
  END IF;
  m := regexp_match(p_raw, 'ORA-01400[^(]*\("([^"]+)"\."([^"]+)"\."([^"]+)"\)');
  IF m IS NOT NULL THEN RETURN 'O campo ' || m[3] || ' (' || m[1] || '.' || m[2] || ') precisa ser informado.'; END IF;

  m := regexp_match(p_raw, 'ORA-12899[^"]*"([^"]+)"\."([^"]+)"\."([^"]+)" \(actual: ([0-9]+), maximum: ([0-9]+)\)');
  IF m IS NOT NULL THEN
    RETURN 'O campo ' || m[3] || ' (' || m[1] || '.' || m[2] || ') aceita no máximo ' || m[5] ||
           ' caracteres; foram informados ' || m[4] || '.';
  END IF;
  IF strpos(p_raw, 'ORA-01438') > 0 THEN RETURN 'Valor excede o tamanho permitido para o campo.'; END IF;

  IF strpos(p_raw, 'CHECK constraint failed: ') > 0 THEN
    rest := split_part(substr(p_raw, strpos(p_raw, 'CHECK constraint failed: ') + 25), E'\n', 1);
    RETURN 'Valor não permitido (' || replace(rest, '__', '.') || ').';
  END IF;

  IF strpos(p_raw, 'ORA-01476') > 0 THEN RETURN 'Divisão por zero: um divisor do cálculo é igual a zero.'; END IF;
  IF strpos(p_raw, 'ORA-01722') > 0 THEN
    RETURN 'Número inválido: um valor que não é número foi usado como número.';
  END IF;

  IF strpos(p_raw, 'database is locked') > 0 OR strpos(p_raw, 'database table is locked') > 0
     OR strpos(p_raw, 'ORA-00054') > 0 THEN
    RETURN 'O registro está sendo usado por outra operação. Aguarde um instante e tente novamente.';
  END IF;

  FOREACH marker IN ARRAY ARRAY['unable to open database file', 'disk I/O error', 'database disk image is malformed',
                                'file is not a database', 'ORA-03113', 'ORA-03114', 'ORA-12541', 'ORA-12170',
                                'ORA-12560', 'ORA-01012'] LOOP
    IF strpos(p_raw, marker) > 0 THEN
      RETURN 'Falha na conexão com o banco de dados. Verifique a conexão e tente novamente.';
    END IF;
  END LOOP;
  RETURN p_raw;
END $$;

-- Taxpayer numbers as the receipts print them: the digits laid into the mask; a text of another
-- length stays as typed.
CREATE OR REPLACE FUNCTION korva.formata_cnpj(p_v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN NULLIF(p_v, '') IS NULL THEN NULL
              WHEN length(regexp_replace(p_v, '[^0-9]', '', 'g')) <> 14 THEN p_v
              ELSE regexp_replace(regexp_replace(p_v, '[^0-9]', '', 'g'), '^(..)(...)(...)(....)(..)$', '\1.\2.\3/\4-\5')
         END
$$;
CREATE OR REPLACE FUNCTION korva.formata_cpf(p_v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN NULLIF(p_v, '') IS NULL THEN NULL
              WHEN length(regexp_replace(p_v, '[^0-9]', '', 'g')) <> 11 THEN p_v
              ELSE regexp_replace(regexp_replace(p_v, '[^0-9]', '', 'g'), '^(...)(...)(...)(..)$', '\1.\2.\3-\4')
         END
$$;
-- The digits in groups of three from the left; a text without digits ("ISENTO") stays.
CREATE OR REPLACE FUNCTION korva.formata_rg_inscricao(p_v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN NULLIF(p_v, '') IS NULL THEN NULL
              WHEN regexp_replace(p_v, '[^0-9]', '', 'g') = '' THEN p_v
              ELSE regexp_replace(regexp_replace(p_v, '[^0-9]', '', 'g'), '(...)(?=.)', '\1.', 'g')
         END
$$;

-- ---- KORVA_FIS ----------------------------------------------------------------------------
-- 1 when another ledger account has this one as its parent.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos(p_conta numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil c WHERE c.codigo_conta_contabil_pai = p_conta)
              THEN 1 ELSE 0 END
$$;
-- Recording moves what the last accounting check found into the recorded inconsistencies.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO pg_temp.korva_fis__inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM pg_temp.korva_fis__inconsistencia_pendente;
  DELETE FROM pg_temp.korva_fis__inconsistencia_pendente;
END $$;
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM pg_temp.korva_fis__inconsistencia_pendente;
END $$;

-- ---- KORVA_MAT ----------------------------------------------------------------------------
-- "B" for a blocked supplier, else its SITUACAO.
CREATE OR REPLACE FUNCTION korva_mat.situacao_fornecedor(p_codigo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CAST(CASE WHEN COALESCE(f.bloqueado, 0) = 1 THEN 'B' ELSE f.situacao END AS text)
    FROM korva_mat.fornecedor f WHERE f.codigo_fornecedor = p_codigo
$$;
-- The nota's purchase orders in ascending order, separated by ", "; null when there are none.
CREATE OR REPLACE FUNCTION korva_mat.pkg_ordem_compra_entregue__concatena_ordem_compra(p_nota numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(CAST(o AS text), ', ' ORDER BY o)
    FROM (SELECT DISTINCT CAST(trunc(e.id_ordem_compra) AS bigint) AS o FROM korva_mat.ordem_compra_entregue e
           WHERE e.sequencial_nota_entrada = p_nota AND e.id_ordem_compra IS NOT NULL) s
$$;

-- ---- KORVA_FIN: indices, contracts and receipts -------------------------------------------
-- The index's value stored on that day (the time ignored); 0 when there is none, except that
-- the national currency is always worth 1.
CREATE OR REPLACE FUNCTION korva_fin.valor_indice(p_indice numeric, p_dia timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_indice IS NULL OR p_dia IS NULL THEN NULL ELSE
    COALESCE((SELECT COALESCE(m.valor, 0) FROM korva_fin.movimento_indice m
               WHERE m.codigo_indice = p_indice AND m.data >= date_trunc('day', p_dia)
                 AND m.data < date_trunc('day', p_dia) + interval '1 day'
               ORDER BY m.data LIMIT 1),
             CASE WHEN EXISTS (SELECT 1 FROM korva.config_korva c WHERE c.moeda_nacional = p_indice) THEN 1 ELSE 0 END)
  END
$$;

-- The contract's value less every other link of it (the link being edited left out).
CREATE OR REPLACE FUNCTION korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_contrato(p_link numeric, p_contrato numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT COALESCE(p.valor_total, 0)
                          - COALESCE((SELECT sum(m.valor) FROM korva_fin.movimento_contrato_cambio m
                                       WHERE m.id_contrato_cambio = p.id_contrato_cambio
                                         AND m.id_movimento_contrato_cambio IS DISTINCT FROM p_link), 0)
                     FROM korva_fin.contrato_cambio p WHERE p.id_contrato_cambio = p_contrato), 0)
$$;
-- (link, invoice, date, operation): the invoice's value less every other link of it, whatever
-- its date or operation, so that an invoice is never linked beyond its value.
CREATE OR REPLACE FUNCTION korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_invoice(
  p_link numeric, p_invoice numeric, p_dia timestamp, p_operacao text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT COALESCE(p.valor_total, 0)
                          - COALESCE((SELECT sum(m.valor) FROM korva_fin.movimento_contrato_cambio m
                                       WHERE m.id_invoice = p.id_invoice
                                         AND m.id_movimento_contrato_cambio IS DISTINCT FROM p_link), 0)
                     FROM korva_ven.invoice p WHERE p.id_invoice = p_invoice), 0)
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_invoice_financ(
  p_link numeric, p_invoice numeric, p_dia timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_invoice(p_link, p_invoice, p_dia, NULL)
$$;
-- (invoice, link): the same balance.
CREATE OR REPLACE FUNCTION korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_aplicacao(p_invoice numeric, p_link numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT korva_fin.pkg_movimento_contrato_cambio__retorna_saldo_invoice(p_link, p_invoice, NULL, NULL)
$$;

-- The receipt's value in the national currency, to the cent (rate 1 when none is stored).
CREATE OR REPLACE FUNCTION korva_fin.pkg_recebimento_fatura__valor_recebimento_moeda(p_recebimento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(COALESCE(r.valor, 0) * COALESCE(r.taxa_cambio, 1), 2)
    FROM korva_fin.recebimento_fatura r WHERE r.id_recebimento_fatura = p_recebimento
$$;

-- 0 when the occurrence type is denied to the session user (or no type is given), else 1.
CREATE OR REPLACE FUNCTION korva_fin.pkg_ocorrencia_pagar__permissao_usuario(p_tipo numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_tipo IS NULL THEN 0
              WHEN EXISTS (SELECT 1 FROM korva_fin.ocorrencia_pagar_negada n
                            WHERE n.id_ocorrencia_pagar = p_tipo AND n.usuario = korva_sql.ora_user()) THEN 0
              ELSE 1 END
$$;

-- A receivable's value less what was received for it up to that day; 0 for an unknown title.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric, p_dia timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_titulo IS NULL THEN NULL ELSE
    COALESCE((SELECT round(COALESCE(t.valor, 0)
                           - COALESCE((SELECT sum(r.valor) FROM korva_fin.recebimento_fatura r
                                        WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
                                          AND (p_dia IS NULL OR r.data_recebimento < date_trunc('day', p_dia) + interval '1 day')),
                                      0), 2)
                FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_titulo), 0)
  END
$$;

-- The account number a budget code charges in a company (or its head office) with a cost object.
CREATE OR REPLACE FUNCTION korva_fin.procura_conta_empenho(p_empenho numeric, p_empresa numeric, p_objeto numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT cc.conta FROM korva_fis.conta_contabil cc, korva_ger.empenho_conta ec
   WHERE cc.conta = p_empenho AND ec.codigo_empenho = p_empenho AND ec.codigo_empresa = p_empresa
     AND ec.codigo_objeto_custo = p_objeto
     AND (cc.codigo_empresa = p_empresa OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korva_fis.filial f
                                                                WHERE f.codigo_empresa_filial = p_empresa))
   LIMIT 1
$$;

-- ---- KORVA_FIN: one payable title -----------------------------------------------------------
-- What would be paid for the title on the day: fine and late interest after the due date (a due
-- date on a weekend moves to Monday when the day is a Monday), none without a due date; the
-- discount until its date, the daily discount before the due date, one discount only with an
-- abatement; plus the boleto fee. 0 once written off, unless `baixada` counts a written-off
-- title as open.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_no_dia(p_titulo numeric, p_dia timestamp, p_baixada boolean)
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t korva_fin.titulo_pagar%ROWTYPE;
  hoje date := CAST(p_dia AS date);
  original date;
  vence date;
  atrasado boolean;
  abatimento numeric;
  soma numeric;
  desconto numeric := 0;
  diario numeric := 0;
  liquido numeric;
BEGIN
  IF p_titulo IS NULL THEN RETURN 0; END IF;
  SELECT * INTO t FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND THEN RETURN 0; END IF;
  IF t.data_baixa IS NOT NULL AND NOT p_baixada THEN RETURN 0; END IF;
  abatimento := COALESCE(t.abatimento, 0);
  original := CAST(t.data_vencimento_original AS date);
  vence := original;
  IF extract(dow FROM hoje) = 1 THEN
    IF extract(dow FROM vence) = 6 THEN vence := vence + 2;
    ELSIF extract(dow FROM vence) = 0 THEN vence := vence + 1;
    END IF;
  END IF;
  atrasado := original IS NOT NULL AND hoje > vence;
  soma := COALESCE(t.valor, 0) - GREATEST(abatimento, 0)
          + CASE WHEN atrasado AND COALESCE(t.multa, 0) > 0 THEN t.multa ELSE 0 END
          + CASE WHEN atrasado AND COALESCE(t.mora_diaria, 0) > 0 THEN (hoje - vence) * t.mora_diaria ELSE 0 END
          + GREATEST(COALESCE(t.valor_juros, 0), 0);
  IF t.data_desconto IS NOT NULL AND CAST(t.data_desconto AS date) >= hoje AND COALESCE(t.desconto, 0) > 0 THEN
    desconto := CASE WHEN t.tipo_desconto = 'P' THEN t.desconto / 100 * COALESCE(t.valor, 0) ELSE t.desconto END;
  END IF;
  IF original IS NOT NULL AND original > hoje AND COALESCE(t.desconto_diario, 0) > 0 THEN
    diario := t.desconto_diario * (original - hoje);
  END IF;
  IF abatimento <= 0 THEN liquido := soma - desconto - diario;
  ELSIF desconto > 0 THEN liquido := soma - desconto;
  ELSE liquido := soma - diario;
  END IF;
  RETURN liquido + COALESCE(t.taxa_boleto, 0);
END $$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_atualizado(p_titulo numeric, p_dia timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT korva_fin.pkg_titulo_pagar__valor_no_dia(p_titulo, COALESCE(p_dia, korva_sql.ora_sysdate()), false)
$$;
-- The net value a receipt prints: what is owed today for an open title, what was owed on its
-- liquidation day for a liquidated one.
CREATE OR REPLACE FUNCTION korva_fin.valor_liquido_pagar(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT korva_fin.pkg_titulo_pagar__valor_no_dia(
           p_titulo, COALESCE((SELECT t.data_baixa FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo),
                            korva_sql.ora_sysdate()), true)
$$;
-- The nominal amount still owed (value less abatement less what was paid), never below 0; 0 once
-- written off on or before the day (today when no day is given).
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(p_titulo numeric, p_dia timestamp DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT CASE WHEN t.data_baixa IS NOT NULL AND CAST(t.data_baixa AS date)
                                    <= CAST(COALESCE(p_dia, korva_sql.ora_sysdate()) AS date) THEN 0
                               ELSE GREATEST(COALESCE(t.valor, 0) - GREATEST(COALESCE(t.abatimento, 0), 0)
                                             - COALESCE(t.valor_pago, 0), 0) END
                     FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo), 0)
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_pago(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT COALESCE(t.valor_pago, 0) FROM korva_fin.titulo_pagar t
                    WHERE t.sequencial_titulo_pagar = p_titulo), 0)
$$;
-- What has been paid, in the given currency: as stored when the title is in that currency, else
-- converted through both currencies' values on the day (0 without them), to the cent.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_liquidado(p_titulo numeric, p_dia timestamp, p_moeda numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  pago numeric;
  indice numeric;
  de numeric;
  para numeric;
BEGIN
  IF p_titulo IS NULL THEN RETURN 0; END IF;
  SELECT COALESCE(t.valor_pago, 0), t.codigo_indice INTO pago, indice
    FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND OR pago = 0 THEN RETURN 0; END IF;
  IF p_moeda IS NULL OR indice IS NULL OR trunc(p_moeda) = indice THEN RETURN pago; END IF;
  de := korva_fin.valor_indice(indice, COALESCE(p_dia, korva_sql.ora_sysdate()));
  para := korva_fin.valor_indice(trunc(p_moeda), COALESCE(p_dia, korva_sql.ora_sysdate()));
  IF de <= 0 OR para <= 0 THEN RETURN 0; END IF;
  RETURN round(pago * de / para, 2);
END $$;

-- The payee shown for the title: its own payee name, else its customer's for a customer's
-- title, else its supplier's.
CREATE OR REPLACE FUNCTION korva_fin.descricao_titulo(p_titulo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CAST(COALESCE(t.razao_social_favorecido, CASE WHEN t.codigo_cliente IS NOT NULL THEN l.razao_social END,
                       f.razao_social) AS text)
    FROM korva_fin.titulo_pagar t
    LEFT JOIN korva_fin.cliente l ON l.codigo_cliente = t.codigo_cliente
    LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.sequencial_titulo_pagar = p_titulo
$$;
CREATE OR REPLACE FUNCTION korva_fin.especie(p_especie numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CAST(e.codigo_especie AS text) FROM korva_fin.especie_titulo e WHERE e.sequencial_especie_titulo = p_especie
$$;

-- 1 when a release covers that due date (or an earlier one) of the title for the user, else 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_empresa numeric, p_fornecedor numeric, p_numero text, p_usuario text, p_vencimento timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_empresa IS NULL OR p_fornecedor IS NULL OR NULLIF(p_numero, '') IS NULL OR NULLIF(p_usuario, '') IS NULL
                   OR p_vencimento IS NULL THEN 0
              WHEN EXISTS (SELECT 1 FROM korva_fin.liberacao_vencimento_pagar l
                            WHERE l.codigo_empresa = p_empresa AND l.codigo_fornecedor = p_fornecedor
                              AND l.numero_titulo = p_numero AND upper(trim(l.usuario_liberado)) = upper(trim(p_usuario))
                              AND l.data_vencimento < date_trunc('day', p_vencimento) + interval '1 day') THEN 1
              ELSE 0 END
$$;

-- The texts of the selected titles (key 0 of KORVA.CLAUSULA_IN) of the supplier (a customer's
-- code for a customer's title) in permitted companies, by number; under the layouts of one
-- payment date only those paid on the day given. Column 1 numbers, 2 emission, 3 due dates,
-- 4 notes.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena(p_fornecedor numeric, p_dia timestamp, p_coluna integer,
                                                                 p_separador text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT NULLIF(string_agg(item, p_separador ORDER BY numero, sequencial), '')
    FROM (SELECT NULLIF(CASE p_coluna WHEN 1 THEN CAST(t.numero_titulo AS text)
                                    WHEN 2 THEN to_char(t.data_emissao, 'DD/MM/YYYY')
                                    WHEN 3 THEN to_char(t.data_vencimento, 'DD/MM/YYYY')
                                    ELSE CAST(t.observacao AS text) END, '') AS item,
                 t.numero_titulo COLLATE "C" AS numero, t.sequencial_titulo_pagar AS sequencial
            FROM korva_fin.titulo_pagar t
           WHERE t.sequencial_titulo_pagar IN (SELECT k.numero FROM pg_temp.korva__clausula_in k WHERE k.chave = 0)
             AND COALESCE(t.codigo_cliente, t.codigo_fornecedor) = p_fornecedor
             AND korva.permissao_empresa(t.codigo_empresa) = 1
             AND (COALESCE((SELECT c.imprime_recibo_pagar FROM korva.config_korva c LIMIT 1), '-')
                    NOT IN ('LAYOUT_C', 'LAYOUT_D')
                  OR EXISTS (SELECT 1 FROM korva_fin.pagamento_titulo p
                              WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                AND p.data_pagamento >= date_trunc('day', p_dia)
                                AND p.data_pagamento < date_trunc('day', p_dia) + interval '1 day'))) s
   WHERE item IS NOT NULL AND p_fornecedor IS NOT NULL
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_numero_titulo(p_fornecedor numeric, p_dia timestamp)
RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__concatena(p_fornecedor, p_dia, 1, ', ') $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_data_emissao(p_fornecedor numeric, p_dia timestamp)
RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__concatena(p_fornecedor, p_dia, 2, ', ') $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_data_vencimento(p_fornecedor numeric, p_dia timestamp)
RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__concatena(p_fornecedor, p_dia, 3, ', ') $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_obs_titulo_recibo(p_fornecedor numeric, p_dia timestamp)
RETURNS text
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__concatena(p_fornecedor, p_dia, 4, '; ') $$;

-- ---- a title's cost rows ------------------------------------------------------------------
-- Replaces the title's cost rows by its value split by the weights (empenho, objeto, peso), at
-- 2 decimals; the last row takes what the rounding left over. Nothing to split by: the rows stay.
CREATE OR REPLACE FUNCTION korva_fin.pkg_custo_titulo_pagar__reparte(p_titulo numeric, p_partes numeric[][])
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  total numeric;
  pesos numeric := 0;
  distribuido numeric := 0;
  v numeric;
  n integer := COALESCE(array_length(p_partes, 1), 0);
BEGIN
  SELECT COALESCE(t.valor, 0) INTO total FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND THEN RAISE EXCEPTION 'ORA-01403: no data found' USING ERRCODE = 'P0002'; END IF;
  FOR i IN 1 .. n LOOP pesos := pesos + COALESCE(p_partes[i][3], 0); END LOOP;
  IF n = 0 OR pesos = 0 THEN RETURN; END IF;
  DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  FOR i IN 1 .. n LOOP
    IF i = n THEN v := round(total - distribuido, 2);
    ELSE v := round(total * COALESCE(p_partes[i][3], 0) / pesos, 2);
    END IF;
    distribuido := distribuido + v;
    INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
                                              codigo_objeto_custo, valor)
    VALUES (nextval('korva_fin.sq_custo_titulo_pagar'), p_titulo, p_partes[i][1], p_partes[i][2], v);
  END LOOP;
END $$;
-- The title's cost rows as the nota's cost rows, in proportion to the title's value.
CREATE OR REPLACE FUNCTION korva_mat.pkg_nota_entrada_custo__gera_custo_titulo_pagar(p_nota numeric, p_titulo numeric,
                                                                                     p_vencimento timestamp)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_nota IS NULL OR p_titulo IS NULL THEN RETURN; END IF;
  PERFORM korva_fin.pkg_custo_titulo_pagar__reparte(p_titulo, COALESCE(
    (SELECT array_agg(ARRAY[c.codigo_empenho, c.codigo_objeto_custo, c.valor] ORDER BY c.id_nota_entrada_custo)
       FROM korva_mat.nota_entrada_custo c WHERE c.sequencial_nota_entrada = p_nota), '{}'));
END $$;
-- The title's cost rows as the distribution table's items, each its percentage of the value.
CREATE OR REPLACE FUNCTION korva_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar(p_tabela numeric, p_titulo numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_tabela IS NULL OR p_titulo IS NULL THEN RETURN; END IF;
  PERFORM korva_fin.pkg_custo_titulo_pagar__reparte(p_titulo, COALESCE(
    (SELECT array_agg(ARRAY[i.codigo_empenho, i.codigo_objeto_custo, i.percentual] ORDER BY i.id_tabela_rateio_item)
       FROM korva_ger.tabela_rateio_item i WHERE i.id_tabela_rateio = p_tabela), '{}'));
END $$;

-- ---- the dictionary -----------------------------------------------------------------------
-- The host's tables and views with their columns, the types named as the host's DDL names them.
CREATE OR REPLACE VIEW korva_sql.all_tab_columns AS
  SELECT CAST(upper(n.nspname) AS varchar(128)) AS owner, CAST(upper(c.relname) AS varchar(128)) AS table_name,
         CAST(upper(a.attname) AS varchar(128)) AS column_name,
         CAST(CASE t.typname WHEN 'numeric' THEN 'NUMBER' WHEN 'varchar' THEN 'VARCHAR2' WHEN 'timestamp' THEN 'DATE'
                             WHEN 'bpchar' THEN 'CHAR' WHEN 'bytea' THEN 'BLOB' WHEN 'text' THEN 'CLOB'
                             ELSE upper(t.typname) END AS varchar(128)) AS data_type,
         CAST(a.attnum AS numeric) AS column_id
    FROM pg_catalog.pg_class c
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
    JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    JOIN pg_catalog.pg_type t ON t.oid = a.atttypid
   WHERE c.relkind IN ('r', 'v', 'p') AND n.nspname LIKE 'korva%' AND n.nspname <> 'korva_sql';

RESET check_function_bodies;
)SQL";
}

}  // namespace hostdb::server
