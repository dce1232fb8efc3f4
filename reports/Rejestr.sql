-- Fertilization register, farm :I, year :D: for every parcel one row of its own (rodzaj 0) followed by
-- its natural (1) and mineral (2) doses in the order of their real dates (data_sort, yyyymmdd). A dose's
-- date is printed whole when its chk_full_data is 1, else as month.year, and marked R (actual date,
-- chk_fact_data 1) or P (planned). Sums read pow_suma and dzialka, which only the parcel rows carry.
select * from (
  select t.id as id_dz, 0 as rodzaj, '' as data_sort, '' as data_dawki, '' as termin, '' as nawoz, null as ilosc, '' as jedn,
         null as n_dawki, t.pow_h as pow_suma, 1 as dzialka,
         t.rol_dz, t.nom_dz, t.pow_h, c.uprawa, t.plon_t, q.name as przedplon, ln.name as ob_przed, t.col_tn_przed,
         round(t.Daw_nn_N_all, 2) as Daw_nn_N_all, t.Daw_nm_N_all, t.Field_6, round(t.Field_8, 2) as Field_8, t.rn_p_P2O5, t.rn_p_K2O, t.rn_p_Mg, t.rn_p_CaO,
         f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
  from t_plan_nawozovy t
  join t_info f on f.id = t.id_info
  left join t_year y on y.id = t.id_year
  left join t_culture c on c.id = t.id_uprawa
  left join t_quantity_n_after_legumes q on q.id = t.id_rod_przed
  left join t_list_natural ln on ln.id = t.id_ob_przed and ln.id_info = t.id_info and ln.id_year = t.id_year
  where t.id_info = :I and t.id_year = :D
  union all
  select t.id, 1,
         case when d.data_add_natural like '__.__.____' then substr(d.data_add_natural, 7, 4) || substr(d.data_add_natural, 4, 2) || substr(d.data_add_natural, 1, 2) else ifnull(d.data_add_natural, '') end,
         case when d.chk_full_data = 1 or d.data_add_natural not like '__.__.____' then d.data_add_natural else substr(d.data_add_natural, 4) end
           || case when d.chk_fact_data = 1 then ' R' else ' P' end,
         tr.name_term, l.name, d.col_naw_natur_tn, case when l.id_group_ob_przed in (4, 5) then 'm3/ha' else 't/ha' end,
         d.col_naw_natur_tn * l.col_Azot_tn, 0, 0,
         t.rol_dz, t.nom_dz, t.pow_h, null, null, null, null, null, null, null, null, null, null, null, null, null,
         null, null, null, null, null
  from t_plan_nawozovy_natural_detail d
  join t_plan_nawozovy t on t.id = d.id_plan_nawozovy
  left join t_term tr on tr.id = d.id_term
  left join t_list_natural l on l.id = d.id_naw_natural and l.id_info = t.id_info and l.id_year = t.id_year
  where t.id_info = :I and t.id_year = :D
  union all
  select t.id, 2,
         case when d.data_add_mineral like '__.__.____' then substr(d.data_add_mineral, 7, 4) || substr(d.data_add_mineral, 4, 2) || substr(d.data_add_mineral, 1, 2) else ifnull(d.data_add_mineral, '') end,
         case when d.chk_full_data = 1 or d.data_add_mineral not like '__.__.____' then d.data_add_mineral else substr(d.data_add_mineral, 4) end
           || case when d.chk_fact_data = 1 then ' R' else ' P' end,
         tr.name_term, m.Name, d.col_naw_mineral_tn_ga, 'kg/ha',
         d.col_naw_mineral_tn_ga * m.N / 100, 0, 0,
         t.rol_dz, t.nom_dz, t.pow_h, null, null, null, null, null, null, null, null, null, null, null, null, null,
         null, null, null, null, null
  from t_plan_nawozovy_mineral_detail d
  join t_plan_nawozovy t on t.id = d.id_plan_nawozovy
  left join t_term tr on tr.id = d.id_term
  left join t_list_mineral_nitr_fert m on m.id = d.id_naw_mineral
  where t.id_info = :I and t.id_year = :D
)
order by length(rol_dz), rol_dz, id_dz, rodzaj > 0, data_sort, rodzaj
