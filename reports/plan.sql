-- Plan nawożenia (pełny): one row per agricultural parcel of the farm (:I) and economic year (:D).
-- The per-parcel totals are computed here; the template only formats and sums them.
select t.id, t.id_year, t.rol_dz, t.nom_dz, t.pow_h_real, t.pow_h,
       c.uprawa, t.plon_t, t.Field_2, t.Field_6,
       case when t.Field_6 < 0 then 0.0 else t.Field_6 end as Field_6_druk,
       t.N_bilans, t.P2O5_t, t.K2O_t, t.MgO_t, t.CaO_t,
       case when t.Field_6 < 0 then 0.0 else t.Field_6 * t.pow_h end as N_dz_druk,
       t.Field_6 * t.pow_h as N_dz,
       t.P2O5_t * t.pow_h as P2O5_dz,
       t.K2O_t * t.pow_h as K2O_dz,
       t.MgO_t * t.pow_h as MgO_dz,
       t.CaO_t * t.pow_h as CaO_dz,
       f.code_firm, f.name_firm, f.adress_firm, f.email, f.phone,
       y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_plan_nawozovy t
join t_info f on f.id = t.id_info
left join t_year y on y.id = t.id_year
left join t_culture c on c.id = t.id_uprawa
where t.id_info = :I and t.id_year = :D
order by length(t.rol_dz), t.rol_dz, t.id
