-- Title page of the farm's fertilization documentation: the farm (:I) and its economic year (:D).
select f.id, f.code_firm, f.name_firm, f.adress_firm, f.code_post, f.name_post, f.phone, f.email,
       w.name_woj, p.name as name_powiat, g.Name as name_gminy,
       y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp,
       '01.07.' || (cast(y.year as integer) - 1) as rok_od, '30.06.' || y.year as rok_do,
       (select count(*) from t_plan_nawozovy t where t.id_info = f.id and t.id_year = y.id) as dzialki,
       (select sum(t.pow_h_real) from t_plan_nawozovy t where t.id_info = f.id and t.id_year = y.id) as pow_razem,
       (select sum(o.col_DJP) from t_obrot_stada o where o.id_info = f.id and o.id_year = y.id) as djp_razem,
       (select count(*) from t_contract k where k.id_info = f.id and k.id_year = y.id) as umowy
from t_info f
left join t_year y on y.id = :D
left join t_Woj w on w.code_woj = f.id_woj
left join t_Pow p on p.code_woj = f.id_woj and p.code_pow = f.id_pow
left join t_Gmina g on g.id = f.id_place
where f.id = :I
