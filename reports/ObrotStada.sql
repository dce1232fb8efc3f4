-- Herd turnover with the natural-fertilizer production of each animal type, farm :I, year :D.
select o.id, a.name as rodzaj, g.name as grupa,
       o.stan_na_pocz, o.pr_z_ur, o.pr_z_przek, o.pr_z_zakup, o.pr_razem,
       o.roz_przek, o.roz_sprzed, o.roz_pad, o.roz_razem, o.stan_na_kon,
       o.Il_mies_grup, o.stan_sr, o.col_DJP,
       ifnull(o.gl_ob_prod_og, 0) + ifnull(o.pl_ob_prod_og, 0) as obornik_t,
       ifnull(o.gl_ob_og_v_naw, 0) + ifnull(o.pl_ob_og_v_naw, 0) as obornik_n,
       o.pl_ob_g_prod_og as gnojowka_m3, o.pl_ob_g_og_v_naw as gnojowka_n,
       o.bz_prod_og as bz_ilosc, o.bz_og_v_naw as bz_n,
       o.so_prod_og as so_ilosc, o.so_og_v_naw as so_n,
       ifnull(o.gl_ob_og_v_naw, 0) + ifnull(o.pl_ob_og_v_naw, 0) + ifnull(o.pl_ob_g_og_v_naw, 0)
         + ifnull(o.bz_og_v_naw, 0) + ifnull(o.so_og_v_naw, 0) as n_razem,
       f.code_firm, f.name_firm, f.adress_firm, y.year,
       (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_obrot_stada o
join t_info f on f.id = o.id_info
left join t_year y on y.id = o.id_year
left join t_type_animal a on a.id = o.id_type_animal
left join t_group_animal g on g.id = a.id_group_animal
where o.id_info = :I and o.id_year = :D
order by a.id_group_animal, o.id_type_animal, o.id
