-- Removes everything the installer creates, for a forced reinstall.
DROP FUNCTION IF EXISTS zarvo_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(numeric, varchar);
DROP SCHEMA IF EXISTS zarvo, zarvo_pcp, zarvo_ven, zarvo_fis, zarvo_mat, zarvo_pec CASCADE;
DROP VIEW IF EXISTS public.dual;
DROP OPERATOR IF EXISTS public.+ (timestamp, numeric);
DROP OPERATOR IF EXISTS public.- (timestamp, numeric);
DROP FUNCTION IF EXISTS public.ora_sysdate();
DROP FUNCTION IF EXISTS public.ora_user();
DROP FUNCTION IF EXISTS public.ora_date_add(timestamp, numeric);
DROP FUNCTION IF EXISTS public.ora_date_add(numeric, numeric);
DROP FUNCTION IF EXISTS public.ora_date_sub(timestamp, numeric);
DROP FUNCTION IF EXISTS public.trunc(timestamp);
DROP FUNCTION IF EXISTS public.to_char(numeric, text, text);
DROP TABLE IF EXISTS public.ora_clock;
DROP FUNCTION IF EXISTS public.ora_set_role(text, text);
DROP TABLE IF EXISTS public.ora_role;
DROP FUNCTION IF EXISTS public.to_char(numeric);
DROP FUNCTION IF EXISTS public.to_char(timestamp);
