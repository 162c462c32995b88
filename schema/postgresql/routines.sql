-- Oracle built-ins our statements use, as PostgreSQL functions and operators.
CREATE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;

CREATE FUNCTION public.ora_sysdate() RETURNS timestamp(3)
LANGUAGE sql STABLE AS $$ SELECT localtimestamp(0)::timestamp(3) $$;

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
