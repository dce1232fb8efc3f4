-- Register of K2O for the farm :I in year :D, computed from the doses themselves. For every parcel
-- one row (rodzaj 0) followed by its doses in the order of their real dates (rodzaj 1 natural, 2 mineral).
-- Per dose: brutto = quantity x content in kg/ha, dostepne = brutto x the availability factor (mineral
-- 0.7, liquid natural 0.8, other natural 0.4), brutto_dz = brutto x the parcel's area in kg. Each value
-- is rounded to two decimals and the parcel row sums its doses' rounded values, so every printed total
-- is the sum of the printed values above it. The recommended dose is the plan's, in kg/ha.
with dawki as (
  select t.id as id_dz, 1 as rodzaj, d.id as id_dawki, d.data_add_natural as data_txt, d.chk_full_data, d.chk_fact_data,
         l.name as nawoz, d.col_naw_natur_tn as ilosc,
         case when l.id_group_ob_przed in (4, 5) then 'm³/ha' else 't/ha' end as jedn,
         l.col_K2O as zawartosc,
         case when l.id_group_ob_przed in (4, 5) then 'kg/m³' else 'kg/t' end as jedn_zaw,
         round(d.col_naw_natur_tn * ifnull(l.col_K2O, 0), 2) as brutto,
         round(d.col_naw_natur_tn * ifnull(l.col_K2O, 0)
               * case when l.id_group_ob_przed in (4, 5) then 0.8 else 0.4 end, 2) as dostepne,
         round(round(d.col_naw_natur_tn * ifnull(l.col_K2O, 0), 2) * t.pow_h, 2) as brutto_dz
  from t_plan_nawozovy_natural_detail d
  join t_plan_nawozovy t on t.id = d.id_plan_nawozovy
  left join t_list_natural l on l.id = d.id_naw_natural and l.id_info = t.id_info and l.id_year = t.id_year
  where t.id_info = :I and t.id_year = :D
  union all
  select t.id, 2, d.id, d.data_add_mineral, d.chk_full_data, d.chk_fact_data,
         m.Name, d.col_naw_mineral_tn_ga, 'kg/ha', m.K20, '%',
         round(d.col_naw_mineral_tn_ga * ifnull(m.K20, 0) / 100, 2),
         round(d.col_naw_mineral_tn_ga * ifnull(m.K20, 0) / 100 * 0.7, 2),
         round(round(d.col_naw_mineral_tn_ga * ifnull(m.K20, 0) / 100, 2) * t.pow_h, 2)
  from t_plan_nawozovy_mineral_detail d
  join t_plan_nawozovy t on t.id = d.id_plan_nawozovy
  left join t_list_mineral_nitr_fert m on m.id = d.id_naw_mineral
  where t.id_info = :I and t.id_year = :D
),
dzialki as (
  select t.id as id_dz, t.rol_dz, t.nom_dz, t.pow_h, c.uprawa, round(t.K2O_t, 2) as zalecana,
         round(round(t.K2O_t, 2) * t.pow_h, 2) as zalecana_dz,
         ifnull((select sum(brutto) from dawki w where w.id_dz = t.id), 0) as brutto,
         ifnull((select sum(dostepne) from dawki w where w.id_dz = t.id), 0) as dostepne,
         ifnull((select sum(brutto_dz) from dawki w where w.id_dz = t.id), 0) as brutto_dz
  from t_plan_nawozovy t
  left join t_culture c on c.id = t.id_uprawa
  where t.id_info = :I and t.id_year = :D
),
naglowek as (
  select f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
  from t_info f left join t_year y on y.id = :D where f.id = :I
)
select * from (
  select z.id_dz, 0 as rodzaj, 0 as id_dawki, '' as data_sort, z.rol_dz, z.nom_dz, z.pow_h, z.uprawa,
         z.zalecana, z.brutto, z.dostepne,
         case when z.zalecana > 0 then round(z.dostepne / z.zalecana * 100, 2) end as procent,
         case when z.zalecana > 0 or z.dostepne = 0 then '' else 'b.z.' end as bez_zalecen,
         z.zalecana_dz, z.brutto_dz,
         z.pow_h as pow_suma, 1 as dzialka, z.zalecana_dz as zalecana_dz_suma, z.brutto_dz as brutto_dz_suma,
         null as data_druk, null as nawoz, null as ilosc, null as jedn, null as zawartosc, null as jedn_zaw,
         null as d_brutto, null as d_dostepne, null as d_brutto_dz, n.*
  from dzialki z, naglowek n
  union all
  select w.id_dz, w.rodzaj, w.id_dawki,
         case when w.data_txt like '__.__.____' then substr(w.data_txt, 7, 4) || substr(w.data_txt, 4, 2) || substr(w.data_txt, 1, 2)
              else ifnull(w.data_txt, '') end,
         z.rol_dz, z.nom_dz, z.pow_h, null, null, null, null, null, '', null, null, 0, 0, 0, 0,
         case when w.chk_full_data = 1 or w.data_txt not like '__.__.____' then w.data_txt else substr(w.data_txt, 4) end
           || case when w.chk_fact_data = 1 then ' R' else ' P' end,
         w.nawoz, w.ilosc, w.jedn, w.zawartosc, w.jedn_zaw, w.brutto, w.dostepne, w.brutto_dz, n.*
  from dawki w join dzialki z on z.id_dz = w.id_dz, naglowek n
)
order by length(rol_dz), rol_dz, id_dz, rodzaj > 0, data_sort, rodzaj, id_dawki
