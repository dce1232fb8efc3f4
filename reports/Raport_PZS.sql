-- Turnover of fertilizers on the farm :I in year :D, one section per unit so that no total adds tonnes
-- to cubic metres: solid natural fertilizers in t (sekcja 1), liquid ones (groups 4 and 5) in m³ (2),
-- mineral fertilizers in kg (3); the field operations (40001, 40002) follow apart (4), without amounts.
select case when l.id in (40001, 40002) then 4 when l.id_group_ob_przed in (4, 5) then 2 else 1 end as sekcja,
       case when l.id in (40001, 40002) then 'Zabiegi polowe (przyoranie, wymieszanie – nie są nawozami)'
            when l.id_group_ob_przed in (4, 5) then 'Nawozy naturalne płynne' else 'Nawozy naturalne stałe' end as sekcja_nazwa,
       l.name as nazwa,
       case when l.id in (40001, 40002) then '' when l.id_group_ob_przed in (4, 5) then 'm³' else 't' end as jedn,
       case when l.id in (40001, 40002) then 'kg N/ha' when l.id_group_ob_przed in (4, 5) then 'kg N/m³' else 'kg N/t' end as jedn_n,
       l.col_natural as ilosc, l.col_Azot_tn as zaw_n, l.col_azot as azot, l.col_inv as zuzyte,
       l.col_p as zbyte, l.saldo, l.Proc_saldo as proc,
       case when l.chk_zakup = 1 then 'zakupiony' else 'własny' end as pochodzenie,
       f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_list_natural l
join t_info f on f.id = l.id_info
left join t_year y on y.id = l.id_year
where l.id_info = :I and l.id_year = :D
union all
select 3, 'Nawozy mineralne', m.Name, 'kg', 'kg N/100 kg', m.col, m.N, m.col * m.N / 100, m.col_inv, null, m.saldo, m.Proc_saldo,
       ifnull(m.saller_name, ''),
       f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year
from t_list_mineral_nitr_fert m
join t_info f on f.id = m.id_info
left join t_year y on y.id = m.id_year
where m.id_info = :I and m.id_year = :D
order by sekcja, nazwa
