-- Oracle built-ins our statements use, as PostgreSQL functions and operators.
CREATE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;

-- The server clock's distance from the machine's clock, in seconds.
CREATE TABLE public.ora_clock (offset_seconds integer NOT NULL);
INSERT INTO public.ora_clock (offset_seconds) VALUES (0);

CREATE FUNCTION public.ora_sysdate() RETURNS timestamp(3)
LANGUAGE sql STABLE AS $$
  SELECT (localtimestamp(0) + coalesce((SELECT max(offset_seconds) FROM public.ora_clock), 0)
          * interval '1 second')::timestamp(3)
$$;

CREATE FUNCTION public.ora_user() RETURNS varchar
LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text)::varchar $$;

CREATE FUNCTION public.ora_date_add(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d + days * interval '1 day' $$;

CREATE FUNCTION public.ora_date_add(n numeric, m numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT n + m $$;

CREATE FUNCTION public.ora_date_sub(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d - days * interval '1 day' $$;

CREATE OPERATOR public.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.ora_date_add);
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.ora_date_sub);

CREATE FUNCTION public.trunc(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d) $$;

-- TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''') : the D and G of
-- the format take the given characters.
CREATE FUNCTION public.to_char(n numeric, fmt text, nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  chars text := replace(trim(split_part(nls, '=', 2)), '''', '');
  s text := to_char(n, fmt);
BEGIN
  IF length(chars) = 2 AND upper(fmt) ~ '[DG]' THEN
    s := translate(s, '.,', chars);
  END IF;
  RETURN s;
END $$;

-- Stand-ins for the host's own routines.
CREATE FUNCTION zarvo.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$ SELECT NULL::void $$;

-- Current company of the database session (a package variable on the host).
CREATE FUNCTION zarvo.pkg_zarvo__set_empresa(empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('zarvo.empresa', empresa::text, false); SELECT NULL::void $$;

CREATE FUNCTION zarvo.pkg_zarvo__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('zarvo.empresa', true), '')::numeric $$;

-- Operator text for a database error: the message without the server's
-- error-code prefixes.
CREATE FUNCTION zarvo.pkg_erro__mensagem_erro(mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(regexp_replace(mensagem, '^(\s*(ORA|ERROR|ERRO)-?[0-9]*:\s*)+', '', 'i'),
                        '\s*\(QPSQL: [^)]*\)\s*$', '')
$$;

CREATE FUNCTION zarvo_ven.pkg_layout_exp__setar_data_utilizacao(id_layout_exp numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE zarvo_ven.layout_exp SET data_utilizacao = public.ora_sysdate() WHERE layout_exp.id_layout_exp = $1;
  SELECT NULL::void
$$;

-- Password-protected roles, unlocked by a challenge and its answer. This block
-- may run again on a database that has it (an upgrade runs it as it stands):
-- it replaces the routines, keeps the roles and drops the digest-only unlock.
--
-- A role listed here needs its password before the session may take it; the
-- server keeps only md5(password) (hex), the key both sides use. The session
-- asks for a one-time challenge (kept here for its backend, expiring after a
-- minute), answers hex(HMAC-SHA256(key, challenge)), and the challenge is
-- spent by that answer, right or wrong: neither the password nor anything
-- that unlocks the role a second time crosses the connection or reaches a
-- statement log. Only the routines below (owned by the schema's owner) read
-- or write these tables.
CREATE TABLE IF NOT EXISTS public.ora_role (role_name varchar(30) PRIMARY KEY, password_md5 varchar(32) NOT NULL);
CREATE TABLE IF NOT EXISTS public.ora_role_challenge (
  backend_pid   integer PRIMARY KEY,
  backend_start timestamptz NOT NULL,
  role_name     varchar(30) NOT NULL,
  challenge     text NOT NULL,
  expires_at    timestamptz NOT NULL);
REVOKE ALL ON public.ora_role, public.ora_role_challenge FROM PUBLIC;
DROP FUNCTION IF EXISTS public.ora_set_role(text, text);

CREATE OR REPLACE FUNCTION public.ora_hmac_sha256(key bytea, message bytea) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  k bytea := key;
  inner_pad bytea;
  outer_pad bytea;
BEGIN
  IF length(k) > 64 THEN
    k := sha256(k);
  END IF;
  k := k || decode(repeat('00', 64 - length(k)), 'hex');
  inner_pad := k;
  outer_pad := k;
  FOR i IN 0..63 LOOP
    inner_pad := set_byte(inner_pad, i, get_byte(k, i) # 54);
    outer_pad := set_byte(outer_pad, i, get_byte(k, i) # 92);
  END LOOP;
  RETURN sha256(outer_pad || sha256(inner_pad || message));
END $$;

-- The session's backend: a pid alone may be reused by a later session.
CREATE OR REPLACE FUNCTION public.ora_role_backend_start() RETURNS timestamptz
LANGUAGE sql STABLE AS $$
  SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()
$$;

-- A fresh challenge for this session (replacing any earlier one).
CREATE OR REPLACE FUNCTION public.ora_role_challenge(role_name text) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  value text := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
BEGIN
  DELETE FROM public.ora_role_challenge c WHERE c.expires_at < clock_timestamp();
  INSERT INTO public.ora_role_challenge (backend_pid, backend_start, role_name, challenge, expires_at)
  VALUES (pg_backend_pid(), public.ora_role_backend_start(), upper($1), value, clock_timestamp() + interval '1 minute')
  ON CONFLICT (backend_pid) DO UPDATE
    SET backend_start = EXCLUDED.backend_start, role_name = EXCLUDED.role_name,
        challenge = EXCLUDED.challenge, expires_at = EXCLUDED.expires_at;
  RETURN value;
END $$;

-- Whether the answer opens the role; spends this session's challenge. A role
-- not listed needs no password.
CREATE OR REPLACE FUNCTION public.ora_role_answer_valid(role_name text, answer text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  verifier text;
  spent public.ora_role_challenge%ROWTYPE;
BEGIN
  SELECT r.password_md5 INTO verifier FROM public.ora_role r WHERE upper(r.role_name) = upper($1);
  DELETE FROM public.ora_role_challenge c WHERE c.backend_pid = pg_backend_pid() RETURNING * INTO spent;
  IF verifier IS NULL THEN
    RETURN true;
  END IF;
  IF spent.challenge IS NULL OR spent.expires_at < clock_timestamp() OR spent.role_name <> upper($1)
     OR spent.backend_start IS DISTINCT FROM public.ora_role_backend_start() THEN
    RETURN false;
  END IF;
  RETURN encode(public.ora_hmac_sha256(convert_to(lower(verifier), 'UTF8'), convert_to(spent.challenge, 'UTF8')), 'hex')
         = lower(coalesce($2, ''));
END $$;

-- SET ROLE may not run inside a SECURITY DEFINER routine: the check is apart.
CREATE OR REPLACE FUNCTION public.ora_set_role_answer(role_name text, answer text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT public.ora_role_answer_valid($1, $2) THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role %', upper($1);
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower($1))
     AND pg_has_role(session_user, lower($1), 'MEMBER') THEN
    EXECUTE format('SET ROLE %I', lower($1));
  END IF;
END $$;

-- The accounting check's bookkeeping lives on the host; here it records nothing.
CREATE FUNCTION zarvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$ SELECT NULL::void $$;

CREATE FUNCTION zarvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$ SELECT NULL::void $$;

-- TO_CHAR without a format: a number in its shortest form, a date as the
-- session's date format (dd/mm/yyyy) sets it.
CREATE FUNCTION public.to_char(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n::text LIKE '%.%' THEN rtrim(rtrim(n::text, '0'), '.') ELSE n::text END
$$;

CREATE FUNCTION public.to_char(d timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT to_char(d, 'DD/MM/YYYY') $$;

-- Stores the serial port where a scale item's scale was found.
CREATE FUNCTION zarvo_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
  p_id_parametro_balanca_item numeric, p_porta varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE zarvo_pcp.parametro_balanca_item
     SET porta = p_porta
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END $$;

-- Gross weight of a product for a piece count: its net weight plus, when the
-- package is included (p_embalagem = 1), the order's package tare when given,
-- else the product's package. With no net weight it is the package weight.
CREATE FUNCTION zarvo_ven.peso_bruto_produto(p_sequencial_produto numeric, p_peso_liquido numeric,
  p_qtd_pc numeric, p_embalagem numeric, p_tara_ordem numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(p_peso_liquido, 0)
         + CASE WHEN p_embalagem = 1 THEN
             CASE WHEN coalesce(p_tara_ordem, 0) <> 0 THEN p_tara_ordem
                  ELSE coalesce((SELECT e.peso FROM zarvo_ven.produto p
                                   JOIN zarvo_ven.embalagem e ON e.id_embalagem = p.id_embalagem
                                  WHERE p.sequencial_produto = p_sequencial_produto), 0) END
           ELSE 0 END
$$;

-- Situation of a production order for production control: 'Cancelada',
-- 'Concluida' (no open item left), 'Programada' (programmed for a later day)
-- or 'Iniciada'.
CREATE FUNCTION zarvo_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(p_id_tabela_pcp numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.situacao = 'C' THEN 'Cancelada'
              WHEN NOT EXISTS (SELECT 1 FROM zarvo_pcp.item_tabela_pcp i
                                WHERE i.id_tabela_pcp = t.id_tabela_pcp AND coalesce(i.situacao, 'A') <> 'C')
                THEN 'Concluida'
              WHEN t.data_programacao > public.ora_sysdate() THEN 'Programada'
              ELSE 'Iniciada' END
    FROM zarvo_pcp.tabela_pcp t WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

-- History situation of a production order: 'S' once it has produced a box,
-- 'A' before.
CREATE FUNCTION zarvo_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(p_id_tabela_pcp numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM zarvo_pcp.lote_entrada le
                            WHERE le.id_tabela_pcp = p_id_tabela_pcp AND le.producao = 1) THEN 'S' ELSE 'A' END
$$;

-- 1 when the order may be worked on the line in the current shift: here,
-- when it has an item on that line.
CREATE FUNCTION zarvo_pcp.pkg_linha_producao__visualizaopturno(p_id_tabela_pcp numeric, p_id_linha_producao numeric,
  p_tipo text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM zarvo_pcp.item_tabela_pcp i
                            WHERE i.id_tabela_pcp = p_id_tabela_pcp
                              AND i.id_linha_producao = p_id_linha_producao) THEN 1 ELSE 0 END::numeric
$$;

-- The box package's variables live for the database session, as a package's
-- do: session settings. v_cancelando_impressao = 1 while an entry is deleted
-- because its label was not printed, v_motivo_nao_impressao says why.
CREATE FUNCTION zarvo_pcp.pkg_lote_entrada__set_v_cancelando_impressao(valor numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('zarvo_pcp_pkg_lote_entrada.v_cancelando_impressao', coalesce(valor::text, ''), false);
END $$;
CREATE FUNCTION zarvo_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao(valor text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('zarvo_pcp_pkg_lote_entrada.v_motivo_nao_impressao', coalesce(valor, ''), false);
END $$;

-- Deleting a box takes its lot links and stock movements with it; a box
-- deleted while a print is being cancelled leaves its reason behind instead
-- of its production log rows.
CREATE FUNCTION zarvo_pcp.tg_lote_entrada_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(nullif(current_setting('zarvo_pcp_pkg_lote_entrada.v_cancelando_impressao', true), ''), '0')::numeric = 1
  THEN
    INSERT INTO zarvo_pcp.lote_entrada_nao_impressa
      (id_lote_entrada, numero_caixa, sequencial_produto, peso, motivo, usuario, data_cancelamento)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso,
            nullif(current_setting('zarvo_pcp_pkg_lote_entrada.v_motivo_nao_impressao', true), ''),
            public.ora_user(), public.ora_sysdate());
    -- A box never printed was never produced.
    DELETE FROM zarvo_pcp.producao_automatica WHERE id_lote_entrada = OLD.id_lote_entrada;
  END IF;
  DELETE FROM zarvo_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = OLD.id_lote_entrada;
  DELETE FROM zarvo_pcp.conta_corrente_lote WHERE id_lote_entrada = OLD.id_lote_entrada;
  RETURN OLD;
END $$;
CREATE TRIGGER tg_lote_entrada_exclusao AFTER DELETE ON zarvo_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_exclusao();

-- Books one stock movement of a box.
CREATE FUNCTION zarvo_pcp.pkg_conta_corrente_lote__incluir(p_id_lote_entrada numeric, p_id_documento numeric,
  p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_numero_caixa text, p_data_producao timestamp,
  p_peso numeric, p_id_lote_origem numeric, p_tipo_movimento numeric, p_especie_movimento text,
  p_entrada_saida text, p_quantidade numeric) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO zarvo_pcp.conta_corrente_lote
    (id_conta_corrente_lote, id_lote_entrada, id_documento, sequencial_produto, codigo_almoxarifado, numero_caixa,
     data_producao, peso, id_lote_origem, tipo_movimento, especie_movimento, entrada_saida, quantidade, data_criacao)
  VALUES (nextval('zarvo_pcp.sq_conta_corrente_lote'), p_id_lote_entrada, p_id_documento, p_sequencial_produto,
          p_codigo_almoxarifado, p_numero_caixa, p_data_producao, p_peso, p_id_lote_origem, p_tipo_movimento,
          p_especie_movimento, p_entrada_saida, p_quantidade, public.ora_sysdate())
$$;

-- A box recorded is booked into stock: an entry movement in its own
-- warehouse, else its material's.
CREATE FUNCTION zarvo_pcp.tg_lote_entrada_inclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM zarvo_pcp.pkg_conta_corrente_lote__incluir(NEW.id_lote_entrada, NULL, NEW.sequencial_produto,
    coalesce(NEW.codigo_almoxarifado,
             (SELECT m.codigo_almoxarifado FROM zarvo_ven.produto p
                JOIN zarvo_mat.material m ON m.codigo_material = p.codigo_material
               WHERE p.sequencial_produto = NEW.sequencial_produto)),
    NEW.numero_caixa, NEW.data_producao, NEW.peso, NEW.id_lote_entrada, NEW.tipo_movimento, NEW.especie_movimento,
    'E', NEW.quantidade);
  RETURN NEW;
END $$;
CREATE TRIGGER tg_lote_entrada_inclusao AFTER INSERT ON zarvo_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_inclusao();
