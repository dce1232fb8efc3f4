-- Turnover of fertilizers on the farm :I in year :D: natural fertilizers (sekcja 1), then mineral (2).
select 1 as sekcja, 'Nawozy naturalne' as sekcja_nazwa, l.name as nazwa, 't lub m3' as jedn,
       l.col_natural as ilosc, l.col_Azot_tn as zaw_n, l.col_azot as azot, l.col_inv as zuzyte,
       l.col_p as zbyte, l.saldo, l.Proc_saldo as proc,
       case when l.chk_zakup = 1 then 'zakupiony' else 'własny' end as pochodzenie,
       f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_list_natural l
join t_info f on f.id = l.id_info
left join t_year y on y.id = l.id_year
where l.id_info = :I and l.id_year = :D
union all
select 2, 'Nawozy mineralne', m.Name, 'kg', m.col, m.N, m.col * m.N / 100, m.col_inv, null, m.saldo, m.Proc_saldo,
       ifnull(m.saller_name, ''),
       f.code_firm, f.name_firm, f.adress_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year
from t_list_mineral_nitr_fert m
join t_info f on f.id = m.id_info
left join t_year y on y.id = m.id_year
where m.id_info = :I and m.id_year = :D
order by sekcja, nazwa
