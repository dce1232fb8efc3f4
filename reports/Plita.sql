-- Storage capacity for natural fertilizers of the farm :I in year :D (results of the storage calculation).
select p.*, f.code_firm, f.name_firm, f.adress_firm, y.year,
       (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_plita_obornika p
join t_info f on f.id = p.id_info
left join t_year y on y.id = p.id_year
where p.id_info = :I and p.id_year = :D
