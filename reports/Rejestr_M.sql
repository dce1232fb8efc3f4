-- Register of MgO (magnezu) for the farm :I in year :D: the plan's recommended dose per parcel and the share
-- the doses deliver (rn_p_Mg, computed by the register recalculation).
select t.id, t.rol_dz, t.nom_dz, t.pow_h, c.uprawa, t.plon_t,
       t.MgO_t as zalecana,
       t.MgO_t * ifnull(t.rn_p_Mg, 0) / 100 as zastosowana,
       t.rn_p_Mg as procent,
       t.MgO_t * ifnull(t.rn_p_Mg, 0) / 100 - t.MgO_t as roznica,
       t.MgO_t * t.pow_h as zalecana_dz,
       t.MgO_t * ifnull(t.rn_p_Mg, 0) / 100 * t.pow_h as zastosowana_dz,
       f.code_firm, f.name_firm, f.adress_firm, y.year,
       (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_plan_nawozovy t
join t_info f on f.id = t.id_info
left join t_year y on y.id = t.id_year
left join t_culture c on c.id = t.id_uprawa
where t.id_info = :I and t.id_year = :D
order by length(t.rol_dz), t.rol_dz, t.id
